#pragma once

#include "ListController.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTabBar;
class QWidget;

namespace vellumo {

class Defaults;
class MainWindow;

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

    // The clipboard change count last examined.
    qint64 pbCount = 0;
    QTimer *pollPBTimer = nullptr;

signals:
    // The collections were replaced (load, import): bound controllers follow.
    void mailboxesReplaced();
    void archivesReplaced();
    void filesReplaced();
    void recentsReplaced();

public slots:
    void autoSave();
    void pollPB();
    void insertItem(QObject *sender = nullptr);
    void toggleWindowAction(QObject *sender = nullptr);
    void closeWindow(QObject *sender = nullptr);
    void controlClick(QObject *sender = nullptr);

private:
    bool replaceCollection(ArrayRef &field, const ArrayRef &list);
    void setAside(const QString &path, const QString &reason);

    Defaults &m_defaults;
    ArrayRef _mailboxes;
    ArrayRef _archives;
    ArrayRef _files;
    ArrayRef _recents;
    QTimer m_saveTimer;
    bool m_terminated = false;
    // Set when an unreadable data file could not be moved aside: saving would destroy it.
    bool m_saveRefused = false;
};

} // namespace vellumo
