/*
 * Configures the shared drag controller for a list that takes its own rows back to reorder them.
 */
#include "DNDArrayControllerItems.h"

namespace vellumo {

const QString DNDArrayControllerItems::MovedRowsType2 = QStringLiteral("MOVED_ROWS_TYPE2");
const QString DNDArrayControllerItems::CopiedRowsType2 = QStringLiteral("COPIED_ROWS_TYPE");

// The first true accepts own rows; the second offers their text.
DNDArrayControllerItems::DNDArrayControllerItems(ListController *controller, QTableView *tableView,
                                                 QObject *parent)
    : DNDArrayController(controller, tableView, Kind{MovedRowsType2, true, true}, parent)
{
}

} // namespace vellumo
