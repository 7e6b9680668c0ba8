#include "MainInterface.h"

#include "Defaults.h"
#include "LibraryCommands.h"
#include "LibraryInterface.h"
#include "ListController.h"
#include "ListSelectionSync.h"
#include "ListTableModel.h"
#include "Localized.h"
#include "MainWindow.h"
#include "PlinkettAppDelegate.h"
#include "Platform.h"
#include "Archiv.h"
#include "Email.h"
#include "EntryInspectorView.h"
#include "File.h"
#include "FilesInterface.h"
#include "Mailbox.h"
#include "Recent.h"
#include "SearchFilter.h"
#include "ShellInterface.h"
#include "ZoomAnimator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <limits>

namespace vellumo {

namespace {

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
    if (role != Qt::DisplayRole || !date.isValid())
        return {};
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

MainInterface::MainInterface(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_window(std::make_unique<MainWindow>())
    , m_delegate(new PlinkettAppDelegate(defaults, this))
{
    auto &ui = m_window->ui;
    auto &d = *m_delegate;
    d.window = m_window.get();
    d.clippingTextView = ui.clippingTextView;
    d.archiveTextView = ui.archiveTextView;
    d.clippingSearch = ui.clippingSearch;
    d.archiveSearch = ui.archiveSearch;
    d.recentSearch = ui.recentSearch;
    d.documentSearch = ui.documentSearch;
    d.clippingsTable = prepared(ui.clippingsTable);
    d.archivsTable = prepared(ui.archivsTable);
    d.itemsTable = prepared(ui.itemsTable);
    d.recentsTable = prepared(ui.recentsTable);
    d.filesTable = prepared(ui.filesTable);
    d.toggleButton = ui.toggleButton;
    d.closeButton = ui.closeButton;
    d.floatButt1 = ui.floatButt1;
    d.floatButt2 = ui.floatButt2;
    d.floatButt3 = ui.floatButt3;
    d.floatButt4 = ui.floatButt4;

    d.firstTextView = new QPlainTextEdit(m_window.get());
    d.firstTextView->hide();
    d.firstTextView->setPlainText(localized(welcomeText));

    ui.clippingTextView->setReadOnly(true);
    connect(ui.toggleButton, &QAbstractButton::clicked, m_delegate, [this] { m_delegate->toggleWindowAction(m_delegate->toggleButton); });
    connect(ui.closeButton, &QAbstractButton::clicked, m_delegate, [this] { m_delegate->closeWindow(m_delegate->closeButton); });

    createControllers();
    bindCollections();
    bindTables();
    bindSearchFields();
    bindDetailViews();
    bindTabView();
    new ShellInterface(*m_delegate, m_defaults, this);
    bindLibrary();
    bindFiles();
}

MainInterface::~MainInterface() = default;

void MainInterface::createControllers()
{
    auto &d = *m_delegate;
    const auto make = [this](ListController::Factory factory) {
        auto *controller = new ListController(this);
        controller->setObjectFactory(std::move(factory));
        return controller;
    };
    d.clippingsController = make([] { return Value(std::make_shared<Mailbox>()); });
    d.archivsController = make([] { return Value(std::make_shared<Archiv>()); });
    d.itemsController = make([] { return Value(std::make_shared<Email>()); });
    d.recentController = make([] { return Value(std::make_shared<Recent>()); });
    d.documentsController = make([] { return Value(std::make_shared<File>()); });
}

// The controllers edit the delegate's collections in place and follow them when
// a load or an import replaces them; the snippets list shows the selected group's.
void MainInterface::bindCollections()
{
    auto &d = *m_delegate;
    const auto follow = [](ListController *controller, auto getter) {
        return [controller, getter] { controller->setContent(getter()); };
    };
    connect(&d, &PlinkettAppDelegate::mailboxesReplaced, this, follow(d.clippingsController, [&d] { return d.mailboxes(); }));
    connect(&d, &PlinkettAppDelegate::archivesReplaced, this, follow(d.archivsController, [&d] { return d.archives(); }));
    connect(&d, &PlinkettAppDelegate::filesReplaced, this, follow(d.documentsController, [&d] { return d.files(); }));
    connect(&d, &PlinkettAppDelegate::recentsReplaced, this, follow(d.recentController, [&d] { return d.recents(); }));
    d.clippingsController->setContent(d.mailboxes());
    d.archivsController->setContent(d.archives());
    d.documentsController->setContent(d.files());
    d.recentController->setContent(d.recents());

    const auto showSelectedGroup = [&d] {
        const Value group = d.archivsController->selectedObject();
        const ArrayRef emails = group.valueForKeyPath(QStringLiteral("emails")).array();
        d.itemsController->setContent(emails ? emails : ArrayObject::make());
    };
    connect(d.archivsController, &ListController::selectionChanged, this, showSelectedGroup);
    connect(d.archivsController, &ListController::arrangementChanged, this, showSelectedGroup);
    showSelectedGroup();
}

void MainInterface::bindTables()
{
    auto &d = *m_delegate;
    const auto bind = [](QTableView *table, ListController *controller, QList<ListColumn> columns) {
        table->setModel(new ListTableModel(controller, std::move(columns), table));
        new ListSelectionSync(controller, table->selectionModel(), table);
    };
    const ListColumn date{tr("Date"), QStringLiteral("properties.date"), shortDate};
    const ListColumn kind{tr("Kind"), QStringLiteral("properties.kind")};
    const ListColumn size{tr("Size"), QStringLiteral("properties.size")};
    const ListColumn name{tr("Name"), QStringLiteral("properties.title")};

    bind(d.clippingsTable, d.clippingsController, {{tr("Clipping"), QStringLiteral("properties.title")}, date});
    bind(d.archivsTable, d.archivsController, {{tr("Group"), QStringLiteral("properties.title"), {}, true}});
    bind(d.itemsTable, d.itemsController, {{tr("Snippet"), QStringLiteral("properties.title"), {}, true}});
    // A double-click on a snippet pastes it back, so it must not open the name
    // for editing: F2 does, and so does making a new snippet.
    d.itemsTable->setEditTriggers(QAbstractItemView::EditKeyPressed);
    bind(d.recentsTable, d.recentController, {name, kind, size, date});

    // The name takes the room; the short columns are as wide as a long date,
    // measured once rather than over every row of a long list.
    const QString longestDate =
        QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat) + QStringLiteral("  ");
    for (QTableView *table : {d.clippingsTable, d.recentsTable}) {
        QHeaderView *header = table->horizontalHeader();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setDefaultSectionSize(table->fontMetrics().horizontalAdvance(longestDate) + 12);
    }
}

void MainInterface::bindSearchFields()
{
    auto &d = *m_delegate;
    const QStringList entryKeys{QStringLiteral("title"), QStringLiteral("path"), QStringLiteral("kind")};
    const auto bind = [this](QLineEdit *field, ListController *controller, SearchFilter filter) {
        connect(field, &QLineEdit::textChanged, controller, [controller, filter](const QString &text) {
            controller->setFilterPredicate(filter.predicateFor(text));
        });
    };
    bind(d.clippingSearch, d.clippingsController, {{QStringLiteral("title"), QStringLiteral("body")}});
    bind(d.archiveSearch, d.itemsController,
         {{QStringLiteral("title"), QStringLiteral("body")}, true});
    bind(d.recentSearch, d.recentController, {entryKeys, true});
    bind(d.documentSearch, d.documentsController, {entryKeys, true});

    // A new group shows its snippets through the search that is already typed.
    connect(d.archivsController, &ListController::selectionChanged, this, [&d] {
        SearchFilter filter{{QStringLiteral("title"), QStringLiteral("body")}, true};
        d.itemsController->setFilterPredicate(filter.predicateFor(d.archiveSearch->text()));
    });
}

// clippingTextView shows the selected clipping; archiveTextView shows the selected
// snippet and writes what the user types back into its "body".
void MainInterface::bindDetailViews()
{
    auto &d = *m_delegate;
    // What a view shows now, so that a rearrangement that keeps the same entry
    // selected costs nothing.
    struct Shown {
        ObjectRef record;
        QString body;
    };
    const auto show = [](QPlainTextEdit *view, ListController *controller, qsizetype previewLength,
                         std::shared_ptr<Shown> shown) {
        return [view, controller, previewLength, shown] {
            const Value selected = controller->selectedObject();
            const QString body = selected.valueForKeyPath(QStringLiteral("properties.body")).toText();
            if (shown->record == selected.object() && shown->body == body && !shown->body.isNull())
                return;
            *shown = {selected.object(), body};
            const QSignalBlocker blocker(view);
            if (body.size() > previewLength)
                view->setPlainText(body.left(previewLength)
                                   + tr("\n\n[%n more characters, pasted back with the rest]", nullptr,
                                        int(std::min<qsizetype>(body.size() - previewLength, INT_MAX))));
            else
                view->setPlainText(body);
        };
    };
    // A clipping is only read here, and laying out megabytes of one copied line
    // would hold the window for many seconds: its view shows the beginning. A
    // snippet is edited in its view, so it is always shown whole.
    constexpr qsizetype clippingPreviewLength = 20000;
    const auto shownSnippet = std::make_shared<Shown>();
    const auto showClipping =
        show(d.clippingTextView, d.clippingsController, clippingPreviewLength, std::make_shared<Shown>());
    const auto showSnippet = show(d.archiveTextView, d.itemsController, std::numeric_limits<qsizetype>::max(), shownSnippet);
    connect(d.clippingsController, &ListController::selectionChanged, d.clippingTextView, showClipping);
    connect(d.clippingsController, &ListController::arrangementChanged, d.clippingTextView, showClipping);
    connect(d.itemsController, &ListController::selectionChanged, d.archiveTextView, showSnippet);
    connect(d.itemsController, &ListController::arrangementChanged, d.archiveTextView, showSnippet);

    d.archiveTextView->setEnabled(false);
    connect(d.itemsController, &ListController::selectionChanged, d.archiveTextView,
            [&d] { d.archiveTextView->setEnabled(!d.itemsController->selectedObject().isNone()); });
    connect(d.archiveTextView, &QPlainTextEdit::textChanged, this, [&d, shownSnippet] {
        const Value snippet = d.itemsController->selectedObject();
        if (const DictionaryRef properties = snippet.valueForKeyPath(QStringLiteral("properties")).dictionary()) {
            shownSnippet->body = d.archiveTextView->toPlainText();
            properties->set(QStringLiteral("body"), shownSnippet->body);
        }
    });
}

// The program switches tabs only by writing "selectedTabIndex"; the tab view and
// the tab switcher follow the setting.
void MainInterface::bindTabView()
{
    auto &d = *m_delegate;
    auto &ui = m_window->ui;
    auto *segControl = new QTabBar(ui.segControlHolder);
    segControl->setObjectName(QStringLiteral("segControl"));
    segControl->setDrawBase(false);
    segControl->setExpanding(false);
    for (const char *name : {QT_TR_NOOP("Clippings"), QT_TR_NOOP("Snippets"), QT_TR_NOOP("Recent"), QT_TR_NOOP("Files")})
        segControl->addTab(tr(name));
    auto *layout = new QVBoxLayout(ui.segControlHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(segControl);
    d.segControl = segControl;

    const auto follow = [this, segControl, &ui] {
        const qint64 tab = m_defaults.integer(QStringLiteral("selectedTabIndex"));
        if (tab < 0 || tab > 3)
            return;
        ui.tabView->setCurrentIndex(int(tab));
        const QSignalBlocker blocker(segControl);
        segControl->setCurrentIndex(int(tab));
    };
    m_defaults.observe(QStringLiteral("selectedTabIndex"), this, follow);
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
    LibraryOutlets outlets;
    outlets.defaults = &m_defaults;
    outlets.window = m_window.get();
    outlets.clippingTextView = d.clippingTextView;
    outlets.archiveTextView = d.archiveTextView;
    outlets.clippingSearch = d.clippingSearch;
    outlets.archiveSearch = d.archiveSearch;
    outlets.recentSearch = d.recentSearch;
    outlets.documentSearch = d.documentSearch;
    outlets.clippingsController = d.clippingsController;
    outlets.archivsController = d.archivsController;
    outlets.itemsController = d.itemsController;
    outlets.recentController = d.recentController;
    outlets.documentsController = d.documentsController;
    outlets.clippingsTable = d.clippingsTable;
    outlets.archivsTable = d.archivsTable;
    outlets.itemsTable = d.itemsTable;
    outlets.recentsTable = d.recentsTable;
    outlets.filesTable = d.filesTable;
    outlets.archives = [&d] { return d.archives(); };
    outlets.setArchives = [&d](const ArrayRef &groups) { d.setArchives(groups); };
    outlets.saveDataToDisk = [&d] { return d.saveDataToDisk(); };
    outlets.activateIgnoringOtherApps = [&d] { d.activateIgnoringOtherApps(); };
    d.library = new LibraryInterface(std::move(outlets), &d, this);
    d.library->awakeFromNib();
}

// The files tab: the shelf's table, its drag and drop and its inspector.
void MainInterface::bindFiles()
{
    auto &d = *m_delegate;
    auto *zoom = new ZoomAnimator(this);
    FilesOutlets outlets{&m_defaults, m_window.get(), d.documentsController, d.filesTable, m_window->ui.filesInspector,
                         [&d] { d.activateIgnoringOtherApps(); },
                         {[zoom](QWidget *w, const QRect &r) { zoom->zoomOn(w, r); },
                          [zoom](QWidget *w, const QRect &r) { zoom->zoomOff(w, r); }}};
    auto *files = new FilesInterface(std::move(outlets), FilesPorts::desktop(Platform::alerts(), Platform::panels()), this);
    files->awakeFromNib();
    d.library->commands().outlets.tagsField = m_window->ui.filesInspector->tagsField;
}

void MainInterface::load()
{
    m_delegate->awakeFromNib();
    QTimer::singleShot(0, m_delegate, [this] { m_delegate->applicationDidFinishLaunching(); });
    connect(qApp, &QCoreApplication::aboutToQuit, m_delegate, &PlinkettAppDelegate::applicationWillTerminate);
    // The desktop session asks us to keep what we have before it ends.
    connect(qApp, &QGuiApplication::commitDataRequest, m_delegate, [this](QSessionManager &) { m_delegate->saveDataToDisk(); });
}

} // namespace vellumo
