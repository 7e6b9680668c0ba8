/*
 * Configures the shared drag controller for a list whose rows leave it as text and never come back
 * by a drop.
 */
#include "DNDArrayControllerClippings.h"

namespace vellumo {

const QString DNDArrayControllerClippings::MovedRowsType3 = QStringLiteral("MOVED_ROWS_TYPE_3");
const QString DNDArrayControllerClippings::CopiedRowsType3 = QStringLiteral("COPIED_ROWS_TYPE_3");

// False refuses even the list's own rows; true offers their text.
DNDArrayControllerClippings::DNDArrayControllerClippings(ListController *controller, QTableView *tableView,
                                                         QObject *parent)
    : DNDArrayController(controller, tableView, Kind{MovedRowsType3, false, true}, parent)
{
}

} // namespace vellumo
