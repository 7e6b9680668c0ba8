#include "DNDArrayController.h"

#include "KeyedArchiver.h"
#include "ListController.h"
#include "ListTableModel.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTableView>

#include <algorithm>

namespace vellumo {

const QString DNDArrayController::MovedRowsType = QStringLiteral("MOVED_ROWS_TYPE");
const QString DNDArrayController::CopiedRowsType = QStringLiteral("COPIED_ROWS_TYPE");

QString DNDArrayController::mimeFormat(const QString &type) { return QStringLiteral("application/x-vellumo-") + type; }

DNDArrayController::DNDArrayController(ListController *controller, QTableView *tableView, QObject *parent)
    : DNDArrayController(controller, tableView, Kind{MovedRowsType}, parent)
{
}

DNDArrayController::DNDArrayController(ListController *controller, QTableView *tableView, Kind kind, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_tableView(tableView)
    , m_movedType(std::move(kind.movedType))
    , m_acceptsMoves(kind.acceptsMoves)
    , m_offersText(kind.offersText)
{
}

DNDArrayController::~DNDArrayController()
{
    if (m_model && m_model->dragDelegate() == this)
        m_model->setDragDelegate(nullptr);
}

void DNDArrayController::awakeFromNib()
{
    if (!m_tableView)
        return;
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setDragDropMode(m_acceptsMoves ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    m_tableView->setDropIndicatorShown(m_acceptsMoves);
    // A table's default would treat a moved row as a cell to overwrite and clear
    // the row it came from once the drop is done.
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setDefaultDropAction(m_acceptsMoves ? Qt::MoveAction : Qt::CopyAction);
    m_tableView->viewport()->installEventFilter(this);
    m_model = qobject_cast<ListTableModel *>(m_tableView->model());
    if (m_model)
        m_model->setDragDelegate(this);
}

// The modifiers held during a drag reach the model only through the view's events.
bool DNDArrayController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        m_dropModifiers = static_cast<QDropEvent *>(event)->modifiers();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool DNDArrayController::writeRows(const IndexSet &rows, QMimeData *pasteboard) const
{
    pasteboard->setData(mimeFormat(m_movedType), KeyedArchiver::archivedData(Value(IndexSet::make(rows.indexes()))));
    if (m_offersText)
        pasteboard->setText(textFor(rows));
    return true;
}

// The entries' own "body", whole: the detail view shows only the beginning of a
// long clipping, and a drag need not start from the row it shows.
QString DNDArrayController::textFor(const IndexSet &rows) const
{
    QStringList bodies;
    if (m_controller)
        for (const qint64 row : rows.indexes())
            bodies << m_controller->objectAt(row).valueForKeyPath(QStringLiteral("properties.body")).toText();
    return bodies.join(QLatin1Char('\n'));
}

IndexSet DNDArrayController::movedRows(const QMimeData *data) const
{
    if (!data || !m_controller)
        return {};
    const QString format = mimeFormat(m_movedType);
    if (!data->hasFormat(format))
        return {};
    const ReadResult read = KeyedUnarchiver::unarchive(data->data(format));
    const auto rows = read.ok() ? read.value.objectAs<IndexSet>() : nullptr;
    if (!rows || rows->isEmpty())
        return {};
    const qsizetype count = m_controller->count();
    const auto &indexes = rows->indexes();
    if (indexes.first() < 0 || indexes.last() >= count)
        return {};
    return *rows;
}

DragInfo DNDArrayController::infoFor(const QMimeData *data, Qt::DropAction action) const
{
    DragInfo info;
    info.data = data;
    info.fromOwnTable = data && data == m_ownDrag;
    // Qt turns Ctrl (copy) and Alt (link) into another action than a plain move.
    info.optionHeld = (m_dropModifiers & Qt::AltModifier) || action != Qt::MoveAction;
    return info;
}

Qt::DropAction DNDArrayController::validateDrop(const DragInfo &info, int) const
{
    if (!m_acceptsMoves)
        return Qt::IgnoreAction;
    if (info.fromOwnTable && !info.optionHeld)
        return movedRows(info.data).isEmpty() ? Qt::IgnoreAction : Qt::MoveAction;
    // A copy would need records under the copy type, which no list of the library
    // writes (and the snippets list's copy type is the groups list's), and a
    // dropped link makes no group or snippet: neither is offered.
    return Qt::IgnoreAction;
}

bool DNDArrayController::acceptDrop(const DragInfo &info, int row)
{
    if (validateDrop(info, row) != Qt::MoveAction)
        return false;
    const IndexSet rows = movedRows(info.data);
    moveObjectsInArrangedObjectsFromIndexes(rows, std::max(row, 0));
    return true;
}

IndexSet DNDArrayController::moveObjectsInArrangedObjectsFromIndexes(const IndexSet &indexes, qsizetype insertionIndex)
{
    return m_controller ? m_controller->moveArrangedObjects(indexes, insertionIndex) : IndexSet();
}

void DNDArrayController::remove(QObject *) {}

Qt::DropActions DNDArrayController::supportedDragActions() const
{
    // Inside the program the list moves its rows; other programs are offered
    // copy, move and link alike (they receive text, or nothing they know).
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions DNDArrayController::supportedDropActions() const
{
    return m_acceptsMoves ? Qt::MoveAction | Qt::CopyAction : Qt::DropActions();
}

QStringList DNDArrayController::mimeTypes() const
{
    if (!m_acceptsMoves)
        return {};
    return {mimeFormat(m_movedType)};
}

QMimeData *DNDArrayController::mimeData(const IndexSet &rows) const
{
    auto *data = new QMimeData;
    writeRows(rows, data);
    m_ownDrag = data;
    return data;
}

bool DNDArrayController::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row) const
{
    return validateDrop(infoFor(data, action), row) == Qt::MoveAction;
}

bool DNDArrayController::dropMimeData(const QMimeData *data, Qt::DropAction action, int row)
{
    return acceptDrop(infoFor(data, action), row);
}

} // namespace vellumo
