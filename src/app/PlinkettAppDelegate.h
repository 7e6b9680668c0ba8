#pragma once

#include "AppPorts.h"
#include "DataStore.h"
#include "ListController.h"
#include "Value.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace vellumo {

class ClipboardPort;
class ClipboardWatcher;
class Defaults;
class LibraryInterface;
struct MainViews;
class PasteBack;
class RecentsInterface;
class FilesInterface;
class HelpMenu;
class DocumentController;
class WindowShell;

// The program's outside face: it runs the start-up and shut-down steps in their
// order (its data store loads, saves every minute and at quit), and its named
// actions are what menus, buttons and other programs address.
class PlinkettAppDelegate : public QObject {
    Q_OBJECT
public:
    PlinkettAppDelegate(Defaults &defaults, const MainViews &views, const AppPorts &ports, QObject *parent = nullptr);
    ~PlinkettAppDelegate() override;

    Defaults &defaults() const { return m_defaults; }

    // The lists and their file; the collections are edited in place by the list controllers.
    DataStore &store() { return m_store; }
    ArrayRef mailboxes() const { return m_store.mailboxes(); }
    ArrayRef archives() const { return m_store.archives(); }
    ArrayRef files() const { return m_store.files(); }
    ArrayRef recents() const { return m_store.recents(); }
    void setMailboxes(const ArrayRef &list) { m_store.setMailboxes(list); }
    void setArchives(const ArrayRef &list) { m_store.setArchives(list); }
    void setFiles(const ArrayRef &list) { m_store.setFiles(list); }
    void setRecents(const ArrayRef &list) { m_store.setRecents(list); }

    void awakeFromNib();
    void loadDataFromDisk();
    void applicationDidFinishLaunching();
    // Runs once, by whichever route the program ends.
    void applicationWillTerminate();

    // True when the data file was written whole.
    bool saveDataToDisk() { return m_store.save(); }
    QString pathForDataFile() const { return m_store.pathForDataFile(); }
    static QString supportFolder() { return DataStore::supportFolder(); }
    static QString usedDocumentsPath() { return DataStore::usedDocumentsPath(); }

    // Brings the program in front of the others.
    void activateIgnoringOtherApps();
    // Puts all its windows away and hands the focus back to the program used before.
    void hideApplication();

    // The window's views, built by the interface before the delegate.
    const MainViews &views() const { return m_views; }
    // The window shell: presentation, tray item, hot key, preferences and about.
    WindowShell *shell = nullptr;
    // The library's commands, panels, drag and drop and tag completion.
    LibraryInterface *library = nullptr;
    // The Recent tab: following the desktop's recent documents, its commands.
    RecentsInterface *recentDocuments = nullptr;
    // The file shelf and its inspector.
    FilesInterface *fileShelf = nullptr;
    // The Help menu's feedback and web pages, and the text documents.
    HelpMenu *help = nullptr;
    DocumentController *documents = nullptr;

    // The clipboard change count last examined.
    qint64 pbCount = 0;
    QTimer *pollPBTimer = nullptr;
    // The clipboard the history watches; none until the launch connects it.
    ClipboardPort *jcPasteboard() const;

public slots:
    void autoSave();
    void pollPB();
    void reduceRemember();
    void allowCopy(QObject *sender = nullptr);
    void insertItem(QObject *sender = nullptr);
    void copyItem(QObject *sender = nullptr);
    void fakeCommandV();
    void toggleWindowAction(QObject *sender = nullptr);
    void closeWindow(QObject *sender = nullptr);
    void controlClick(QObject *sender = nullptr);

    // The window shell's commands; WindowShell does the work.
    void toggleWindow(QObject *sender = nullptr);
    void applicationWillResignActive();
    void applicationDidUpdate();
    void toggleFloating(QObject *sender = nullptr);
    void tab1(QObject *sender = nullptr);
    void tab2(QObject *sender = nullptr);
    void tab3(QObject *sender = nullptr);
    void tab4(QObject *sender = nullptr);
    void toggleStatusItem(QObject *sender = nullptr);
    void openPrefs(QObject *sender = nullptr);
    void showAbout(QObject *sender = nullptr);
    void terminateApp(QObject *sender = nullptr);
    void addToLoginItems(QObject *sender = nullptr);
    void openSysPrefs(QObject *sender = nullptr);

    // The library's commands; LibraryCommands does the work.
    void clearClippingList(QObject *sender = nullptr);
    void clearRecentList(QObject *sender = nullptr);
    void newItem(QObject *sender = nullptr);
    void deleteItem(QObject *sender = nullptr);
    void deleteClipping(QObject *sender = nullptr);
    void deleteRecent(QObject *sender = nullptr);
    void newGroup(QObject *sender = nullptr);
    void deleteGroup(QObject *sender = nullptr);
    void openGroupsPanel(QObject *sender = nullptr);
    void closeGroupsPanel(QObject *sender = nullptr);
    void openAddArchivePanl(QObject *sender = nullptr);
    void closeAddArchivePanl(QObject *sender = nullptr);
    void addToArchive(QObject *sender = nullptr);
    void addToFiles(QObject *sender = nullptr);
    void searchItem(QObject *sender = nullptr);
    void selectNext(QObject *sender = nullptr);
    void selectPrevious(QObject *sender = nullptr);
    void print(QObject *sender = nullptr);
    // The shown text to a text file ("export" is a word of the language).
    void exportText(QObject *sender = nullptr);
    void exportArchive(QObject *sender = nullptr);
    void importArchive(QObject *sender = nullptr);
    void openSheet(QObject *sender = nullptr);
    void closeSheet(QObject *sender = nullptr);
    void didEndSheet(QWidget *sheet, int returnCode, QObject *contextInfo = nullptr);
    // Delete on the list the window shows.
    void deleteShown(QObject *sender = nullptr);

    // The Help menu's commands and opening a document; the services and the
    // document controller do the work.
    void showFeedback(QObject *sender = nullptr);
    void openOrlith(QObject *sender = nullptr);
    void openACK(QObject *sender = nullptr);
    void openSupport(QObject *sender = nullptr);
    void openManual(QObject *sender = nullptr);
    void openDocument(QObject *sender = nullptr);

public:
    // The delegate of the tag fields: completions from the tags in use.
    QStringList allTags() const;
    QStringList completionsForSubstring(QObject *field, const QString &substring, int tokenIndex,
                                        int *selectedIndex = nullptr) const;
    QString editingStringForRepresentedObject(QObject *field, const QString &representedObject) const;

private:
    // Made on first use, once the interface has connected the fields they need.
    ClipboardWatcher *watcher();
    PasteBack *pasteBack();

    Defaults &m_defaults;
    const MainViews &m_views;
    const AppPorts m_ports;
    DataStore m_store;
    bool m_terminated = false;
    std::unique_ptr<ClipboardWatcher> m_watcher;
    PasteBack *m_pasteBack = nullptr;
};

} // namespace vellumo
