#pragma once

#include "DNDArrayController.h"

namespace vellumo {

// The snippets of the selected group: reordered by dragging within the list, and
// dragged into other programs as the snippet's text.
class DNDArrayControllerItems final : public DNDArrayController {
    Q_OBJECT
public:
    static const QString MovedRowsType2;  // "MOVED_ROWS_TYPE2"
    // The very text of the groups list's copy type.
    static const QString CopiedRowsType2; // "COPIED_ROWS_TYPE"

    DNDArrayControllerItems(ListController *controller, QTableView *tableView, QObject *parent = nullptr);
};

} // namespace vellumo
