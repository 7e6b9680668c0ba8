#pragma once

#include "ListController.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTableView;
class QTabBar;
class QWidget;

namespace vellumo {

class ClipboardPort;
class ClipboardWatcher;
class Defaults;
class LibraryInterface;
class MainWindow;
class PasteBack;
class RecentsInterface;
class WindowShell;

// Owns the four collections for the whole run, loads them at start, saves them
// every minute and at quit, and runs the start-up steps the rest of the program
// relies on. The fields below the collections are connections that MainInterface
// makes, as an interface description would.
class PlinkettAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit PlinkettAppDelegate(Defaults &defaults, QObject *parent = nullptr);
    ~PlinkettAppDelegate() override;

    Defaults &defaults() const { return m_defaults; }

    // The collections themselves, edited in place by the list controllers.
    ArrayRef mailboxes() const { return _mailboxes; }
    ArrayRef archives() const { return _archives; }
    ArrayRef files() const { return _files; }
    ArrayRef recents() const { return _recents; }
    void setMailboxes(const ArrayRef &list);
    void setArchives(const ArrayRef &list);
    void setFiles(const ArrayRef &list);
    void setRecents(const ArrayRef &list);

    void awakeFromNib();
    void loadDataFromDisk();
    void applicationDidFinishLaunching();
    // Runs once, by whichever route the program ends.
    void applicationWillTerminate();

    // True when the data file was written whole.
    bool saveDataToDisk();
    // The data file's path; its folder is created (0700) when missing.
    QString pathForDataFile() const;
    static QString supportFolder();
    static QString usedDocumentsPath();

    // Brings the program in front of the others.
    void activateIgnoringOtherApps();
    // Puts all its windows away and hands the focus back to the program used before.
    void hideApplication();

    // Connections made by the interface.
    QPointer<MainWindow> window;
    QPlainTextEdit *clippingTextView = nullptr;
    QPlainTextEdit *archiveTextView = nullptr;
    QPlainTextEdit *firstTextView = nullptr;
    QLineEdit *clippingSearch = nullptr;
    QLineEdit *archiveSearch = nullptr;
    QLineEdit *recentSearch = nullptr;
    QLineEdit *documentSearch = nullptr;
    ListController *clippingsController = nullptr;
    ListController *archivsController = nullptr;
    ListController *itemsController = nullptr;
    ListController *recentController = nullptr;
    ListController *documentsController = nullptr;
    QTableView *clippingsTable = nullptr;
    QTableView *archivsTable = nullptr;
    QTableView *itemsTable = nullptr;
    QTableView *recentsTable = nullptr;
    QTableView *filesTable = nullptr;
    QAbstractButton *toggleButton = nullptr;
    QAbstractButton *closeButton = nullptr;
    QAbstractButton *floatButt1 = nullptr;
    QAbstractButton *floatButt2 = nullptr;
    QAbstractButton *floatButt3 = nullptr;
    QAbstractButton *floatButt4 = nullptr;
    QTabBar *segControl = nullptr;
    // The window shell: presentation, tray item, hot key, preferences and about.
    WindowShell *shell = nullptr;
    QSystemTrayIcon *statusItem = nullptr;
    QMenu *statusMenu = nullptr;
    QWidget *preferencesWindow = nullptr;
    QWidget *aboutWindow = nullptr;
    // The library's commands, panels, drag and drop and tag completion.
    LibraryInterface *library = nullptr;
    // The Recent tab: following the desktop's recent documents, its commands.
    RecentsInterface *recentDocuments = nullptr;

    // The clipboard change count last examined.
    qint64 pbCount = 0;
    QTimer *pollPBTimer = nullptr;
    // The clipboard the history watches; none until the launch connects it.
    ClipboardPort *jcPasteboard() const;

signals:
    // The collections were replaced (load, import): bound controllers follow.
    void mailboxesReplaced();
    void archivesReplaced();
    void filesReplaced();
    void recentsReplaced();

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

public:
    // The delegate of the tag fields: completions from the tags in use.
    QStringList allTags() const;
    QStringList completionsForSubstring(QObject *field, const QString &substring, int tokenIndex,
                                        int *selectedIndex = nullptr) const;
    QString editingStringForRepresentedObject(QObject *field, const QString &representedObject) const;

private:
    bool replaceCollection(ArrayRef &field, const ArrayRef &list);
    // What the data file holds: the four collections under their names.
    DictionaryRef dataFileRoot() const;
    void setAside(const QString &path, const QString &reason);
    // Made on first use, once the interface has connected the fields they need.
    ClipboardWatcher *watcher();
    PasteBack *pasteBack();

    Defaults &m_defaults;
    ArrayRef _mailboxes;
    ArrayRef _archives;
    ArrayRef _files;
    ArrayRef _recents;
    QTimer m_saveTimer;
    // One thread, so that saves reach the disk in the order they were made.
    QThreadPool m_fileWriter;
    bool m_terminated = false;
    // Set when an unreadable data file could not be moved aside: saving would destroy it.
    bool m_saveRefused = false;
    std::unique_ptr<ClipboardWatcher> m_watcher;
    PasteBack *m_pasteBack = nullptr;
};

} // namespace vellumo
