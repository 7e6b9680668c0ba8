/*
 * Presents a controller's arranged objects as a table, one row per object, without keeping rows of
 * its own. The controller's paired signals are turned into the begin and end calls that Qt demands
 * around a change of rows. A cell is read by following its column's key path, then through the
 * column's display function if it has one, and otherwise by a standard form for the value's type.
 * Edits are written into the object's dictionary, sorting is handed to the controller, and drag
 * and drop questions go to the drag delegate.
 */
#include "ListTableModel.h"

#include "ListController.h"
#include "IndexSet.h"
#include "ListDragDelegate.h"
#include "Picture.h"

#include <QDateTime>

namespace vellumo {

namespace {

// Enough for the list icons and a screenful of thumbnails, in kilobytes.
constexpr int pixmapCacheKilobytes = 8 * 1024;

// The old value decides first, then the type the editor delivered: whole numbers are widened to 64
// bits, and types not listed are stored as text.
Value fromVariant(const QVariant &variant, const Value &old)
{
    // A property stored as text stays text ("keep" "0", "syntax" "1").
    if (old.isText())
        return Value(variant.toString());
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Value(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QDateTime:
        return Value(variant.toDateTime());
    default:
        return Value(variant.toString());
    }
}

} // namespace

ListTableModel::ListTableModel(ListController *controller, QList<ListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
    , m_columns(std::move(columns))
    , m_pixmaps(pixmapCacheKilobytes)
{
    if (!controller)
        return;
    // The controller emits these signals right before and after it changes its list, so the begin
    // calls still see the old row count and the end calls the new one. The connected calls must
    // stay paired and in that order, or views and selection models lose track of their rows.
    connect(controller, &ListController::arrangementAboutToBeReset, this, [this] { beginResetModel(); });
    connect(controller, &ListController::arrangementReset, this, [this] { endResetModel(); });
    connect(controller, &ListController::objectsAboutToBeInserted, this,
            [this](qsizetype first, qsizetype last) { beginInsertRows({}, int(first), int(last)); });
    connect(controller, &ListController::objectsInserted, this, [this] { endInsertRows(); });
    connect(controller, &ListController::objectsAboutToBeRemoved, this,
            [this](qsizetype first, qsizetype last) { beginRemoveRows({}, int(first), int(last)); });
    connect(controller, &ListController::objectsRemoved, this, [this] { endRemoveRows(); });
    // The whole row is announced, since several columns can depend on the changed object. Without
    // columns there is no valid index to name.
    connect(controller, &ListController::objectChanged, this, [this](qsizetype row) {
        if (!m_columns.isEmpty())
            emit dataChanged(index(int(row), 0), index(int(row), int(m_columns.size()) - 1));
    });
    // The reset makes views ask for the row count again, which is 0 without a controller.
    connect(controller, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

ListTableModel::~ListTableModel() = default;

Value ListTableModel::objectAtRow(int row) const { return m_controller ? m_controller->objectAt(row) : Value(); }

Value ListTableModel::objectAt(const QModelIndex &index) const
{
    // An index of another model, such as a proxy on top of this one, gives an empty value instead
    // of a wrong row.
    return index.isValid() && index.model() == this ? objectAtRow(index.row()) : Value();
}

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent answers 0.
    return parent.isValid() || !m_controller ? 0 : int(m_controller->count());
}

int ListTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// Numbers, booleans and dates are passed on in their own types, so that the view's delegate can
// format and edit them. An array becomes one text such as "a, b"; pictures and other kinds give
// nothing here.
QVariant ListTableModel::presentation(const Value &value, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (value.type()) {
    case Value::Type::Text:
        return value.text();
    case Value::Type::Integer:
        return value.toInteger();
    case Value::Type::Real:
        return value.toReal();
    case Value::Type::Boolean:
        return value.toBool();
    case Value::Type::Date:
        return value.date();
    case Value::Type::Array:
        return value.array()->toStringList().join(QStringLiteral(", "));
    default:
        return {};
    }
}

QVariant ListTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const ListColumn &column = m_columns.at(index.column());
    const Value object = objectAtRow(index.row());
    // An empty key path makes the object itself the value, for columns that show it as a whole.
    const Value value = column.keyPath.isEmpty() ? object : object.valueForKeyPath(column.keyPath);
    // The display function is asked for each role and can leave any of them to the standard form
    // by returning an invalid QVariant.
    if (column.display) {
        QVariant shown = column.display(value, object, role);
        if (shown.isValid())
            return shown;
    }
    if (role == Qt::DecorationRole) {
        if (const PictureRef picture = value.picture())
            return pixmapFor(picture);
        return {};
    }
    return presentation(value, role);
}

QPixmap ListTableModel::pixmapFor(const PictureRef &picture) const
{
    // The cache goes by address, and a new picture can be created where a deleted one was. The
    // weak reference is therefore compared too, and a stale entry is drawn again and replaced.
    if (CachedPixmap *cached = m_pixmaps.object(picture.get()))
        if (cached->picture.lock() == picture)
            return cached->pixmap;
    QPixmap pixmap = QPixmap::fromImage(picture->image());
    // The cost is the size in kilobytes: 256 by 256 pixels at 32 bits are 256 * 256 * 4 / 1024 =
    // 256, so 32 of them fill the limit of 8192. Tiny pixmaps that round down to 0 count as 1, so
    // that they use up the limit too.
    const qint64 kilobytes = qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth() / 8) / 1024;
    m_pixmaps.insert(picture.get(), new CachedPixmap{picture, pixmap}, qMax<qint64>(1, kilobytes));
    return pixmap;
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).header;
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    const bool drops = m_dragDelegate && m_dragDelegate->supportedDropActions() != Qt::IgnoreAction;
    // The invalid index stands for the table's own area, the parent of the rows. Drops between
    // rows are addressed to it, so it has to accept them.
    if (!index.isValid())
        return drops ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (!checkIndex(index))
        return Qt::NoItemFlags;
    // Rows themselves take no drops, so the view offers only the gaps between them.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_columns.at(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    if (m_dragDelegate && m_dragDelegate->supportedDragActions() != Qt::IgnoreAction)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

bool ListTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index))
        return false;
    const ListColumn &column = m_columns.at(index.column());
    if (!column.editable || column.keyPath.isEmpty())
        return false;
    const Value object = objectAtRow(index.row());
    // The path is split at its last dot: "properties.date" gives the key "date" in the dictionary
    // found under "properties". Without a dot, lastIndexOf returns -1, so mid(0) is the whole path
    // and the object's own dictionary is used.
    const qsizetype dot = column.keyPath.lastIndexOf(u'.');
    const QString key = column.keyPath.mid(dot + 1);
    const DictionaryRef container =
        dot < 0 ? object.dictionary() : object.valueForKeyPath(column.keyPath.left(dot)).dictionary();
    if (!container)
        return false;
    // The old value is passed along so that its kind can be kept. Nothing here sorts again, so the
    // edited row stays where it is.
    container->set(key, fromVariant(value, container->value(key)));
    // Other columns may show the same property in another form.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

void ListTableModel::sort(int column, Qt::SortOrder order)
{
    // Columns without a key path have nothing to sort by, and a column of -1 means no sorting;
    // both leave the current order. Otherwise the single new descriptor replaces all earlier ones.
    if (!m_controller || column < 0 || column >= m_columns.size() || m_columns.at(column).keyPath.isEmpty())
        return;
    m_controller->setSortDescriptors({{m_columns.at(column).keyPath, order == Qt::AscendingOrder}});
}

Qt::DropActions ListTableModel::supportedDragActions() const
{
    return m_dragDelegate ? m_dragDelegate->supportedDragActions() : Qt::DropActions(Qt::IgnoreAction);
}

Qt::DropActions ListTableModel::supportedDropActions() const
{
    return m_dragDelegate ? m_dragDelegate->supportedDropActions() : Qt::DropActions(Qt::IgnoreAction);
}

QStringList ListTableModel::mimeTypes() const { return m_dragDelegate ? m_dragDelegate->mimeTypes() : QStringList(); }

QMimeData *ListTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_dragDelegate)
        return nullptr;
    // A selected row arrives as one index per column; the set reduces them to one entry per row.
    IndexSet rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.model() == this)
            rows.add(index.row());
    return rows.isEmpty() ? nullptr : m_dragDelegate->mimeData(rows);
}

// Turns Qt's drop position into a gap from 0 to the row count. With 5 rows, a drop on row 2 lands
// above it, a drop in gap 3 stays 3, and -1, which Qt passes for the empty area, becomes 5.
int ListTableModel::dropRow(int row, const QModelIndex &parent) const
{
    if (parent.isValid())
        return parent.row();
    return row < 0 || row > rowCount() ? rowCount() : row;
}

bool ListTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                     const QModelIndex &parent) const
{
    // Uses the same dropRow as dropMimeData, so the delegate is asked about the very gap the drop
    // will use. The column plays no part.
    return m_dragDelegate && data && m_dragDelegate->canDropMimeData(data, action, dropRow(row, parent));
}

bool ListTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                  const QModelIndex &parent)
{
    if (!m_dragDelegate || !data || action == Qt::IgnoreAction)
        return false;
    return m_dragDelegate->dropMimeData(data, action, dropRow(row, parent));
}

} // namespace vellumo
