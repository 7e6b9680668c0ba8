#include "PlinkettAppDelegate.h"

#include "AtomicFile.h"
#include "ClipboardWatcher.h"
#include "Defaults.h"
#include "KeyedArchiver.h"
#include "LibraryCommands.h"
#include "LibraryInterface.h"
#include "TagTokenFieldDelegate.h"
#include "Mailbox.h"
#include "MainWindow.h"
#include "PasteBack.h"
#include "Picture.h"
#include "Platform.h"
#include "PropertyList.h"
#include "KeepOpenToggles.h"
#include "StatusItemController.h"
#include "TabSwitcher.h"
#include "WindowPresenter.h"
#include "WindowShell.h"
#include "XdgPaths.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>

namespace vellumo {

namespace {

constexpr int saveIntervalMs = 60 * 1000;
constexpr int pollIntervalMs = 500;


} // namespace

PlinkettAppDelegate::PlinkettAppDelegate(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , _mailboxes(ArrayObject::make())
    , _archives(ArrayObject::make())
    , _files(ArrayObject::make())
    , _recents(ArrayObject::make())
{
    m_fileWriter.setMaxThreadCount(1);
}

PlinkettAppDelegate::~PlinkettAppDelegate() { m_fileWriter.waitForDone(); }

// Collections ---------------------------------------------------------------

bool PlinkettAppDelegate::replaceCollection(ArrayRef &field, const ArrayRef &list)
{
    if (list && list == field)
        return false;
    field = list ? ArrayObject::make(list->items()) : ArrayObject::make();
    return true;
}

void PlinkettAppDelegate::setMailboxes(const ArrayRef &list)
{
    if (replaceCollection(_mailboxes, list))
        emit mailboxesReplaced();
}

void PlinkettAppDelegate::setArchives(const ArrayRef &list)
{
    if (replaceCollection(_archives, list))
        emit archivesReplaced();
}

void PlinkettAppDelegate::setFiles(const ArrayRef &list)
{
    if (replaceCollection(_files, list))
        emit filesReplaced();
}

void PlinkettAppDelegate::setRecents(const ArrayRef &list)
{
    if (replaceCollection(_recents, list))
        emit recentsReplaced();
}

// Start-up --------------------------------------------------------------------

void PlinkettAppDelegate::awakeFromNib()
{
    m_defaults.set(QStringLiteral("allowInsert"), 0);
    activateIgnoringOtherApps();

    for (QPlainTextEdit *view : {clippingTextView, archiveTextView})
        if (view)
            view->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 7px 5px; }"));

    m_defaults.set(QStringLiteral("selectedTabIndex"), 0);

    if (!m_defaults.boolean(QStringLiteral("update0.9.6"))) {
        m_defaults.set(QStringLiteral("prefsFont"), QStringLiteral("Monaco"));
        m_defaults.set(QStringLiteral("prefsSize"), QStringLiteral("11"));
        m_defaults.set(QStringLiteral("update0.9.6"), true);
    }

    loadDataFromDisk();
}

void PlinkettAppDelegate::loadDataFromDisk()
{
    for (QPlainTextEdit *view : {clippingTextView, archiveTextView})
        if (view)
            view->setFont(QFont(QStringLiteral("Lucida Grande"), 12));

    const QString path = pathForDataFile();
    DictionaryRef root;
    if (QFileInfo::exists(path)) {
        const ReadResult result = KeyedUnarchiver::unarchiveFile(path);
        root = result.value.dictionary();
        if (!result.ok() || !root)
            setAside(path, result.ok() ? tr("its root is not a dictionary") : result.error);
    }
    const auto entry = [&root](const char *key) { return root ? root->value(QString::fromLatin1(key)).array() : ArrayRef(); };
    setMailboxes(entry("mailboxes"));
    setArchives(entry("archives"));
    setFiles(entry("files"));
    setRecents(entry("recents"));

    if (m_defaults.integer(QStringLiteral("firstStartEver")) == 0 && clippingsController) {
        const Value welcome = clippingsController->newObject();
        clippingsController->addObject(welcome);
        if (const auto mailbox = welcome.objectAs<Mailbox>()) {
            const QString text = firstTextView ? firstTextView->toPlainText() : QString();
            mailbox->setClippedText(text, tr("Welcome to Vellumo"));
        }
        clippingsController->rearrangeObjects();
        m_defaults.set(QStringLiteral("prefsAutoSave"), 1);
        m_defaults.set(QStringLiteral("firstStartEver"), 1);
    }
}

// A data file that cannot be read is never overwritten by the next save: it is
// moved aside and the user is told once where it went.
void PlinkettAppDelegate::setAside(const QString &path, const QString &reason)
{
    const QString aside = AtomicFile::moveAside(path);
    const bool moved = !aside.isEmpty();
    m_saveRefused = !moved;
    qWarning("Vellumo: the data file %s could not be read (%s)", qPrintable(path), qPrintable(reason));
    const QString message =
        moved ? tr("The file was moved to %1 and Vellumo starts with empty lists. Nothing in it has been deleted.")
                    .arg(QDir::toNativeSeparators(aside))
              : tr("The file %1 could not be moved aside. Vellumo starts with empty lists and will not save "
                   "until it is restarted, so the file stays as it is.")
                    .arg(QDir::toNativeSeparators(path));
    // Told once the program runs, so that the start is not held up by the alert.
    QTimer::singleShot(0, this, [this, message] {
        Platform::alerts().show(tr("Your Vellumo data could not be read"), message, {tr("OK")}, window);
    });
}

void PlinkettAppDelegate::applicationDidFinishLaunching()
{
    if (shell && !m_defaults.boolean(QStringLiteral("useMenubar")))
        shell->statusItems().createStatusItem();
    if (toggleButton)
        toggleButton->click();

    connect(&m_saveTimer, &QTimer::timeout, this, &PlinkettAppDelegate::autoSave);
    m_saveTimer.start(saveIntervalMs);

    pollPBTimer = new QTimer(this);
    connect(pollPBTimer, &QTimer::timeout, this, &PlinkettAppDelegate::pollPB);
    pollPBTimer->start(pollIntervalMs);
    pollPB();

    pbCount = 0;
    if (ClipboardWatcher *clipboard = watcher()) {
        clipboard->connectClipboard();
        clipboard->scheduleOn(pollPBTimer);
    }

    const QList<SortDescriptor> newestFirst{{QStringLiteral("properties.date"), false}};
    if (clippingsController)
        clippingsController->setSortDescriptors(newestFirst);
    if (documentsController)
        documentsController->setSortDescriptors(newestFirst);
    if (itemsController)
        itemsController->setSortDescriptors(m_defaults.integer(QStringLiteral("prefsDontSortItems")) != 0
                                                ? QList<SortDescriptor>{}
                                                : QList<SortDescriptor>{{QStringLiteral("properties.title"), true}});

    if (clippingsController)
        clippingsController->setSelectionIndex(0);
    if (itemsController)
        itemsController->setSelectionIndex(0);

    for (QTableView *table : {clippingsTable, itemsTable})
        if (table)
            connect(table, &QAbstractItemView::activated, this, [this, table] { insertItem(table); });
}

DictionaryRef PlinkettAppDelegate::dataFileRoot() const
{
    return DictionaryObject::make({{QStringLiteral("mailboxes"), _mailboxes},
                                   {QStringLiteral("archives"), _archives},
                                   {QStringLiteral("files"), _files},
                                   {QStringLiteral("recents"), _recents}});
}

// The minute's save archives the collections here, where they are edited, and
// leaves writing and flushing the file to the writer thread, so the window is
// held only for the archiving.
void PlinkettAppDelegate::autoSave()
{
    if (m_saveRefused)
        return;
    QString error;
    QByteArray bytes = KeyedArchiver::archivedData(dataFileRoot(), &error);
    if (bytes.isEmpty()) {
        qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
        return;
    }
    m_fileWriter.start([path = pathForDataFile(), bytes = std::move(bytes)] {
        QString error;
        if (!AtomicFile::write(path, bytes, &error))
            qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
    });
}

bool PlinkettAppDelegate::saveDataToDisk()
{
    if (m_saveRefused)
        return false;
    // A minute's save still being written must not land after this one.
    m_fileWriter.waitForDone();
    QString error;
    if (!KeyedArchiver::archiveRootObject(dataFileRoot(), pathForDataFile(), &error)) {
        qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
        return false;
    }
    return true;
}

QString PlinkettAppDelegate::supportFolder() { return XdgPaths::dataHome() + QStringLiteral("/Vellumo"); }

QString PlinkettAppDelegate::usedDocumentsPath() { return supportFolder() + QStringLiteral("/usedDocs.plist"); }

QString PlinkettAppDelegate::pathForDataFile() const
{
    const QString folder = supportFolder();
    AtomicFile::ensurePrivateFolder(folder);
    return folder + QStringLiteral("/Vellumo.mdb");
}

// Shut-down -------------------------------------------------------------------

void PlinkettAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    saveDataToDisk();

    auto paths = ArrayObject::make();
    if (recentController)
        for (const Value &entry : recentController->arrangedObjects())
            paths->append(entry.valueForKeyPath(QStringLiteral("properties.path")));
    QString error;
    if (!PropertyList::writeFile(usedDocumentsPath(), paths, PropertyList::Format::Xml, &error))
        qWarning("Vellumo: the used-documents list could not be written: %s", qPrintable(error));
}

// Window ------------------------------------------------------------------------

void PlinkettAppDelegate::activateIgnoringOtherApps()
{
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
    if (toggleButton)
        toggleButton->click();
}

void PlinkettAppDelegate::closeWindow(QObject *sender)
{
    if (shell)
        shell->presenter().closeWindow(sender);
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
    if (!m_watcher && clippingsController)
        m_watcher = std::make_unique<ClipboardWatcher>(m_defaults, Platform::clipboard(), *clippingsController, pbCount);
    return m_watcher.get();
}

PasteBack *PlinkettAppDelegate::pasteBack()
{
    if (!m_pasteBack && watcher())
        m_pasteBack = new PasteBack(m_defaults, *watcher(), Platform::clipboard(), Platform::keyEvents(),
                                    {clippingTextView, clippingsController, archiveTextView, itemsController,
                                     toggleButton, window ? window->ui.statusLine : nullptr,
                                     [this] { hideApplication(); }},
                                    this);
    return m_pasteBack;
}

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
void PlinkettAppDelegate::clearRecentList(QObject *sender) { if (library) library->commands().clearRecentList(sender); }
void PlinkettAppDelegate::newItem(QObject *sender) { if (library) library->commands().newItem(sender); }
void PlinkettAppDelegate::deleteItem(QObject *sender) { if (library) library->commands().deleteItem(sender); }
void PlinkettAppDelegate::deleteClipping(QObject *sender) { if (library) library->commands().deleteClipping(sender); }
void PlinkettAppDelegate::deleteRecent(QObject *sender) { if (library) library->commands().deleteRecent(sender); }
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
void PlinkettAppDelegate::deleteShown(QObject *sender) { if (library) library->commands().deleteShown(sender); }

void PlinkettAppDelegate::didEndSheet(QWidget *sheet, int returnCode, QObject *contextInfo)
{
    if (library)
        library->commands().didEndSheet(sheet, returnCode, contextInfo);
}

QStringList PlinkettAppDelegate::allTags() const { return library ? library->tagDelegate().allTags() : QStringList(); }

QStringList PlinkettAppDelegate::completionsForSubstring(QObject *field, const QString &substring, int tokenIndex,
                                                         int *selectedIndex) const
{
    return library ? library->tagDelegate().completionsForSubstring(field, substring, tokenIndex, selectedIndex)
                   : QStringList();
}

QString PlinkettAppDelegate::editingStringForRepresentedObject(QObject *field, const QString &representedObject) const
{
    return library ? library->tagDelegate().editingStringForRepresentedObject(field, representedObject)
                   : representedObject;
}

} // namespace vellumo
