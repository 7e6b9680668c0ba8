#pragma once

#include "DNDArrayController.h"

namespace vellumo {

// The clipboard history: its entries are dragged into other programs as text,
// and nothing can be dropped on it.
class DNDArrayControllerClippings final : public DNDArrayController {
    Q_OBJECT
public:
    static const QString MovedRowsType3;  // "MOVED_ROWS_TYPE_3"
    static const QString CopiedRowsType3; // "COPIED_ROWS_TYPE_3"

    DNDArrayControllerClippings(ListController *controller, QTableView *tableView, QObject *parent = nullptr);
};

} // namespace vellumo
