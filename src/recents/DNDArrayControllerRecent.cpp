/*
 * Maintains a list of recently used documents: fills it when empty, adds new ones as the desktop's
 * recent list changes, trims it to the length chosen in the settings, and lets entries be added by
 * hand, deleted or dragged out. Automatic additions share one path: setPendingPath() stores the
 * path in the defaults, then setProperties() reads it back, adds and fills an entry, sorts, and
 * drops the oldest if the list is too long. The two must therefore be called in that order.
 * addFile() skips both the pending path and the trimming.
 */
#include "DNDArrayControllerRecent.h"

#include "AlertPort.h"
#include "Clock.h"
#include "Defaults.h"
#include "JCRecentItemsParser.h"
#include "KeyedArchiver.h"
#include "ListController.h"
#include "ListTableModel.h"
#include "Localized.h"
#include "PanelPort.h"
#include "PropertyList.h"
#include "Record.h"
#include "RecentDocumentFiles.h"
#include "RecentListPort.h"
#include "TaggedRecord.h"
#include "UsedDocuments.h"

#include <QMimeData>
#include <QSet>
#include <QTableView>
#include <QUrl>
#include <QWidget>

namespace vellumo {

const QString DNDArrayControllerRecent::MovedRowsTypeRecent = QStringLiteral("MOVED_ROWS_TYPE_Recent");
const QString DNDArrayControllerRecent::CopiedRowsTypeRecent = QStringLiteral("COPIED_ROWS_TYPE_FILE");
// The closing bracket is part of the key; any other spelling would miss a path already stored.
const QString DNDArrayControllerRecent::PendingPathKey = QStringLiteral("theRecentPath]");
const QString DNDArrayControllerRecent::LengthTagKey = QStringLiteral("prefsSelectedRecentsTag");

namespace {

constexpr int recentDocumentsCategory = 4;
constexpr qsizetype seedingCount = 10;
constexpr qsizetype refreshCount = 10;
constexpr qsizetype refreshUnusedCount = 9;

// MOVED_ROWS_TYPE_Recent becomes "application/x-vellumo-MOVED_ROWS_TYPE_Recent". Writing and
// mimeTypes() both go through here, so the names agree.
QString mimeFormat(const QString &type) { return QStringLiteral("application/x-vellumo-") + type; }

// The last component without its last extension: "notes.tar.gz" is "notes.tar";
// a name that only starts with a dot (".profile") keeps it.
QString titleFor(QString path)
{
    // Trailing slashes go first, or a folder given as "/home/docs/" would have an empty title
    // instead of "docs". The size check keeps the root "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Without a slash lastIndexOf() gives -1, so the name starts at 0 and is the whole path.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString pathOf(const Value &entry) { return entry.valueForKeyPath(QStringLiteral("properties.path")).toText(); }

} // namespace

// Turns the tag of the length setting into a number of entries; a tag outside 1 to 5 gives the
// shortest list, 9.
int DNDArrayControllerRecent::listLength(qint64 tag)
{
    switch (tag) {
    case 1:
        return 24;
    case 2:
        return 49;
    case 3:
        return 99;
    case 4:
    case 5:
        return 999;
    default:
        return 9;
    }
}

DNDArrayControllerRecent::DNDArrayControllerRecent(ListController *controller, QTableView *tableView, QWidget *window,
                                                   Defaults &defaults, RecentTrackerPorts ports,
                                                   QString usedDocumentsPath, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_tableView(tableView)
    , m_window(window)
    , m_defaults(defaults)
    , m_ports(ports)
    , m_usedDocumentsPath(std::move(usedDocumentsPath))
{
    // One shot, started in awakeFromNib(), so seeding happens after a delay and not while the
    // window is being set up.
    m_seeding.setSingleShot(true);
    m_seeding.setInterval(seedingDelayMs);
    connect(&m_seeding, &QTimer::timeout, this, &DNDArrayControllerRecent::firstArray);
}

DNDArrayControllerRecent::~DNDArrayControllerRecent()
{
    // The model may outlive this object and must not keep a pointer to it. A delegate set by
    // someone else in the meantime is left in place.
    if (m_model && m_model->dragDelegate() == this)
        m_model->setDragDelegate(nullptr);
}

void DNDArrayControllerRecent::setSortDescriptors()
{
    // Newest first; nextDate() gives each addition a date that puts it at the top of this order.
    if (m_controller)
        m_controller->setSortDescriptors({{QStringLiteral("properties.date"), false}});
}

void DNDArrayControllerRecent::awakeFromNib()
{
    if (m_tableView) {
        m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Several entries may be selected: deleting files acts on the last one,
        // removing from the list on all.
        m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_tableView->setDragDropMode(QAbstractItemView::DragOnly);
        m_tableView->setDefaultDropAction(Qt::CopyAction);
        // Null when the table shows another kind of model; the list then still works, but this
        // object supplies no drag data.
        m_model = qobject_cast<ListTableModel *>(m_tableView->model());
        if (m_model)
            m_model->setDragDelegate(this);
    }
    setSortDescriptors();
    m_seeding.start();
    // A second call must not connect twice, or each change would be handled twice. Connecting
    // comes before observing starts, so that an early change is heard.
    connect(&m_ports.recentList, &RecentListPort::changed, this, &DNDArrayControllerRecent::recentDocumentsListChanged,
            Qt::UniqueConnection);
    m_ports.recentList.startObserving();
}

QString DNDArrayControllerRecent::pendingPath() const { return m_defaults.object(PendingPathKey).text(); }

void DNDArrayControllerRecent::setPendingPath(const QString &path) { m_defaults.set(PendingPathKey, path); }

// Reads the controller's whole content, not just the rows a search shows, so a hidden document
// still counts as listed.
QStringList DNDArrayControllerRecent::listedPaths() const
{
    QStringList paths;
    if (const ArrayRef content = m_controller ? m_controller->content() : ArrayRef())
        for (const Value &entry : *content)
            paths.append(pathOf(entry));
    return paths;
}

// Seeding ---------------------------------------------------------------------

void DNDArrayControllerRecent::firstArray()
{
    // A list that already has entries is left alone, and so is the file of used documents.
    if (!m_controller || (m_controller->content() && !m_controller->content()->isEmpty()))
        return;
    const QStringList paths = JCRecentItemsParser(m_ports.recentList).aliasesForType(recentDocumentsCategory);
    // Records what was seeded even if trimming drops it again, so that handleTimerDemo() does not
    // bring it back.
    QStringList taken;
    // Each pass trims as well: at length 9 the tenth path pushes out the entry with the oldest
    // date, leaving nine.
    for (const QString &path : paths.mid(0, seedingCount)) {
        setPendingPath(path);
        taken.append(path);
        setProperties();
    }
    UsedDocuments::write(m_usedDocumentsPath, taken);
}

void DNDArrayControllerRecent::recentDocumentsListChanged()
{
    if (!m_controller)
        return;
    const QList<RecentListItem> snapshot = m_ports.recentList.snapshot();
    // Clearing the desktop's recent list takes nothing out of ours.
    if (snapshot.isEmpty())
        return;
    // Only the newest: the others were there before, or came and went unseen.
    const QString path = JCRecentItemsParser::pathForUrl(snapshot.first().href);
    // A document already listed keeps its entry and its date; using it again does not move it up.
    if (path.isEmpty() || listedPaths().contains(path))
        return;
    setPendingPath(path);
    setProperties();
}

// Adding and trimming -----------------------------------------------------------

// Additions follow each other within a millisecond; each must still stand
// above the one before it, or the newest would sort below and be trimmed first.
QDateTime DNDArrayControllerRecent::nextDate() const
{
    // Starts from the clock and steps past any date at or after it. With entries at .000 and .001
    // and the clock at .000, the result is .002, in whichever order they are met. This also holds
    // after the clock has been set back.
    QDateTime date = now();
    if (const ArrayRef content = m_controller ? m_controller->content() : ArrayRef())
        for (const Value &entry : *content) {
            const QDateTime other = entry.valueForKeyPath(QStringLiteral("properties.date")).date();
            // Entries without a valid date take no part.
            if (other.isValid() && other >= date)
                date = other.addMSecs(1);
        }
    return date;
}

void DNDArrayControllerRecent::fill(const Value &entry, const QString &path)
{
    // A reference to the entry's own dictionary, so the values set below show up in the entry
    // already in the list.
    const DictionaryRef properties = Record::propertiesOf(entry);
    if (!properties)
        return;
    properties->set(QStringLiteral("path"), path);
    properties->set(QStringLiteral("keep"), QStringLiteral("0"));
    const DocumentDescription description = m_ports.documents.describe(path);
    // Here and below, a detail that could not be found is not set, so the entry keeps whatever
    // newObject() gave it.
    if (!description.kind.isEmpty())
        properties->set(QStringLiteral("kind"), description.kind);
    properties->set(QStringLiteral("title"), titleFor(path));
    // Tests whether a size is known, not whether it is zero: an empty file still gets its size.
    if (description.size)
        properties->set(QStringLiteral("size"), *description.size);
    if (description.created.isValid())
        properties->set(QStringLiteral("created"), description.created);
    if (description.modified.isValid())
        properties->set(QStringLiteral("modified"), description.modified);
    if (description.picture)
        properties->set(QStringLiteral("image"), description.picture);
    properties->set(QStringLiteral("date"), nextDate());
}

// Needs a controller; both callers check for one. The entry is sorted in before fill() gives it a
// date, so callers must rearrange again afterwards.
Value DNDArrayControllerRecent::addEntry(const QString &path)
{
    const Value entry = m_controller->newObject();
    m_controller->addObject(entry);
    m_controller->rearrangeObjects();
    fill(entry, path);
    return entry;
}

// Takes no path of its own but the pending one, and does not look for duplicates: callers check
// the list before they come here.
void DNDArrayControllerRecent::setProperties()
{
    const QString path = pendingPath();
    if (path.isEmpty() || !m_controller)
        return;
    addEntry(path);
    m_controller->rearrangeObjects();
    reduceRemember();
}

void DNDArrayControllerRecent::reduceRemember()
{
    if (!m_controller || !m_controller->content())
        return;
    const ArrayRef content = m_controller->content();
    // One entry at most goes per call, matching the one setProperties() just added. At length 9 a
    // tenth entry pushes one out; a list of 12, grown by hand, goes to 13 and back to 12.
    if (content->size() <= listLength(m_defaults.integer(LengthTagKey)))
        return;
    // The oldest of the whole list, not of what a search happens to show.
    const QString dateKey = QStringLiteral("properties.date");
    qsizetype oldest = 0;
    // The comparison is strict, so of several entries with the same oldest date the first in the
    // content goes.
    for (qsizetype i = 1; i < content->size(); ++i)
        if (Value::compare(content->at(i).valueForKeyPath(dateKey), content->at(oldest).valueForKeyPath(dateKey)) < 0)
            oldest = i;
    m_controller->removeObjects({content->at(oldest)});
}

void DNDArrayControllerRecent::addFile(QObject *)
{
    if (!m_controller)
        return;
    OpenPanelRequest request;
    request.title = localized(QT_TRANSLATE_NOOP("Localizable", "Choose a File or Folder"));
    request.allowFiles = true;
    request.allowFolders = true;
    request.parent = m_window;
    const QStringList chosen = m_ports.panels.open(request);
    // Nothing chosen means the panel was cancelled.
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    const Value entry = addEntry(path);
    // Tags are read only here, and only where the entry's object can hold them.
    if (const auto record = entry.objectAs<TaggedRecord>())
        record->setTags(ArrayObject::fromStrings(m_ports.documents.tags(path)));
    // Not trimmed: what the user adds by hand stays, even past the length.
    m_controller->rearrangeObjects();
    // The file panel may have left another window in front.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

// Deleting a file ---------------------------------------------------------------

void DNDArrayControllerRecent::remove(QObject *)
{
    const QList<Value> selected = m_controller ? m_controller->selectedObjects() : QList<Value>();
    if (selected.isEmpty()) {
        m_ports.alerts.beep();
        return;
    }
    const Value last = selected.last();
    // Path and entries are taken before the question is asked, so the answer applies to what was
    // selected then, even if the selection changes meanwhile.
    const DeleteTarget target{pathOf(last), selected};
    const QString title = last.valueForKeyPath(QStringLiteral("properties.title")).toText();
    // The title goes in after translation, which leaves translators free to place the "%@" where
    // their sentence needs it.
    const QString message =
        localized(QT_TRANSLATE_NOOP("Localizable", "Deleting this file is permanent and cannot be undone. Do you "
                                                   "really want to delete \"%@\"?"))
            .replace(QStringLiteral("%@"), title);
    // The answer is the button's position in this list: Delete is 0, the one value
    // deleteWarningSheetDidEnd() acts on. Reordering the buttons would turn Cancel into a
    // deletion.
    const int answer = m_ports.alerts.show(localized(QT_TRANSLATE_NOOP("Localizable", "Warning!")), message,
                                           {localized(QT_TRANSLATE_NOOP("Localizable", "Delete")),
                                            localized(QT_TRANSLATE_NOOP("Localizable", "Cancel"))},
                                           m_window, true);
    deleteWarningSheetDidEnd(answer, target);
}

void DNDArrayControllerRecent::deleteWarningSheetDidEnd(int returnCode, const DeleteTarget &target)
{
    if (returnCode != 0)
        return;
    // A refusal of the file system is not reported; the entries go all the same.
    if (!target.path.isEmpty() && m_ports.documents.exists(target.path))
        m_ports.documents.removeFromDisk(target.path);
    // Runs whether or not the file was still there, so entries for vanished files can be cleared
    // away too.
    if (m_controller)
        m_controller->removeObjects(target.entries);
}

// Refreshing ---------------------------------------------------------------------

void DNDArrayControllerRecent::handleTimer(QObject *)
{
    if (!m_controller)
        return;
    const QStringList paths =
        JCRecentItemsParser(m_ports.recentList).aliasesForType(recentDocumentsCategory).mid(0, refreshCount);
    if (!m_controller->content() || m_controller->content()->isEmpty()) {
        setProperties();
        return;
    }
    // Taken once, before anything is added. A path that trimming removes during the loop still
    // counts as listed and is not added straight back.
    const QStringList listed = listedPaths();
    QSet<QString> added;
    for (const QString &path : paths) {
        setPendingPath(path);
        // The second test catches a path that occurs twice in the recent list, which the earlier
        // snapshot cannot show.
        if (listed.contains(path) || added.contains(path))
            continue;
        added.insert(path);
        setProperties();
    }
}

// Unlike handleTimer(), this also passes over documents named in the used file, so an entry that
// was trimmed or removed stays away once it has been recorded there.
void DNDArrayControllerRecent::handleTimerDemo(QObject *)
{
    if (!m_controller)
        return;
    setSortDescriptors();
    const QStringList paths = JCRecentItemsParser(m_ports.recentList).aliasesForType(recentDocumentsCategory);
    // Empty when the file could not be read; then only the list itself decides what is new.
    std::optional<QStringList> used = UsedDocuments::read(m_usedDocumentsPath);
    if (!m_controller->content() || m_controller->content()->isEmpty()) {
        setProperties();
        return;
    }
    const QStringList listed = listedPaths();
    for (const QString &path : paths.mid(0, refreshUnusedCount)) {
        if (listed.contains(path) || (used && used->contains(path)))
            continue;
        setPendingPath(path);
        // Recorded at once, so a repeat of the same path later in this loop is skipped as well.
        if (used)
            used->append(path);
        setProperties();
    }
    // A list that could not be read is not replaced by one that forgot it.
    if (used)
        UsedDocuments::write(m_usedDocumentsPath, *used);
}

// Dragging out -------------------------------------------------------------------

bool DNDArrayControllerRecent::writeRows(const IndexSet &rows, QMimeData *pasteboard) const
{
    // The drag carries three forms: the row numbers, the archived entries as a binary property
    // list, and a file URL for other programs.
    pasteboard->setData(mimeFormat(MovedRowsTypeRecent),
                        KeyedArchiver::archivedData(Value(IndexSet::make(rows.indexes()))));
    auto records = ArrayObject::make();
    QString lastPath;
    if (m_controller)
        for (const qint64 row : rows.indexes()) {
            const Value entry = m_controller->objectAt(row);
            // A row with no entry behind it is left out of the records, though its number stays in
            // the index set above.
            if (entry.isNone())
                continue;
            records->append(KeyedArchiver::archivedData(entry));
            lastPath = pathOf(entry);
        }
    pasteboard->setData(mimeFormat(CopiedRowsTypeRecent), PropertyList::write(records, PropertyList::Format::Binary));
    // With several rows only the last one's file is offered as a URL; the records hold them all.
    if (!lastPath.isEmpty())
        pasteboard->setUrls({QUrl::fromLocalFile(lastPath)});
    return true;
}

// Other programs get a copy: a file manager must never move the user's
// document away because it was dragged out of a list.
Qt::DropActions DNDArrayControllerRecent::supportedDragActions() const { return Qt::CopyAction; }

// A drop would change nothing, so the table does not take one.
Qt::DropActions DNDArrayControllerRecent::supportedDropActions() const { return Qt::IgnoreAction; }

QStringList DNDArrayControllerRecent::mimeTypes() const
{
    // Must name the formats writeRows() stores; setUrls() is what fills "text/uri-list".
    return {mimeFormat(CopiedRowsTypeRecent), mimeFormat(MovedRowsTypeRecent), QStringLiteral("text/uri-list")};
}

QMimeData *DNDArrayControllerRecent::mimeData(const IndexSet &rows) const
{
    // Ownership passes to the caller.
    auto *data = new QMimeData;
    writeRows(rows, data);
    return data;
}

// Refuses every drop, in step with supportedDropActions() and the table's drag-only mode.
bool DNDArrayControllerRecent::canDropMimeData(const QMimeData *, Qt::DropAction, int) const { return false; }

bool DNDArrayControllerRecent::dropMimeData(const QMimeData *, Qt::DropAction, int) { return false; }

} // namespace vellumo
