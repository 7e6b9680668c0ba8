/*
 * Adapts a table view's drag and drop for the shelf. Outgoing drags are built from the draggable
 * part of the selection and offer copying alone. Incoming events pass through the base view, with
 * the held keys noted beforehand and drops from outside turned into copies.
 */
#include "ZoruRirirTableViewFiles.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace vellumo {

ZoruRirirTableViewFiles::ZoruRirirTableViewFiles(QWidget *parent)
    : QTableView(parent)
{
}

Qt::DropActions ZoruRirirTableViewFiles::draggingSourceOperationMask(bool local) const
{
    return local ? Qt::CopyAction | Qt::MoveAction | Qt::LinkAction : Qt::CopyAction;
}

void ZoruRirirTableViewFiles::startDrag(Qt::DropActions)
{
    QModelIndexList indexes;
    for (const QModelIndex &index : selectedIndexes())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes << index;
    if (indexes.isEmpty())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // The first selected cell may lie in any column, so the picture is taken from column 1 of its
    // row.
    const QVariant icon = indexes.first().siblingAtColumn(1).data(Qt::DecorationRole);
    if (icon.canConvert<QPixmap>())
        drag->setPixmap(icon.value<QPixmap>());
    // The rows never leave the table by the drag itself: a move inside the
    // table is done by the drop.
    drag->exec(draggingSourceOperationMask(false), Qt::CopyAction);
}

void ZoruRirirTableViewFiles::takeAsCopy(QDropEvent *event)
{
    // source() is null when the drag began in another program; drags from this program keep their
    // action.
    if (!event->source() && (event->possibleActions() & Qt::CopyAction))
        event->setDropAction(Qt::CopyAction);
}

void ZoruRirirTableViewFiles::dragEnterEvent(QDragEnterEvent *event)
{
    m_dropModifiers = event->modifiers();
    QTableView::dragEnterEvent(event);
    if (event->isAccepted())
        takeAsCopy(event);
}

void ZoruRirirTableViewFiles::dragMoveEvent(QDragMoveEvent *event)
{
    m_dropModifiers = event->modifiers();
    QTableView::dragMoveEvent(event);
    if (event->isAccepted())
        takeAsCopy(event);
}

void ZoruRirirTableViewFiles::dropEvent(QDropEvent *event)
{
    // The keys are stored before the base handler runs, so code called during the drop already
    // sees them.
    m_dropModifiers = event->modifiers();
    takeAsCopy(event);
    // The base handler may accept the sender's proposed action, so copying is set before it and
    // again after.
    QTableView::dropEvent(event);
    if (event->isAccepted())
        takeAsCopy(event);
}

} // namespace vellumo
