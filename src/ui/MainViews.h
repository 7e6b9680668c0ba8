#pragma once

#include <QList>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QTableView;
class QWidget;

namespace vellumo {

class EntryInspectorView;
class ListController;

// The main window's views, grouped as the user sees them: the frame around the
// tabs and each tab's lists, tables, search field and detail view. The main
// interface builds one MainViews from the window's form when the program
// starts; each subsystem is handed the groups it works with. The widgets belong
// to the window and live as long as it; the list controllers as long as the
// interface.

// What stays in place whichever tab is shown.
struct FrameViews {
    QWidget *window = nullptr;
    QAbstractButton *toggleButton = nullptr;
    QAbstractButton *closeButton = nullptr;
    // The "keep the window open" toggle of each tab, tabs 0 to 3 (floatButt1..4).
    QList<QAbstractButton *> floatButts;
    // The tab switch above the tabs and the pages it shows.
    QTabBar *segControl = nullptr;
    QStackedWidget *tabView = nullptr;
    // Where the window tells the user something in passing.
    QLabel *statusLine = nullptr;
    // The text of the first start's welcome clipping; never shown itself.
    QPlainTextEdit *firstTextView = nullptr;
};

struct ClippingsViews {
    ListController *clippingsController = nullptr;
    QTableView *clippingsTable = nullptr;
    QLineEdit *clippingSearch = nullptr;
    // Shows the selected clipping; read only.
    QPlainTextEdit *clippingTextView = nullptr;
};

struct SnippetsViews {
    // The groups, and the snippets of the selected group.
    ListController *archivsController = nullptr;
    QTableView *archivsTable = nullptr;
    ListController *itemsController = nullptr;
    QTableView *itemsTable = nullptr;
    QLineEdit *archiveSearch = nullptr;
    // Shows the selected snippet, where the user edits it.
    QPlainTextEdit *archiveTextView = nullptr;
};

struct RecentsViews {
    ListController *recentController = nullptr;
    QTableView *recentsTable = nullptr;
    QLineEdit *recentSearch = nullptr;
    // The row above the list, where the tab's own buttons go.
    QBoxLayout *recentsTop = nullptr;
};

struct FilesViews {
    ListController *documentsController = nullptr;
    QTableView *filesTable = nullptr;
    QLineEdit *documentSearch = nullptr;
    // The selected entry's picture, details and tags beside the list.
    EntryInspectorView *filesInspector = nullptr;
};

// The four tabs in their order.
struct TabViews {
    ClippingsViews clippings;
    SnippetsViews snippets;
    RecentsViews recents;
    FilesViews files;
};

struct MainViews {
    FrameViews frame;
    TabViews tabs;
};

} // namespace vellumo
