/*
 * Keeps the shelf of files: entries come in through the open panel or a drop, are filled by the
 * EntryFiller, and leave by deletion or trimming. The table's model calls the delegate methods at
 * the end: mimeData() packs the dragged rows, while canDropMimeData() and dropMimeData() describe
 * incoming data with infoFor() and pass it to validateDrop() and acceptDrop(). m_ownDrag, set by
 * mimeData(), tells a move within the table from other drops. awakeFromNib() has to run after the
 * table got its model, since it registers this object there as drag delegate.
 */
#include "DNDArrayControllerFile.h"

#include "AlertPort.h"
#include "Defaults.h"
#include "EntryFiller.h"
#include "KeyedArchiver.h"
#include "ListController.h"
#include "ListTableModel.h"
#include "Localized.h"
#include "PanelPort.h"
#include "Picture.h"
#include "PropertyList.h"
#include "SizeText.h"
#include "TaggedRecord.h"
#include "WorkspacePort.h"
#include "ZoruRirirTableViewFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace vellumo {

const QString DNDArrayControllerFile::MovedRowsTypeFile = QStringLiteral("MOVED_ROWS_TYPE_FILE");
const QString DNDArrayControllerFile::CopiedRowsTypeFile = QStringLiteral("COPIED_ROWS_TYPE_FILE");
const QString DNDArrayControllerFile::UriListType = QStringLiteral("text/uri-list");

namespace {

const QString keepKey = QStringLiteral("keep");
const QString pathKey = QStringLiteral("path");

// A link whose target is gone is still something to delete.
bool somethingAt(const QString &path)
{
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code code;
    return !path.isEmpty()
           && std::filesystem::exists(std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), code));
}

} // namespace

// MOVED_ROWS_TYPE_FILE becomes application/x-vellumo-MOVED_ROWS_TYPE_FILE. Writers and readers of
// a drag both build the format here, so the two sides cannot drift apart.
QString DNDArrayControllerFile::mimeFormat(const QString &type) { return QStringLiteral("application/x-vellumo-") + type; }

// The initializers build on each other in the order the members are declared: m_ports first, then
// m_pictures from it, then m_filler from both. If the ports bring no pictures, thumbnails and
// workspace are dereferenced and must be set. Defaults is held by reference and has to outlive
// this object.
DNDArrayControllerFile::DNDArrayControllerFile(ListController *controller, QTableView *tableView, Defaults &defaults,
                                               FilesPorts ports, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_tableView(tableView)
    , m_defaults(defaults)
    , m_ports(std::move(ports))
    , m_pictures(m_ports.pictures ? m_ports.pictures
                                  : std::make_shared<EntryPictures>(*m_ports.thumbnails, *m_ports.workspace))
    , m_filler(m_pictures, m_ports.tags)
{
}

DNDArrayControllerFile::~DNDArrayControllerFile()
{
    // The model may live longer than this object, so it must not keep a dangling delegate. A
    // delegate that was set by someone else in the meantime stays.
    if (m_model && m_model->dragDelegate() == this)
        m_model->setDragDelegate(nullptr);
}

void DNDArrayControllerFile::awakeFromNib()
{
    if (!m_tableView)
        return;
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDropIndicatorShown(true);
    // Without overwrite mode a drop lands between rows, which gives acceptDrop() an insertion
    // position rather than a row to replace.
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setDefaultDropAction(Qt::CopyAction);
    // A table without a ListTableModel leaves m_model null, and then no delegate is registered.
    m_model = qobject_cast<ListTableModel *>(m_tableView->model());
    if (m_model)
        m_model->setDragDelegate(this);
}

// Adding ----------------------------------------------------------------------------

void DNDArrayControllerFile::addFile(QObject *)
{
    if (!m_controller || !m_ports.panels)
        return;
    OpenPanelRequest request;
    request.title = localized(QT_TRANSLATE_NOOP("Localizable", "Choose a File or Folder"));
    request.allowFiles = true;
    request.allowFolders = true;
    request.parent = m_window;
    const QStringList chosen = m_ports.panels->open(request);
    // An empty list means the panel was cancelled; nothing has been added to the shelf yet at this
    // point.
    if (chosen.isEmpty())
        return;
    // The entry joins the list before it is filled, so the list first shows it without a path.
    // noteObjectChanged() below is what makes the finished properties visible. Only the first
    // chosen path is used.
    const Value entry = m_controller->newObject();
    m_controller->addObject(entry);
    m_controller->rearrangeObjects();
    fillEntry(entry, chosen.first());
    m_controller->noteObjectChanged(entry);
    bringToFront();
    focusTags();
}

void DNDArrayControllerFile::fillEntry(const Value &entry, const QString &path)
{
    // The filler writes into the entry itself and returns the picture, which goes straight to the
    // inspector's well. A null picture leaves the well as it was.
    showPicture(m_filler.fill(entry, path));
}

void DNDArrayControllerFile::showPicture(const PictureRef &picture)
{
    if (m_fileImageView && picture)
        m_fileImageView->setPixmap(QPixmap::fromImage(picture->image()));
}

void DNDArrayControllerFile::focusTags()
{
    if (!m_tagsField)
        return;
    m_tagsField->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the user type tags at once, replacing what the field held.
    m_tagsField->selectAll();
}

void DNDArrayControllerFile::bringToFront()
{
    // A callback set by the program takes the place of raising the window; the two are not
    // combined.
    if (m_bringToFront)
        m_bringToFront();
    else if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

// Dragging --------------------------------------------------------------------------

bool DNDArrayControllerFile::writeRows(const IndexSet &rows, QMimeData *pasteboard) const
{
    // The same rows go out three ways: archived entries for copies, row numbers for a move within
    // the table, and URLs for other programs. An entry without a path is still archived but adds
    // no URL, so the lists can differ in length.
    auto archives = ArrayObject::make();
    QList<QUrl> urls;
    if (m_controller)
        for (const qint64 row : rows.indexes()) {
            const Value entry = m_controller->objectAt(row);
            archives->append(KeyedArchiver::archivedData(entry));
            const QString path = entry.valueForKeyPath(QStringLiteral("properties.path")).toText();
            if (!path.isEmpty())
                urls << QUrl::fromLocalFile(path);
        }
    pasteboard->setData(mimeFormat(CopiedRowsTypeFile), PropertyList::write(Value(archives), PropertyList::Format::Binary));
    // Row numbers only mean something while the list keeps its order, so movedRows() checks them
    // again at the drop.
    pasteboard->setData(mimeFormat(MovedRowsTypeFile), KeyedArchiver::archivedData(Value(IndexSet::make(rows.indexes()))));
    // File managers and mail programs take the files themselves.
    pasteboard->setUrls(urls);
    return true;
}

IndexSet DNDArrayControllerFile::movedRows(const QMimeData *data) const
{
    const QString format = mimeFormat(MovedRowsTypeFile);
    if (!data || !m_controller || !data->hasFormat(format))
        return {};
    const ReadResult read = KeyedUnarchiver::unarchive(data->data(format));
    const auto rows = read.ok() ? read.value.objectAs<IndexSet>() : nullptr;
    // Only the first and last index are compared with the list, which relies on the indexes being
    // in ascending order. One bad row rejects the whole set: with 5 entries, rows 1 and 5 give an
    // empty result, because 5 is past the last row, 4.
    if (!rows || rows->isEmpty() || rows->indexes().first() < 0 || rows->indexes().last() >= m_controller->count())
        return {};
    return *rows;
}

QList<Value> DNDArrayControllerFile::copiedEntries(const QMimeData *data)
{
    const QString format = mimeFormat(CopiedRowsTypeFile);
    if (!data || !data->hasFormat(format))
        return {};
    // The outer layer is a property list of data items, each of them an archive of its own. An
    // item that fails to decode is skipped without losing the others.
    const ReadResult list = PropertyList::read(data->data(format));
    const ArrayRef items = list.ok() ? list.value.array() : nullptr;
    QList<Value> entries;
    if (!items)
        return entries;
    for (const Value &item : *items) {
        if (item.type() != Value::Type::Data)
            continue;
        const ReadResult read = KeyedUnarchiver::unarchive(item.data());
        const auto record = read.ok() ? read.value.objectAs<TaggedRecord>() : nullptr;
        const bool entryKind = record && (record->className() == u"File" || record->className() == u"Recent");
        // An entry without properties is dropped here, since the rest of the shelf reads
        // everything through them.
        if (entryKind && record->properties())
            entries << read.value;
    }
    return entries;
}

QString DNDArrayControllerFile::droppedPath(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Several files dragged at once put the first on the shelf.
    const QUrl url = urls.isEmpty() ? QUrl() : urls.first();
    // A web link names no file to describe, so it is not taken.
    if (!url.isLocalFile())
        return {};
    // exists() follows links, so the isSymLink() test is what lets in a link whose target is gone.
    // cleanPath() also drops a trailing slash, as folder URLs often carry one.
    const QString path = QDir::cleanPath(url.toLocalFile());
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? path : QString();
}

FileDragInfo DNDArrayControllerFile::infoFor(const QMimeData *data) const
{
    FileDragInfo info;
    info.data = data;
    // The check for null matters: once Qt has deleted the last drag's data, m_ownDrag is null too,
    // and null data would otherwise count as our own.
    info.fromOwnTable = data && data == m_ownDrag;
    const auto *table = qobject_cast<ZoruRirirTableViewFiles *>(m_tableView.data());
    // The shelf's own table class reports the modifiers of the drop itself; with another table,
    // the application's current keyboard state stands in.
    const Qt::KeyboardModifiers modifiers = table ? table->dropModifiers() : QGuiApplication::keyboardModifiers();
    info.optionHeld = modifiers & Qt::AltModifier;
    return info;
}

Qt::DropAction DNDArrayControllerFile::validateDrop(const FileDragInfo &info, int) const
{
    if (!info.data)
        return Qt::IgnoreAction;
    // Own rows without Alt are a move, and only if their numbers still fit the list. With Alt held
    // they fall through to the copy test, which they pass because writeRows() added the copy type.
    if (info.fromOwnTable && !info.optionHeld)
        return movedRows(info.data).isEmpty() ? Qt::IgnoreAction : Qt::MoveAction;
    // This looks at the offered formats only. acceptDrop() decodes the content and can still
    // return false.
    if (info.data->hasFormat(mimeFormat(CopiedRowsTypeFile)) || info.data->hasUrls())
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool DNDArrayControllerFile::acceptDrop(const FileDragInfo &info, int row)
{
    if (!m_controller || !info.data)
        return false;
    ListController &shelf = *m_controller;
    // Any row becomes a valid insertion position: with 5 entries, -1 turns into 0 and 9 into 5,
    // which is behind the last entry.
    row = std::clamp<int>(row, 0, int(shelf.count()));
    if (info.fromOwnTable && !info.optionHeld) {
        const IndexSet rows = movedRows(info.data);
        if (rows.isEmpty())
            return false;
        moveObjectsInArrangedObjectsFromIndexes(rows, row);
        return true;
    }
    // Copies keep every property, the keep mark too; they are not filled again
    // and nothing is trimmed for them.
    if (const QList<Value> copies = copiedEntries(info.data); !copies.isEmpty()) {
        // Each copy goes one row below the one before, so copies dropped at row 2 go to 2, 3 and 4
        // in their dragged order. The list is then asked where each landed, so that the selection
        // covers the inserted entries.
        IndexSet inserted;
        for (qsizetype k = 0; k < copies.size(); ++k) {
            shelf.insertObject(copies.at(k), row + k);
            inserted.add(shelf.arrangedIndexOf(copies.at(k)));
        }
        shelf.setSelectionIndexes(inserted);
        return true;
    }
    // Reached only when the copy type held no usable entry. Our own drags carry URLs as well, so
    // looking at these first would turn a copied entry into a freshly filled one.
    const QString path = droppedPath(info.data);
    if (path.isEmpty())
        return false;
    const Value entry = shelf.newObject();
    shelf.insertObject(entry, row);
    fillEntry(entry, path);
    bringToFront();
    // The list is rearranged after the fill, when the entry has its properties, and trimming comes
    // last so that the new entry counts towards the limit.
    shelf.rearrangeObjects();
    shelf.noteObjectChanged(entry);
    focusTags();
    reduceRemember();
    return true;
}

IndexSet DNDArrayControllerFile::moveObjectsInArrangedObjectsFromIndexes(const IndexSet &indexes, qsizetype insertionIndex)
{
    return m_controller ? m_controller->moveArrangedObjects(indexes, insertionIndex) : IndexSet();
}

// Deleting --------------------------------------------------------------------------

void DNDArrayControllerFile::remove(QObject *)
{
    if (!m_ports.alerts)
        return;
    const Value entry = m_controller ? m_controller->selectedObject() : Value();
    // The selection is read once, before the question. Without an entry there is only a beep and
    // no sheet.
    if (entry.isNone()) {
        m_ports.alerts->beep();
        return;
    }
    const QString title = entry.valueForKeyPath(QStringLiteral("properties.title")).toText();
    Alert sheet;
    sheet.title = localized(QT_TRANSLATE_NOOP("Localizable", "Warning!"));
    sheet.message = localized(QT_TRANSLATE_NOOP(
                                  "Localizable",
                                  "Deleting this file is permanent and cannot be undone. Do you really want to delete \"%@\"?"))
                        .replace(QStringLiteral("%@"), title);
    // The position in this list is the answer: Delete is 0, the value deleteWarningSheetDidEnd()
    // acts on, and Cancel is 1.
    sheet.buttons = {localized(QT_TRANSLATE_NOOP("Localizable", "Delete")),
                     localized(QT_TRANSLATE_NOOP("Localizable", "Cancel"))};
    sheet.parent = m_window;
    sheet.asSheet = true;
    // The entry asked about is the one deleted, whatever is selected by the time
    // the answer comes.
    deleteWarningSheetDidEnd(m_ports.alerts->show(sheet), entry);
}

void DNDArrayControllerFile::deleteWarningSheetDidEnd(int returnCode, const Value &entry)
{
    if (returnCode != 0 || !m_controller || entry.isNone())
        return;
    const QString path = entry.valueForKeyPath(QStringLiteral("properties.path")).toText();
    QString error;
    // A path with nothing behind it skips the disk and the entry is just taken off the shelf. If
    // the disk refuses, the return below comes before removeObjects(), so entry and file stay
    // together.
    if (somethingAt(path) && !m_ports.workspace->removePermanently(path, &error)) {
        // What could not be deleted stays on the shelf, so the user still finds it.
        m_ports.alerts->show(localized(QT_TRANSLATE_NOOP("Localizable", "The file could not be deleted")),
                             QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error), {}, m_window);
        return;
    }
    m_controller->removeObjects({entry});
}

// Size text and trimming ------------------------------------------------------------

QString DNDArrayControllerFile::stringForIntegerValue(quint64 bytes) { return SizeText::forByteCount(bytes); }

QString DNDArrayControllerFile::stringForObjectValue(const Value &value)
{
    // Negative values are raised to 0 before the unsigned conversion, which would turn -1 into
    // 18446744073709551615.
    return SizeText::forByteCount(quint64(std::max<qint64>(value.toInteger(), 0)));
}

qsizetype DNDArrayControllerFile::limitForSetting(qint64 setting)
{
    switch (setting) {
    case 1:
        return 25;
    case 2:
        return 50;
    case 3:
        return 100;
    case 4:
    case 5:
        return 1000;
    // Unlisted values, 0 included, give the shortest shelf.
    default:
        return 10;
    }
}

qsizetype DNDArrayControllerFile::limit() const
{
    return limitForSetting(m_defaults.integer(QStringLiteral("prefsSelectedFilesTag")));
}

void DNDArrayControllerFile::reduceRemember()
{
    if (!m_controller)
        return;
    ListController &shelf = *m_controller;
    const qsizetype length = limit();
    // Past this check the list holds at least length entries, so the positions read below exist.
    if (shelf.count() < length)
        return;
    const auto keepAt = [&shelf](qsizetype position) {
        return shelf.objectAt(position).valueForKeyPath(QStringLiteral("properties.keep")).toText();
    };
    qInfo("keep: %s", qPrintable(keepAt(length - 1)));
    // Looks at up to five positions from the limit upwards and removes the first entry marked "0",
    // the text EntryFiller writes for an unkept one. With a limit of 10 these are positions 9 down
    // to 5; if 9 and 8 are kept and 7 is not, 7 goes.
    for (qsizetype position = length - 1; position >= std::max<qsizetype>(length - 5, 0); --position)
        if (keepAt(position) == u"0") {
            shelf.removeObjectAtArrangedIndex(position);
            return;
        }
    if (!m_ports.alerts)
        return;
    const int answer = m_ports.alerts->show(
        localized(QT_TRANSLATE_NOOP("Localizable", "Limit exceeded!")),
        localized(QT_TRANSLATE_NOOP("Localizable",
                                    "You've exceeded the limit for stored files and too many files are marked as "
                                    "unremovable. You should remove some files by hand or mark them as removable. "
                                    "You are also free to immediately remove the oldest file from list now.")),
        {localized(QT_TRANSLATE_NOOP("Localizable", "Cancel")), localized(QT_TRANSLATE_NOOP("Localizable", "Remove"))},
        m_window);
    // Button 1 is Remove. It takes the entry at the limit although that one is marked to keep;
    // after any other answer the shelf stays as long as it is.
    if (answer == 1)
        shelf.removeObjectAtArrangedIndex(length - 1);
}

// The table's model --------------------------------------------------------------------

Qt::DropActions DNDArrayControllerFile::supportedDragActions() const { return Qt::CopyAction; }

// A move is accepted for reordering but not offered by supportedDragActions(). Qt's item views
// remove the source rows themselves when a drag ends as a move, while here moveArrangedObjects()
// does the reordering.
Qt::DropActions DNDArrayControllerFile::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

QStringList DNDArrayControllerFile::mimeTypes() const
{
    return {mimeFormat(CopiedRowsTypeFile), mimeFormat(MovedRowsTypeFile), UriListType};
}

QMimeData *DNDArrayControllerFile::mimeData(const IndexSet &rows) const
{
    auto *data = new QMimeData;
    writeRows(rows, data);
    // Remembered so that infoFor() can recognise this drag by its address when it comes back as a
    // drop.
    m_ownDrag = data;
    return data;
}

bool DNDArrayControllerFile::canDropMimeData(const QMimeData *data, Qt::DropAction, int row) const
{
    return validateDrop(infoFor(data), row) != Qt::IgnoreAction;
}

bool DNDArrayControllerFile::dropMimeData(const QMimeData *data, Qt::DropAction, int row)
{
    // The drop action is ignored here and in canDropMimeData(). The kind of drop follows from the
    // data and the modifiers, which are read afresh, so pressing or releasing Alt during the drag
    // takes effect.
    return acceptDrop(infoFor(data), row);
}

} // namespace vellumo
