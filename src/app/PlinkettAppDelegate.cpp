/*
 * Receives the program's commands and runs its start-up and shut-down, passing most of the work to
 * subsystems. The shell, library, files, recents, documents and help are attached from outside
 * after construction, so methods that use one test its pointer first. The clipboard watcher and
 * the paste-back are made here on first use. awakeFromNib() has to run before
 * applicationDidFinishLaunching(), because it loads the data that the later step sorts and selects
 * from. The settings carry shared state, such as the tab that deleteShown() acts on.
 */
#include "PlinkettAppDelegate.h"

#include "AboutWindow.h"
#include "ClipboardPort.h"
#include "ClipboardWatcher.h"
#include "DNDArrayControllerFile.h"
#include "Defaults.h"
#include "DocumentController.h"
#include "FilesInterface.h"
#include "HelpMenu.h"
#include "FontResolver.h"
#include "LibraryCommands.h"
#include "LibraryInterface.h"
#include "TagTokenFieldDelegate.h"
#include "Mailbox.h"
#include "MainViews.h"
#include "PasteBack.h"
#include "PasteBackGestures.h"
#include "RecentCommands.h"
#include "RecentsInterface.h"
#include "KeepOpenToggles.h"
#include "StatusItemController.h"
#include "TabSwitcher.h"
#include "UsedDocuments.h"
#include "WindowPresenter.h"
#include "WindowShell.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>

namespace vellumo {

namespace {

// Two timer ticks a second, so the timer picks up a copy within about half a second.
constexpr int pollIntervalMs = 500;


} // namespace

// Only takes in its dependencies. Loading, timers and the clipboard wait for the start-up calls,
// when the subsystems have been attached.
PlinkettAppDelegate::PlinkettAppDelegate(Defaults &defaults, const MainViews &views, const AppPorts &ports,
                                         QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_views(views)
    , m_ports(ports)
    , m_store(ports.alerts)
{
}

PlinkettAppDelegate::~PlinkettAppDelegate() = default;

// Start-up --------------------------------------------------------------------

void PlinkettAppDelegate::awakeFromNib()
{
    // Put back to 0 at each start, whatever the last run left in the settings.
    m_defaults.set(QStringLiteral("allowInsert"), 0);
    activateIgnoringOtherApps();

    for (QPlainTextEdit *view : {m_views.tabs.clippings.clippingTextView, m_views.tabs.snippets.archiveTextView})
        if (view)
            view->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 7px 5px; }"));

    // The window observes this setting and turns to the page it names, so each start opens on
    // Clippings, even if another tab was stored.
    m_defaults.set(QStringLiteral("selectedTabIndex"), 0);

    // Runs once for a set of settings: the flag is written with the values, so a font or size the
    // user picks later is not overwritten at the next start.
    if (!m_defaults.boolean(QStringLiteral("update0.9.6"))) {
        m_defaults.set(QStringLiteral("prefsFont"), QStringLiteral("Monaco"));
        m_defaults.set(QStringLiteral("prefsSize"), QStringLiteral("11"));
        m_defaults.set(QStringLiteral("update0.9.6"), true);
    }

    loadDataFromDisk();
}

void PlinkettAppDelegate::loadDataFromDisk()
{
    const auto &clippings = m_views.tabs.clippings;
    for (QPlainTextEdit *view : {clippings.clippingTextView, m_views.tabs.snippets.archiveTextView})
    {
        QFont font = FontResolver::general(QStringLiteral("Lucida Grande"));
        font.setPointSize(12);
        view->setFont(font);
    }

    m_store.setWindow(m_views.frame.window);
    m_store.tellOfSettingsSetAside(m_defaults);
    // Loading comes before the first-start test, so the welcome clipping is added to the
    // collection that load() leaves in the list. Added earlier, it could be lost when that
    // collection is replaced.
    m_store.load();

    // The value reads the opposite way to its name: 0 means the first start has not been dealt
    // with, and the block ends by writing 1.
    if (m_defaults.integer(QStringLiteral("firstStartEver")) == 0) {
        // Settings that could not be read are not a first start: the user has
        // had the welcome clipping already.
        if (!m_defaults.foundUnreadable()) {
            // newObject() uses the factory given in buildViews(), which makes a Mailbox. The entry
            // joins the list before it has its text, so the list is rearranged at the end to take
            // account of the new content.
            ListController &list = *clippings.clippingsController;
            const Value welcome = list.newObject();
            list.addObject(welcome);
            if (const auto mailbox = welcome.objectAs<Mailbox>())
                mailbox->setClippedText(m_views.frame.firstTextView->toPlainText(), tr("Welcome to Vellumo"));
            list.rearrangeObjects();
        }
        // These two are written even when the welcome was left out because the settings were
        // unreadable. Without them the block would run again at every start.
        m_defaults.set(QStringLiteral("prefsAutoSave"), 1);
        m_defaults.set(QStringLiteral("firstStartEver"), 1);
    }
}

void PlinkettAppDelegate::applicationDidFinishLaunching()
{
    // The status item is made at launch only while "useMenubar" is off.
    if (shell && !m_defaults.boolean(QStringLiteral("useMenubar")))
        shell->statusItems().createStatusItem();
    // A click made in code goes the same way as the user's own: the button's signal calls
    // toggleWindowAction() with the button as sender.
    m_views.frame.toggleButton->click();

    m_store.startSavingEveryMinute();

    pollPBTimer = new QTimer(this);
    connect(pollPBTimer, &QTimer::timeout, this, &PlinkettAppDelegate::pollPB);
    pollPBTimer->start(pollIntervalMs);
    // The first poll runs at once instead of waiting 500 ms for the timer. It also creates the
    // watcher, which is given pbCount; the count is set back to 0 only after this poll.
    pollPB();

    pbCount = 0;
    if (ClipboardWatcher *clipboard = watcher()) {
        // The watcher listens to the clipboard itself and also gets the polling timer made above.
        clipboard->connectClipboard();
        clipboard->scheduleOn(pollPBTimer);
    }

    const auto &tabs = m_views.tabs;
    // False asks for descending order, so the latest date comes first. The snippets are sorted by
    // title in ascending order, unless "prefsDontSortItems" is other than 0: the empty list of
    // descriptors then asks for no sorting at all.
    const QList<SortDescriptor> newestFirst{{QStringLiteral("properties.date"), false}};
    tabs.clippings.clippingsController->setSortDescriptors(newestFirst);
    tabs.files.documentsController->setSortDescriptors(newestFirst);
    tabs.snippets.itemsController->setSortDescriptors(
        m_defaults.integer(QStringLiteral("prefsDontSortItems")) != 0
            ? QList<SortDescriptor>{}
            : QList<SortDescriptor>{{QStringLiteral("properties.title"), true}});

    // Selected after sorting, so that index 0 is the newest clipping and not simply the first one
    // loaded.
    tabs.clippings.clippingsController->setSelectionIndex(0);
    tabs.snippets.itemsController->setSelectionIndex(0);

    // The gestures on both tables end in insertItem(), which ignores the table it is passed; the
    // paste-back holds both controllers and text views itself.
    new PasteBackGestures({tabs.clippings.clippingsTable, tabs.snippets.itemsTable},
                          [this](QObject *table) { insertItem(table); }, this);
}

void PlinkettAppDelegate::autoSave() { m_store.autoSave(); }

// Shut-down -------------------------------------------------------------------

void PlinkettAppDelegate::applicationWillTerminate()
{
    // Quitting and the process-end hook both lead here. The flag is set before the save begins, so
    // a second call, even one arriving during the save, does nothing.
    if (m_terminated)
        return;
    m_terminated = true;
    // Entries without a path are left out: one of them would keep the whole
    // file from being written.
    auto paths = ArrayObject::fromStrings(UsedDocuments::pathsOf(m_views.tabs.recents.recentController->arrangedObjects()));
    // The paths of the recent documents go to the store with the final save, as an array of plain
    // strings.
    m_store.saveAtQuit(paths);
}

// Window ------------------------------------------------------------------------

void PlinkettAppDelegate::activateIgnoringOtherApps()
{
    // The shell may not be attached yet; the request is then dropped without a word, as in the
    // other methods that hand a command to it.
    if (shell)
        shell->presenter().activateIgnoringOtherApps();
}

void PlinkettAppDelegate::hideApplication()
{
    if (shell)
        shell->presenter().hideApplication();
}

void PlinkettAppDelegate::toggleWindowAction(QObject *sender)
{
    if (shell)
        shell->presenter().toggleWindowAction(sender);
}

void PlinkettAppDelegate::toggleWindow(QObject *)
{
    // Goes through the button instead of the presenter, so the toggle receives the same sender as
    // after a real click.
    m_views.frame.toggleButton->click();
}

// A key has no place on the screen: the window closes into its close control.
void PlinkettAppDelegate::closeWindow(QObject *sender)
{
    if (!shell)
        return;
    // A widget that sent the command is passed on as it is. A null sender, or one that is not a
    // widget, such as a menu action, is replaced by the close button, so the presenter always has
    // a control with a position.
    shell->presenter().closeWindow(sender && sender->isWidgetType() ? sender : m_views.frame.closeButton);
}

void PlinkettAppDelegate::applicationWillResignActive()
{
    if (shell)
        shell->presenter().applicationWillResignActive();
}

void PlinkettAppDelegate::applicationDidUpdate()
{
    if (shell)
        shell->keepOpenToggles().applicationDidUpdate();
}

void PlinkettAppDelegate::toggleFloating(QObject *sender)
{
    if (shell)
        shell->keepOpenToggles().toggleFloating(sender);
}

void PlinkettAppDelegate::controlClick(QObject *sender)
{
    if (shell)
        shell->tabs().controlClick(sender);
}

void PlinkettAppDelegate::tab1(QObject *)
{
    // Tabs are counted from 0 in the settings and from 1 in these method names: tab1 shows 0 and
    // tab4 shows 3.
    if (shell)
        shell->tabs().showTab(0);
}

void PlinkettAppDelegate::tab2(QObject *)
{
    if (shell)
        shell->tabs().showTab(1);
}

void PlinkettAppDelegate::tab3(QObject *)
{
    if (shell)
        shell->tabs().showTab(2);
}

void PlinkettAppDelegate::tab4(QObject *)
{
    if (shell)
        shell->tabs().showTab(3);
}

void PlinkettAppDelegate::toggleStatusItem(QObject *)
{
    if (shell)
        shell->statusItems().toggleStatusItem();
}

void PlinkettAppDelegate::openPrefs(QObject *)
{
    if (shell)
        shell->openPrefs();
}

void PlinkettAppDelegate::showAbout(QObject *)
{
    if (shell)
        shell->showAbout();
}

// Saves, closes the window, then ends the program, which saves once more.
void PlinkettAppDelegate::terminateApp(QObject *)
{
    saveDataToDisk();
    // Without a shell there is no window to close, so the application is told to quit directly.
    if (shell)
        shell->terminateApp();
    else
        QCoreApplication::quit();
}

void PlinkettAppDelegate::addToLoginItems(QObject *)
{
    if (shell)
        shell->addToLoginItems();
}

void PlinkettAppDelegate::openSysPrefs(QObject *)
{
    if (shell)
        shell->openSysPrefs();
}

// Clipboard ---------------------------------------------------------------------

ClipboardWatcher *PlinkettAppDelegate::watcher()
{
    // Made on first use and kept. The messages below are therefore set up once, when the watcher
    // is made, and not at every poll.
    if (!m_watcher) {
        m_watcher = std::make_unique<ClipboardWatcher>(m_defaults, m_ports.clipboard,
                                                       *m_views.tabs.clippings.clippingsController, pbCount);
        // The label belongs to the window and may be deleted while the watcher still exists. The
        // QPointer turns null in that case and the message is dropped.
        m_watcher->onTextTooLarge([status = QPointer<QLabel>(m_views.frame.statusLine)] {
            if (status)
                status->setText(Mailbox::textTooLargeMessage());
        });
        // Some clipboards report changes only while the program has the focus. The user is told in
        // the status line and, if there is a shell whose window is an AboutWindow, there as well.
        if (m_ports.clipboard.heardOnlyWithFocus()) {
            const QString note = ClipboardWatcher::heardOnlyWithFocusMessage();
            if (m_views.frame.statusLine)
                m_views.frame.statusLine->setText(note);
            if (auto *about = shell ? qobject_cast<AboutWindow *>(shell->aboutWindow()) : nullptr)
                about->setNote(note);
        }
    }
    return m_watcher.get();
}

PasteBack *PlinkettAppDelegate::pasteBack()
{
    const auto &tabs = m_views.tabs;
    // Also made on first use, and owned by the delegate. It shares the watcher with the polling,
    // and calls watcher() so that one exists even if no poll has run yet. Hiding goes through a
    // function, so the shell is looked up when the paste happens.
    if (!m_pasteBack)
        m_pasteBack = new PasteBack(m_defaults, *watcher(), m_ports.clipboard, m_ports.keyEvents,
                                    {tabs.clippings.clippingTextView, tabs.clippings.clippingsController,
                                     tabs.snippets.archiveTextView, tabs.snippets.itemsController,
                                     m_views.frame.toggleButton, m_views.frame.statusLine, [this] { hideApplication(); }},
                                    this);
    return m_pasteBack;
}

// Does not create the watcher, which a const method could not do: the answer is null until the
// first poll or clipboard command has made one.
ClipboardPort *PlinkettAppDelegate::jcPasteboard() const { return m_watcher ? m_watcher->jcPasteboard() : nullptr; }

void PlinkettAppDelegate::pollPB()
{
    if (ClipboardWatcher *clipboard = watcher())
        clipboard->pollPB();
}

void PlinkettAppDelegate::reduceRemember()
{
    if (ClipboardWatcher *clipboard = watcher())
        clipboard->reduceRemember();
}

void PlinkettAppDelegate::allowCopy(QObject *)
{
    if (ClipboardWatcher *clipboard = watcher())
        clipboard->allowCopy();
}

void PlinkettAppDelegate::insertItem(QObject *)
{
    // The selected entry is found by the paste-back itself, so the sender plays no part.
    if (PasteBack *paste = pasteBack())
        paste->insertItem();
}

void PlinkettAppDelegate::copyItem(QObject *)
{
    if (PasteBack *paste = pasteBack())
        paste->copyItem();
}

void PlinkettAppDelegate::fakeCommandV()
{
    if (PasteBack *paste = pasteBack())
        paste->fakeCommandV();
}

// Library ------------------------------------------------------------------------

// Each one hands the command on with its sender, once the interface has made the library.
void PlinkettAppDelegate::clearClippingList(QObject *sender) { if (library) library->commands().clearClippingList(sender); }
// This command and deleteRecent() go to the recent documents' own commands; the others in this
// group go to the library's.
void PlinkettAppDelegate::clearRecentList(QObject *sender) { if (recentDocuments) recentDocuments->commands().clearRecentList(sender); }
void PlinkettAppDelegate::newItem(QObject *sender) { if (library) library->commands().newItem(sender); }
void PlinkettAppDelegate::deleteItem(QObject *sender) { if (library) library->commands().deleteItem(sender); }
void PlinkettAppDelegate::deleteClipping(QObject *sender) { if (library) library->commands().deleteClipping(sender); }
void PlinkettAppDelegate::deleteRecent(QObject *sender) { if (recentDocuments) recentDocuments->commands().deleteRecent(sender); }
void PlinkettAppDelegate::newGroup(QObject *sender) { if (library) library->commands().newGroup(sender); }
void PlinkettAppDelegate::deleteGroup(QObject *sender) { if (library) library->commands().deleteGroup(sender); }
void PlinkettAppDelegate::openGroupsPanel(QObject *sender) { if (library) library->commands().openGroupsPanel(sender); }
void PlinkettAppDelegate::closeGroupsPanel(QObject *sender) { if (library) library->commands().closeGroupsPanel(sender); }
void PlinkettAppDelegate::openAddArchivePanl(QObject *sender) { if (library) library->commands().openAddArchivePanl(sender); }
void PlinkettAppDelegate::closeAddArchivePanl(QObject *sender) { if (library) library->commands().closeAddArchivePanl(sender); }
void PlinkettAppDelegate::addToArchive(QObject *sender) { if (library) library->commands().addToArchive(sender); }
void PlinkettAppDelegate::addToFiles(QObject *sender) { if (library) library->commands().addToFiles(sender); }
void PlinkettAppDelegate::searchItem(QObject *sender) { if (library) library->commands().searchItem(sender); }
void PlinkettAppDelegate::selectNext(QObject *sender) { if (library) library->commands().selectNext(sender); }
void PlinkettAppDelegate::selectPrevious(QObject *sender) { if (library) library->commands().selectPrevious(sender); }
void PlinkettAppDelegate::print(QObject *sender) { if (library) library->commands().print(sender); }
void PlinkettAppDelegate::exportText(QObject *sender) { if (library) library->commands().exportText(sender); }
void PlinkettAppDelegate::exportArchive(QObject *sender) { if (library) library->commands().exportArchive(sender); }
void PlinkettAppDelegate::importArchive(QObject *sender) { if (library) library->commands().importArchive(sender); }
void PlinkettAppDelegate::openSheet(QObject *sender) { if (library) library->commands().openSheet(sender); }
void PlinkettAppDelegate::closeSheet(QObject *sender) { if (library) library->commands().closeSheet(sender); }
void PlinkettAppDelegate::deleteShown(QObject *sender)
{
    // Reads the tab from the settings, which hold the current choice. On 2 the recent entry is
    // deleted and on 3 the shelf removes from its own table. Any other number, 0 and 1 included,
    // goes to the library, which tells clippings and snippets apart.
    const qint64 tab = m_defaults.integer(QStringLiteral("selectedTabIndex"));
    if (tab == 2)
        deleteRecent(sender);
    else if (tab == 3) {
        // A missing shelf ends the command here; it does not fall through to the library.
        if (fileShelf)
            fileShelf->shelf()->remove(m_views.tabs.files.filesTable);
    } else if (library)
        library->commands().deleteShown(sender);
}

void PlinkettAppDelegate::showFeedback(QObject *sender) { if (help) help->showFeedback(sender); }
void PlinkettAppDelegate::openOrlith(QObject *sender) { if (help) help->openOrlith(sender); }
void PlinkettAppDelegate::openACK(QObject *sender) { if (help) help->openACK(sender); }
void PlinkettAppDelegate::openSupport(QObject *sender) { if (help) help->openSupport(sender); }
void PlinkettAppDelegate::openManual(QObject *sender) { if (help) help->openManual(sender); }
// Unlike the help commands above, this one drops its sender.
void PlinkettAppDelegate::openDocument(QObject *) { if (documents) documents->openDocument(); }

void PlinkettAppDelegate::didEndSheet(QWidget *sheet, int returnCode, QObject *contextInfo)
{
    if (library)
        library->commands().didEndSheet(sheet, returnCode, contextInfo);
}

// The tag queries answer with an empty list while there is no library, so a tag field offers
// nothing instead of failing.
QStringList PlinkettAppDelegate::allTags() const { return library ? library->tagDelegate().allTags() : QStringList(); }

QStringList PlinkettAppDelegate::completionsForSubstring(QObject *field, const QString &substring, int tokenIndex,
                                                         int *selectedIndex) const
{
    return library ? library->tagDelegate().completionsForSubstring(field, substring, tokenIndex, selectedIndex)
                   : QStringList();
}

QString PlinkettAppDelegate::editingStringForRepresentedObject(QObject *field, const QString &representedObject) const
{
    // Without the library the tag is returned unchanged, so the field edits the same text that it
    // shows.
    return library ? library->tagDelegate().editingStringForRepresentedObject(field, representedObject)
                   : representedObject;
}

} // namespace vellumo
