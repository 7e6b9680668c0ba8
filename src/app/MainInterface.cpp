/*
 * Puts the running program together: it turns the window's form into a set of view pointers, gives
 * every tab its list controllers, and wires controllers, tables, search fields and subsystems to
 * the delegate. The bind steps run once, in the constructor, and later ones use what earlier ones
 * left in the delegate or in members here. Data flows from the store through a controller to its
 * table and detail view, while commands go the other way, through the delegate. The selected tab
 * travels through the settings rather than by direct calls. load() comes after construction and
 * starts the delegate.
 */
#include "MainInterface.h"

#include "ClippingTitle.h"
#include "CommandMenus.h"
#include "KeyboardHelp.h"
#include "KeyComboRecorder.h"
#include "LibrarySheet.h"
#include "ShortcutActivateDemo.h"
#include "Defaults.h"
#include "DocumentController.h"
#include "DocumentWindow.h"
#include "FilesInterface.h"
#include "GridSampleToolbarController.h"
#include "EntryInspectorView.h"
#include "LibraryInterface.h"
#include "ListController.h"
#include "ListSelectionSync.h"
#include "ListTableModel.h"
#include "Localized.h"
#include "MainWindow.h"
#include "ModalPlacement.h"
#include "ui_MainWindow.h"
#include "PlinkettAppDelegate.h"
#include "ProcessEnd.h"
#include "Archiv.h"
#include "Email.h"
#include "EntryInspectorView.h"
#include "File.h"
#include "FilesInterface.h"
#include "GridSampleToolbarController.h"
#include "Mailbox.h"
#include "Recent.h"
#include "LocalRecentDocumentFiles.h"
#include "RecentsInterface.h"
#include "XbelRecentListPort.h"
#include "SearchFilter.h"
#include "ServicesInterface.h"
#include "ShellInterface.h"
#include "SnippetEditor.h"
#include "StatusItemController.h"
#include "TagTokenFieldDelegate.h"
#include "ToggleController.h"
#include "WindowShell.h"
#include "ZyPreferencePanel.h"
#include "ZoomAnimator.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <limits>

namespace vellumo {

namespace {

// Only marked for translation here, because a constant is set up before any translator can be
// installed; buildViews() gets the translated text through localized().
const char *const welcomeText = QT_TRANSLATE_NOOP(
    "Localizable",
    "Welcome to Vellumo!\n\n"
    "Vellumo keeps what you copy. Every piece of text that passes through the clipboard shows up here, newest "
    "first. Double-click a clipping, or select it and press Return, and Vellumo pastes it into the program you "
    "were working in.\n\n"
    "Keep the texts you need again as snippets: choose a clipping and add it to a group on the Snippets tab, "
    "with tags to find it by. Files you drop on the Files tab stay within reach, and the Recent tab follows the "
    "documents you opened lately.\n\n"
    "Set a hot key in the preferences to show and hide this window from anywhere.");

// Gives a table the header and row height the lists share, and returns the same pointer so that
// buildViews() can call it inside its initializer lists. A font 17 pixels high gives rows of 23.
QTableView *prepared(QTableView *table)
{
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

// A date cell shows the local date and time, short; other kinds show as they are.
QVariant shortDate(const Value &value, const Value &, int role)
{
    const QDateTime date = value.date();
    // An empty variant goes back for roles other than display and for a value that holds no valid
    // date, so nothing is formatted for them.
    if (role != Qt::DisplayRole || !date.isValid())
        return {};
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

MainInterface::MainInterface(Defaults &defaults, QObject *parent)
    : MainInterface(defaults, AppPorts::fromPlatform(), parent)
{
}

// Members are set up in the order the class declares them, and that order matters here:
// buildViews() reads m_window, and the delegate is handed the finished m_views. Reordering the
// declarations would let one of them be used before it exists.
MainInterface::MainInterface(Defaults &defaults, const AppPorts &ports, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_ports(ports)
    , m_window(std::make_unique<MainWindow>())
    , m_views(buildViews())
    , m_delegate(new PlinkettAppDelegate(defaults, m_views, ports, this))
{
    const FrameViews &frame = m_views.frame;
    m_views.tabs.clippings.clippingTextView->setReadOnly(true);
    // Each button passes itself on as the sender. The delegate is the context object, so the
    // connection ends when the delegate does.
    connect(frame.toggleButton, &QAbstractButton::clicked, m_delegate,
            [this, button = frame.toggleButton] { m_delegate->toggleWindowAction(button); });
    connect(frame.closeButton, &QAbstractButton::clicked, m_delegate,
            [this, button = frame.closeButton] { m_delegate->closeWindow(button); });

    // The order of these calls is a dependency chain. The services, commands and toolbars use
    // d.shell, so the shell comes before them. bindFiles() reaches into d.library, which
    // bindLibrary() makes. bindCommands() needs the help menu from m_services and the controller
    // in m_documents, and bindDocumentToolbars() connects to m_documents as well.
    bindCollections();
    bindTables();
    bindSearchFields();
    bindDetailViews();
    bindTabView();
    new ShellInterface(*m_delegate, m_views, m_defaults, m_ports, this);
    bindLibrary();
    bindFiles();
    bindRecents();
    bindServices();
    bindCommands();
    bindDocumentToolbars();
}

// Defined here, where MainWindow is a complete type, as its unique_ptr requires. Members are
// destroyed before QObject deletes its children, so the window goes first, with the table models
// it owns, and the list controllers and the delegate follow.
MainInterface::~MainInterface() = default;

// The one place that reads the window's form: every view the program works
// with, with the list controllers each tab shows.
MainViews MainInterface::buildViews()
{
    const Ui::MainWindow &ui = m_window->form();
    // Makes a controller owned by this object, with the factory it uses when it is asked for a new
    // entry; the delegate's welcome clipping is made that way. The factory fixes the record type
    // of each list.
    const auto list = [this](ListController::Factory factory) {
        auto *controller = new ListController(this);
        controller->setObjectFactory(std::move(factory));
        return controller;
    };

    MainViews views;
    FrameViews &frame = views.frame;
    frame.window = m_window.get();
    frame.toggleButton = ui.toggleButton;
    frame.closeButton = ui.closeButton;
    frame.floatButts = {ui.floatButt1, ui.floatButt2, ui.floatButt3, ui.floatButt4};
    frame.tabView = ui.tabView;
    frame.statusLine = ui.statusLine;

    // The form offers only an empty holder for the tab switcher, so the bar is made and laid out
    // in code. The order of the names is the numbering used for "selectedTabIndex": Clippings is
    // 0, Snippets 1, Recent 2 and Files 3. It has to match the pages of tabView, because
    // bindTabView() uses one number for both.
    auto *segControl = new QTabBar(ui.segControlHolder);
    segControl->setObjectName(QStringLiteral("segControl"));
    segControl->setDrawBase(false);
    segControl->setExpanding(false);
    for (const char *name : {QT_TR_NOOP("Clippings"), QT_TR_NOOP("Snippets"), QT_TR_NOOP("Recent"), QT_TR_NOOP("Files")})
        segControl->addTab(tr(name));
    auto *layout = new QVBoxLayout(ui.segControlHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(segControl);
    frame.segControl = segControl;

    // This view is never laid out or shown by this code. It carries the translated welcome text,
    // which the delegate reads back with toPlainText() to make the first clipping.
    frame.firstTextView = new QPlainTextEdit(m_window.get());
    frame.firstTextView->hide();
    frame.firstTextView->setPlainText(localized(welcomeText));

    views.tabs.clippings = {list([] { return Value(std::make_shared<Mailbox>()); }), prepared(ui.clippingsTable),
                            ui.clippingSearch, ui.clippingTextView};
    views.tabs.snippets = {list([] { return Value(std::make_shared<Archiv>()); }), prepared(ui.archivsTable),
                           list([] { return Value(std::make_shared<Email>()); }), prepared(ui.itemsTable),
                           ui.archiveSearch, ui.archiveTextView};
    views.tabs.recents = {list([] { return Value(std::make_shared<Recent>()); }), prepared(ui.recentsTable),
                          ui.recentSearch, ui.recentsTop};
    views.tabs.files = {list([] { return Value(std::make_shared<File>()); }), prepared(ui.filesTable),
                        ui.documentSearch, ui.filesInspector};
    return views;
}

// The controllers edit the delegate's collections in place and follow them when
// a load or an import replaces them; the snippets list shows the selected group's.
void MainInterface::bindCollections()
{
    auto &d = *m_delegate;
    const ClippingsViews &clippings = m_views.tabs.clippings;
    const SnippetsViews &snippets = m_views.tabs.snippets;
    const RecentsViews &recents = m_views.tabs.recents;
    const FilesViews &files = m_views.tabs.files;
    // The getter runs when the signal arrives, not when the connection is made, so the controller
    // receives the collection that is current at that moment. Capturing the collection itself
    // would leave the list on the old one after a load.
    const auto follow = [](ListController *controller, auto getter) {
        return [controller, getter] { controller->setContent(getter()); };
    };
    DataStore &store = d.store();
    connect(&store, &DataStore::mailboxesReplaced, this,
            follow(clippings.clippingsController, [&store] { return store.mailboxes(); }));
    connect(&store, &DataStore::archivesReplaced, this,
            follow(snippets.archivsController, [&store] { return store.archives(); }));
    connect(&store, &DataStore::filesReplaced, this,
            follow(files.documentsController, [&store] { return store.files(); }));
    connect(&store, &DataStore::recentsReplaced, this,
            follow(recents.recentController, [&store] { return store.recents(); }));
    // The signals above tell only of later replacements, so the collections that exist already are
    // handed over once by hand.
    clippings.clippingsController->setContent(store.mailboxes());
    snippets.archivsController->setContent(store.archives());
    files.documentsController->setContent(store.files());
    recents.recentController->setContent(store.recents());

    // The views are captured by value: this function runs once for the connections and then
    // returns, while the lambda lives on in them. It needs only the pointers inside.
    const auto showSelectedGroup = [snippets] {
        const Value group = snippets.archivsController->selectedObject();
        // When the key path yields no array, the snippets list gets a new empty one. Otherwise it
        // would go on showing, and editing, the snippets of the group selected before.
        const ArrayRef emails = group.valueForKeyPath(QStringLiteral("emails")).array();
        snippets.itemsController->setContent(emails ? emails : ArrayObject::make());
    };
    connect(snippets.archivsController, &ListController::selectionChanged, this, showSelectedGroup);
    connect(snippets.archivsController, &ListController::arrangementChanged, this, showSelectedGroup);
    // Run once now, since no signal comes for the selection that is already there.
    showSelectedGroup();
}

void MainInterface::bindTables()
{
    const ClippingsViews &clippings = m_views.tabs.clippings;
    const SnippetsViews &snippets = m_views.tabs.snippets;
    const RecentsViews &recents = m_views.tabs.recents;
    const FilesViews &files = m_views.tabs.files;
    // The model and the selection sync both belong to the table and are deleted with it, so
    // neither needs a member here.
    const auto bind = [](QTableView *table, ListController *controller, QList<ListColumn> columns) {
        table->setModel(new ListTableModel(controller, std::move(columns), table));
        // This must follow setModel(), which gives the view a new selection model; one fetched
        // earlier would no longer be the one the table uses.
        new ListSelectionSync(controller, table->selectionModel(), table);
    };
    // The date column adds its own display function, because the stored value is a date and not
    // text. The key paths start at "properties", where an entry keeps its title, date, kind, size
    // and body.
    const ListColumn date{tr("Date"), QStringLiteral("properties.date"), shortDate};
    const ListColumn kind{tr("Kind"), QStringLiteral("properties.kind")};
    const ListColumn size{tr("Size"), QStringLiteral("properties.size")};
    const ListColumn name{tr("Name"), QStringLiteral("properties.title")};

    bind(clippings.clippingsTable, clippings.clippingsController, {{tr("Clipping"), QStringLiteral("properties.title"), ClippingTitle::display}, date});
    bind(snippets.archivsTable, snippets.archivsController, {{tr("Group"), QStringLiteral("properties.title"), {}, true}});
    bind(snippets.itemsTable, snippets.itemsController, {{tr("Snippet"), QStringLiteral("properties.title"), {}, true}});
    // A double-click on a snippet pastes it back, so it must not open the name
    // for editing: F2 does, and so does making a new snippet.
    snippets.itemsTable->setEditTriggers(QAbstractItemView::EditKeyPressed);
    bind(recents.recentsTable, recents.recentController, {name, kind, size, date});

    // The name takes the room; the short columns are as wide as a long date,
    // measured once rather than over every row of a long list.
    const QString longestDate =
        QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat) + QStringLiteral("  ");
    for (QTableView *table : {clippings.clippingsTable, recents.recentsTable}) {
        // Only these two tables are sized here. The last section stops stretching so that the
        // spare width goes to the first column alone.
        QHeaderView *header = table->horizontalHeader();
        header->setStretchLastSection(false);
        // The call without an index sets every section, so it has to come before the one for
        // section 0. In the other order it would undo the stretching.
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // The default size reaches the columns that do not stretch. With a sample date 110 pixels
        // wide, trailing spaces included, each of them starts at 122.
        header->setDefaultSectionSize(table->fontMetrics().horizontalAdvance(longestDate) + 12);
    }
}

void MainInterface::bindSearchFields()
{
    const ClippingsViews &clippings = m_views.tabs.clippings;
    const SnippetsViews &snippets = m_views.tabs.snippets;
    const RecentsViews &recents = m_views.tabs.recents;
    const FilesViews &files = m_views.tabs.files;
    const QStringList entryKeys{QStringLiteral("title"), QStringLiteral("path"), QStringLiteral("kind")};
    // The connection keeps its own copy of the filter and builds a new predicate from it on each
    // change of the text. Filtering changes what the controller arranges, not the collection it
    // was given.
    const auto bind = [this](QLineEdit *field, ListController *controller, SearchFilter filter) {
        connect(field, &QLineEdit::textChanged, controller, [controller, filter](const QString &text) {
            controller->setFilterPredicate(filter.predicateFor(text));
        });
    };
    bind(clippings.clippingSearch, clippings.clippingsController, {{QStringLiteral("title"), QStringLiteral("body")}});
    // This search narrows the snippets of the selected group and leaves the list of groups alone.
    bind(snippets.archiveSearch, snippets.itemsController,
         {{QStringLiteral("title"), QStringLiteral("body")}, true});
    bind(recents.recentSearch, recents.recentController, {entryKeys, true});
    bind(files.documentSearch, files.documentsController, {entryKeys, true});

    // A new group shows its snippets through the search that is already typed.
    connect(snippets.archivsController, &ListController::selectionChanged, this, [snippets] {
        // Takes the same keys and flag as the snippet search above. If the two differ, the same
        // typed text gives different results before and after a change of group.
        SearchFilter filter{{QStringLiteral("title"), QStringLiteral("body")}, true};
        snippets.itemsController->setFilterPredicate(filter.predicateFor(snippets.archiveSearch->text()));
    });
}

// clippingTextView shows the selected clipping; the snippet editor owns
// archiveTextView, the selected snippet's text.
void MainInterface::bindDetailViews()
{
    const ClippingsViews &clippings = m_views.tabs.clippings;
    const SnippetsViews &snippets = m_views.tabs.snippets;
    // Makes the function that copies a controller's selected entry into a text view. The record
    // and body last shown are kept in a shared object, because each connection stores its own copy
    // of the function and all copies must agree on what the view holds.
    const auto show = [](QPlainTextEdit *view, ListController *controller, qsizetype previewLength,
                         std::shared_ptr<ShownText> shown) {
        return [view, controller, previewLength, shown] {
            const Value selected = controller->selectedObject();
            const QString body = selected.valueForKeyPath(QStringLiteral("properties.body")).toText();
            // The entry is skipped only if both record and body are the same, so an edited body of
            // the same record is still shown. A null body is never skipped: a fresh ShownText has
            // no record and a null body, just like an empty selection, and the view would
            // otherwise not be cleared the first time.
            if (shown->record == selected.object() && shown->body == body && !shown->body.isNull())
                return;
            *shown = {selected.object(), body};
            // Holds back the view's own signals while its text is replaced, so that showing an
            // entry does not pass for an edit.
            const QSignalBlocker blocker(view);
            // With a limit of 20000, a body of 20005 characters shows its first 20000 and a note
            // that 5 more follow, while one of exactly 20000 is shown whole. The count is capped
            // at INT_MAX because tr() takes its number as an int. Only the view is shortened; the
            // record keeps the full body.
            if (body.size() > previewLength)
                view->setPlainText(body.left(previewLength)
                                   + tr("\n\n[%n more characters, pasted back with the rest]", nullptr,
                                        int(std::min<qsizetype>(body.size() - previewLength, INT_MAX))));
            else
                view->setPlainText(body);
        };
    };
    // A clipping is only read here, and laying out megabytes of one copied line
    // would hold the window for many seconds: its view shows the beginning.
    constexpr qsizetype clippingPreviewLength = 20000;
    const auto showClipping = show(clippings.clippingTextView, clippings.clippingsController, clippingPreviewLength,
                                   std::make_shared<ShownText>());
    // Both signals are needed: the selection can move to another entry, and the list can be
    // rearranged or reloaded. Often both lead to the same entry, and the check in the function
    // makes the second call cheap.
    connect(clippings.clippingsController, &ListController::selectionChanged, clippings.clippingTextView, showClipping);
    connect(clippings.clippingsController, &ListController::arrangementChanged, clippings.clippingTextView, showClipping);

    auto &d = *m_delegate;
    // The library does not exist yet when this runs, since bindLibrary() comes later. The
    // completion function therefore looks it up at each call and answers with an empty list until
    // it is there.
    new SnippetEditor({&m_defaults, m_window.get(), snippets.archiveTextView, snippets.itemsController,
                       [&d](const QString &typed, int token) {
                           return d.library ? d.library->tagDelegate().completionsForSubstring(nullptr, typed, token)
                                            : QStringList();
                       }},
                      this);
}

// The program switches tabs only by writing "selectedTabIndex"; the tab view and
// the tab switcher follow the setting.
void MainInterface::bindTabView()
{
    auto &d = *m_delegate;
    QTabBar *segControl = m_views.frame.segControl;
    QStackedWidget *tabView = m_views.frame.tabView;
    // Turns the stored setting into the visible tab. A number outside 0 to 3 changes nothing, so
    // the window stays on the page it has.
    const auto follow = [this, segControl, tabView] {
        const qint64 tab = m_defaults.integer(QStringLiteral("selectedTabIndex"));
        if (tab < 0 || tab > 3)
            return;
        tabView->setCurrentIndex(int(tab));
        // The switcher is moved silently here, so following the setting cannot be heard as a new
        // choice of tab.
        const QSignalBlocker blocker(segControl);
        segControl->setCurrentIndex(int(tab));
    };
    m_defaults.observe(QStringLiteral("selectedTabIndex"), this, follow);
    // tabBarClicked comes from a click and not from setCurrentIndex(), so follow() cannot set it
    // off. The index is set before controlClick(), which receives the bar itself and no number, so
    // the bar must already stand on the clicked tab.
    connect(segControl, &QTabBar::tabBarClicked, this, [&d, segControl](int index) {
        segControl->setCurrentIndex(index);
        d.controlClick(segControl);
    });
    follow();
}

// The library's commands, panels, menus and tab buttons send their actions to
// the delegate; its drag-and-drop lists set their tables up here.
void MainInterface::bindLibrary()
{
    auto &d = *m_delegate;
    // The library is given functions instead of the delegate itself. archives is asked for at each
    // call, so a collection replaced by a load or an import is not kept in an old copy.
    LibraryOutlets outlets;
    outlets.defaults = &m_defaults;
    outlets.window = m_window.get();
    outlets.tabs = m_views.tabs;
    outlets.archives = [&d] { return d.archives(); };
    outlets.setArchives = [&d](const ArrayRef &groups) { d.setArchives(groups); };
    outlets.saveDataToDisk = [&d] { return d.saveDataToDisk(); };
    outlets.activateIgnoringOtherApps = [&d] { d.activateIgnoringOtherApps(); };
    // The delegate's pointer is set before awakeFromNib() runs, so anything in that call that
    // comes back through the delegate finds the library in place.
    d.library = new LibraryInterface(std::move(outlets), {m_ports.alerts, m_ports.panels}, this);
    d.library->awakeFromNib();

    // Kept in a member as well as in the delegate: bindCommands() and bindDocumentToolbars() both
    // use it later.
    m_documents = new DocumentController(m_defaults, m_ports.alerts, m_ports.panels, this);
    d.documents = m_documents;
}

// Every menu, button and key that sends a command, made from the command table
// once the subsystems that do the commands exist.
void MainInterface::bindCommands()
{
    auto &d = *m_delegate;
    // Every pointer followed here has to be set by now, because CommandMenus takes references and
    // they are formed at once, without a check.
    auto *menus = new CommandMenus({d.library->commands(), *d.shell, d, m_services->helpMenu(), *m_documents}, m_views, m_defaults, this);
    d.shell->statusItems().setStatusMenu(menus->statusMenu());
    // The rows come from a function, so the hot key is read from the settings whenever it is
    // called and a newly recorded one appears. The stored modifiers are Carbon flags and are
    // turned into Cocoa flags before the display text is made.
    d.library->commands().sheet()->setRows([&d] {
        const KeyCombo combo = d.shell->hotKeyOwner().keyComboFromUserDefaults(QStringLiteral("hotKey"));
        return KeyboardHelp::rows(KeyComboRecorder::displayText(
            {combo.keyCode, KeyComboRecorder::carbonToCocoaFlags(combo.modifiers)}));
    });
}

// Feedback and the web pages in the Help menu, crash reports, update checks.
void MainInterface::bindServices()
{
    auto &d = *m_delegate;
    // The about window is fetched at once, which is why the shell must exist already. The
    // preference panel is looked up only when an update pane is handed over.
    m_services = new ServicesInterface({&m_defaults, &m_ports.alerts, [&d] { d.closeWindow(); }, d.shell->aboutWindow(),
                                        [&d](QWidget *pane) { d.shell->preferencePanel().setUpdatePane(pane); }},
                                       this);
}

// The Recent tab follows the desktop's recent documents from now on.
void MainInterface::bindRecents()
{
    auto &d = *m_delegate;
    const RecentsViews &recents = m_views.tabs.recents;
    // The outlets tell it which controller, table and views to work on. The two ports made here,
    // for the desktop's recent list and for local files, pass into its ownership.
    d.recentDocuments = new RecentsInterface(
        {&m_defaults, m_window.get(), recents.recentController, recents.recentsTable, recents.recentsTop,
         [&d] { d.activateIgnoringOtherApps(); }, DataStore::usedDocumentsPath()},
        {m_ports.alerts, m_ports.panels, std::make_unique<XbelRecentListPort>(), std::make_unique<LocalRecentDocumentFiles>()},
        this);
    d.recentDocuments->awakeFromNib();
}

// The files tab: the shelf's table, its drag and drop and its inspector.
void MainInterface::bindFiles()
{
    auto &d = *m_delegate;
    const FilesViews &files = m_views.tabs.files;
    // One animator serves both directions; the two functions below capture the pointer, and it
    // lives as long as this object.
    auto *zoom = new ZoomAnimator(this);
    FilesOutlets outlets{&m_defaults, m_window.get(), files.documentsController, files.filesTable, files.filesInspector,
                         [&d] { d.activateIgnoringOtherApps(); },
                         {[zoom](QWidget *w, const QRect &r) { zoom->zoomOn(w, r); },
                          [zoom](QWidget *w, const QRect &r) { zoom->zoomOff(w, r); }}};
    d.fileShelf = new FilesInterface(std::move(outlets), FilesPorts::desktop(m_ports.alerts, m_ports.panels), this);
    d.fileShelf->awakeFromNib();
    // Lets the library's commands reach the tags field of the files inspector. This is the step
    // that requires bindLibrary() to have run.
    d.library->commands().outlets.tagsField = files.filesInspector->tagsField;
}

// Each document window gets the toolbar, its items reaching what a user
// expects there; an item with nothing to reach stays disabled.
void MainInterface::bindDocumentToolbars()
{
    auto &d = *m_delegate;
    // One toggle controller is shared by all document windows, while each window gets a toolbar of
    // its own below. The null entries are views this window does not supply.
    auto *toggles = new ToggleController(m_defaults, *new ZoomAnimator(this), m_ports.activation,
                                         {m_window.get(), m_views.frame.toggleButton, m_views.tabs.files.filesInspector,
                                          d.shell->preferencePanel().window(), nullptr, nullptr, d.shell->aboutWindow(),
                                          nullptr},
                                         this);
    connect(m_documents, &DocumentController::windowOpened, this, [this, &d, toggles](DocumentWindow *window) {
        // The toolbar belongs to its document window and goes with it, and with it the commands
        // that captured the window pointer.
        auto *bar = new GridSampleToolbarController(m_defaults, window);
        bar->setCommand(QStringLiteral("NewEntryItemIdentifier"), [&d] { d.library->commands().newItem(); });
        bar->setCommand(QStringLiteral("PrintItemIdentifier"), [window] {
            QPrinter printer;
            QPrintDialog dialog(&printer, ModalPlacement::owner(window));
            ModalPlacement::prepare(dialog);
            // Printing starts only if the dialog is accepted. The printer lives on the stack for
            // this one command, so the choices made in the dialog are not carried to the next.
            if (dialog.exec() == QDialog::Accepted)
                window->textView()->print(&printer);
        });
        bar->setCommand(QStringLiteral("FontsItemIdentifier"), [window] { window->document()->chooseFont(); });
        // Opens the preferences first and then turns the panel to the pane of the given
        // identifier.
        bar->setCommand(QStringLiteral("ColorsItemIdentifier"), [&d] {
            d.shell->openPrefs();
            ZyPreferencePanel &panel = d.shell->preferencePanel();
            panel.changePanes(panel.itemForItemIdentifier(QStringLiteral("View2ItemIdentifier")));
        });
        bar->setCommand(QStringLiteral("OpenItemIdentifier"), [this] { m_documents->openDocument(); });
        bar->setCommand(QStringLiteral("InspectorItemIdentifier"), [toggles] { toggles->toggleInspector(nullptr); });
        // This item takes an action instead of a function.
        bar->setCommand(QStringLiteral("RulerItemIdentifier"), window->rulerAction());
        // Attached last, when every command above has been set on it.
        bar->attach(window);
    });
}

void MainInterface::load()
{
    // Runs before the event loop, so the stored data is loaded and the first tab chosen before the
    // launch steps below show the window.
    m_delegate->awakeFromNib();
    // A timer of zero waits for the event loop to turn. The services start before the delegate,
    // whose launch steps begin polling the clipboard. With the delegate as context, the call is
    // dropped if it is deleted first.
    QTimer::singleShot(0, m_delegate, [this] {
        m_services->applicationDidFinishLaunching();
        m_delegate->applicationDidFinishLaunching();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, m_delegate, &PlinkettAppDelegate::applicationWillTerminate);
    // The program can end by a normal quit or by the process-end hook, and both may happen in one
    // run. applicationWillTerminate() does its work on the first call and returns at once on the
    // next.
    ProcessEnd::atExit(m_delegate, [d = m_delegate] { d->applicationWillTerminate(); });
    // Registered separately from the delegate's last save, so that the settings are synchronized
    // at process end as well.
    ProcessEnd::atExit(m_delegate, [&defaults = m_defaults] { defaults.synchronize(); });
    // The store's message about saving goes straight into the status line, replacing what stands
    // there.
    connect(&m_delegate->store(), &DataStore::saveProblemChanged, m_views.frame.statusLine, &QLabel::setText);
    // The desktop session asks us to keep what we have before it ends.
    connect(qApp, &QGuiApplication::commitDataRequest, m_delegate, [this](QSessionManager &) { m_delegate->saveDataToDisk(); });
}

} // namespace vellumo
