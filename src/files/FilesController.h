#pragma once

#include "EntryInspector.h"

namespace vellumo {

// The file shelf's inspector: the selected entry's size stays its size text, and
// taking an entry off the shelf leaves the file alone.
class FilesController final : public EntryInspector {
public:
    FilesController(ListController *list, QTableView *tableView, EntryInspectorView *view, FilesPorts ports,
                    QObject *parent = nullptr)
        : EntryInspector(list, tableView, view, std::move(ports), shelfKind(), parent)
    {
    }
};

} // namespace vellumo
