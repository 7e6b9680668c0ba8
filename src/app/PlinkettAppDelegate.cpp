#include "PlinkettAppDelegate.h"

#include "AtomicFile.h"
#include "Defaults.h"
#include "KeyedArchiver.h"
#include "MainWindow.h"
#include "Picture.h"
#include "Platform.h"
#include "PropertyList.h"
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

DictionaryRef propertiesOf(const Value &record)
{
    return record.valueForKeyPath(QStringLiteral("properties")).dictionary();
}

} // namespace

PlinkettAppDelegate::PlinkettAppDelegate(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , _mailboxes(ArrayObject::make())
    , _archives(ArrayObject::make())
    , _files(ArrayObject::make())
    , _recents(ArrayObject::make())
{
}

PlinkettAppDelegate::~PlinkettAppDelegate() = default;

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
        if (const DictionaryRef properties = propertiesOf(welcome)) {
            const QString text = firstTextView ? firstTextView->toPlainText() : QString();
            properties->set(QStringLiteral("body"), text);
            properties->set(QStringLiteral("title"), tr("Welcome to Vellumo"));
            properties->set(QStringLiteral("bodystring"), text);
            properties->set(QStringLiteral("image"), Picture::named(QStringLiteral("clippingImage")));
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
    const QString aside =
        path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool moved = QFile::rename(path, aside);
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
    if (toggleButton)
        toggleButton->click();

    connect(&m_saveTimer, &QTimer::timeout, this, &PlinkettAppDelegate::autoSave);
    m_saveTimer.start(saveIntervalMs);

    pollPBTimer = new QTimer(this);
    connect(pollPBTimer, &QTimer::timeout, this, &PlinkettAppDelegate::pollPB);
    pollPBTimer->start(pollIntervalMs);
    pollPB();

    pbCount = 0;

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

void PlinkettAppDelegate::autoSave() { saveDataToDisk(); }

bool PlinkettAppDelegate::saveDataToDisk()
{
    if (m_saveRefused)
        return false;
    auto root = DictionaryObject::make({{QStringLiteral("mailboxes"), _mailboxes},
                                        {QStringLiteral("archives"), _archives},
                                        {QStringLiteral("files"), _files},
                                        {QStringLiteral("recents"), _recents}});
    QString error;
    if (!KeyedArchiver::archiveRootObject(root, pathForDataFile(), &error)) {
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
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

void PlinkettAppDelegate::toggleWindowAction(QObject *)
{
    if (!window)
        return;
    if (window->isVisible() && window->isActiveWindow()) {
        closeWindow();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void PlinkettAppDelegate::closeWindow(QObject *)
{
    if (!window || !window->isVisible())
        return;
    window->hide();
    for (QLineEdit *field : {clippingSearch, archiveSearch, recentSearch, documentSearch})
        if (field)
            field->clear();
}

void PlinkettAppDelegate::controlClick(QObject *sender)
{
    auto *bar = qobject_cast<QTabBar *>(sender);
    if (!bar)
        return;
    const int tag = bar->currentIndex();
    if (tag < 0 || tag > 3)
        return;
    m_defaults.set(QStringLiteral("selectedTabIndex"), tag);
    if (tag == 3 && m_defaults.boolean(QStringLiteral("prefsEnableFloating")))
        m_defaults.set(QStringLiteral("prefsAutoHide"), true);
}

// Clipboard ---------------------------------------------------------------------

void PlinkettAppDelegate::pollPB() {}

void PlinkettAppDelegate::insertItem(QObject *) {}

} // namespace vellumo
