#pragma once

#include "IndexSet.h"

#include <QStringList>
#include <Qt>

class QMimeData;

namespace vellumo {

// What a list that takes part in drag and drop decides for its table. A
// ListTableModel given one asks it everything about drags and drops; without one
// the table neither starts drags nor accepts drops.
class ListDragDelegate {
public:
    virtual ~ListDragDelegate() = default;

    virtual Qt::DropActions supportedDragActions() const = 0;
    // None: nothing can be dropped on the list.
    virtual Qt::DropActions supportedDropActions() const = 0;
    virtual QStringList mimeTypes() const = 0;
    // The data a drag of these rows (arranged indexes) carries; null refuses the drag.
    virtual QMimeData *mimeData(const IndexSet &rows) const = 0;
    // Drops always fall between rows: row is the one the drop lands above, the
    // row count meaning below the last one.
    virtual bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row) const = 0;
    // True when the drop changed the list; a refused drop changes nothing.
    virtual bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row) = 0;
};

} // namespace vellumo
