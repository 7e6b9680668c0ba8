/*
 * Passes selections between a list controller and a view's selection model. Signals from either
 * side lead to one of two methods, one writing to the view and one to the controller. The shared
 * m_updating flag stops the view's own signals from being taken for user input while it is being
 * written to, and nothing is passed on during a rearrangement.
 */
#include "ListSelectionSync.h"

#include "ListController.h"

#include <QItemSelectionModel>

namespace vellumo {

ListSelectionSync::ListSelectionSync(ListController *controller, QItemSelectionModel *selectionModel, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_selectionModel(selectionModel)
{
    if (!controller || !selectionModel)
        return;
    // arrangementChanged is needed as well: a model reset clears the view's selection, while the
    // controller emits no selectionChanged if its indexes and objects stayed the same.
    connect(controller, &ListController::selectionChanged, this, &ListSelectionSync::showControllerSelection);
    connect(controller, &ListController::arrangementChanged, this, &ListSelectionSync::showControllerSelection);
    connect(selectionModel, &QItemSelectionModel::selectionChanged, this, &ListSelectionSync::takeViewSelection);
    // A model set later under the selection model starts without a selection.
    connect(selectionModel, &QItemSelectionModel::modelChanged, this, &ListSelectionSync::showControllerSelection);
    showControllerSelection();
}

void ListSelectionSync::showControllerSelection()
{
    if (!m_controller || !m_selectionModel || m_controller->isChangingArrangement() || m_updating)
        return;
    const QAbstractItemModel *model = m_selectionModel->model();
    if (!model)
        return;
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    QItemSelection selection;
    int first = -1;
    if (columns > 0) {
        for (const auto &[location, length] : m_controller->selectionIndexes().ranges()) {
            const int top = int(location);
            // Cut to the rows the model has: a range at 8 with length 5 in a model of 10 rows ends
            // at row 9.
            const int bottom = int(qMin<qint64>(location + length, rows)) - 1;
            if (top >= rows || bottom < top)
                continue;
            selection.select(model->index(top, 0), model->index(bottom, columns - 1));
            if (first < 0)
                first = top;
        }
    }
    // select emits selectionChanged at once, which would otherwise come back through
    // takeViewSelection.
    m_updating = true;
    m_selectionModel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without touching the selection. The column is kept, or 0 if
    // there was no current index.
    if (first >= 0 && m_selectionModel->currentIndex().row() != first)
        m_selectionModel->setCurrentIndex(model->index(first, qMax(0, m_selectionModel->currentIndex().column())),
                                          QItemSelectionModel::NoUpdate);
    m_updating = false;
}

void ListSelectionSync::takeViewSelection()
{
    if (m_updating || !m_controller || !m_selectionModel || m_controller->isChangingArrangement())
        return;
    // The selected cells of one row collapse into a single entry.
    IndexSet rows;
    const QModelIndexList indexes = m_selectionModel->selectedIndexes();
    for (const QModelIndex &index : indexes)
        rows.add(index.row());
    m_controller->setSelectionIndexes(rows);
    // The controller may keep what it had (it refuses an empty selection while
    // it has objects); the view then shows that again.
    if (!(m_controller->selectionIndexes() == rows))
        showControllerSelection();
}

} // namespace vellumo
