#pragma once

#include "IndexSet.h"
#include "ListController.h"
#include "ListDragDelegate.h"
#include "ListTableModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

class QMimeData;

namespace vellumo {

// What a drop on a list brings along.
struct DragInfo {
    const QMimeData *data = nullptr;
    // The drag was started by this list's own table.
    bool fromOwnTable = false;
    // The copy modifier (Alt, the program's Option key) was held.
    bool optionHeld = false;
};

// The drag-and-drop side of the snippet groups list, and the pattern the
// snippets and clippings lists share: a drag carries the dragged rows under the
// list's private move type; a drop from the list's own table without the copy
// modifier moves those rows. Nothing else is accepted: no drop can put records of
// another list among these, and a refused drop changes nothing.
class DNDArrayController : public QObject, public ListDragDelegate {
    Q_OBJECT
public:
    static const QString MovedRowsType;  // "MOVED_ROWS_TYPE"
    // The copy type of the groups and snippets lists. No list of the library
    // writes records under it, so none takes a drop of it either.
    static const QString CopiedRowsType; // "COPIED_ROWS_TYPE"
    // How a private drag type travels between programs: application/x-vellumo-<TYPE>.
    static QString mimeFormat(const QString &type);

    DNDArrayController(ListController *controller, QTableView *tableView, QObject *parent = nullptr);
    ~DNDArrayController() override;

    ListController *controller() const { return m_controller; }
    QTableView *tableView() const { return m_tableView; }
    const QString &movedRowsType() const { return m_movedType; }

    // Sets the table up for this list's drags and drops (masks, types, one
    // selected row) and makes the table's model ask this controller.
    void awakeFromNib();

    // The drag's data: the move type with the keyed archive of the rows, and for
    // the snippets and clippings lists the entries' text as plain text. Always true.
    bool writeRows(const IndexSet &rows, QMimeData *pasteboard) const;
    // Move for a drag of this table's own rows without the copy modifier; any
    // other drop is refused (IgnoreAction): no library list takes copies.
    Qt::DropAction validateDrop(const DragInfo &info, int proposedRow) const;
    // True when rows were moved; false, with nothing changed, when refused.
    bool acceptDrop(const DragInfo &info, int row);
    // Moves the rows at indexes (arranged) so that they land above insertionIndex,
    // in their order, and selects them; returns their new indexes.
    IndexSet moveObjectsInArrangedObjectsFromIndexes(const IndexSet &indexes, qsizetype insertionIndex);

    // Deleting groups, snippets and clippings goes through the library's
    // commands, which ask first; the list itself removes nothing.
    void remove(QObject *sender = nullptr);

    // ListDragDelegate: what the table's model asks.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const IndexSet &rows) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row) override;

protected:
    struct Kind {
        QString movedType;
        // Drops of the list's own rows are taken (the groups and snippets lists).
        bool acceptsMoves = true;
        // Other programs receive the dragged entry's text (snippets, clippings).
        bool offersText = false;
    };
    DNDArrayController(ListController *controller, QTableView *tableView, Kind kind, QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DragInfo infoFor(const QMimeData *data, Qt::DropAction action) const;
    // The row index set under the move type, checked against the list; empty
    // when there is none or it names rows the list does not have.
    IndexSet movedRows(const QMimeData *data) const;
    QString textFor(const IndexSet &rows) const;

    QPointer<ListController> m_controller;
    QPointer<QTableView> m_tableView;
    QPointer<ListTableModel> m_model;
    QString m_movedType;
    bool m_acceptsMoves;
    bool m_offersText;
    // The data of the drag this table started last: a drop carrying this very
    // object comes from our own rows. Qt deletes it when the drag ends.
    mutable QPointer<const QMimeData> m_ownDrag;
    Qt::KeyboardModifiers m_dropModifiers;
};

} // namespace vellumo
