#pragma once

#include <QTableView>

namespace vellumo {

// The shelf's table. As a drag source it offers every operation to the program
// itself and only copying to other programs, so a file manager that receives a
// dragged entry copies the file and never moves the user's original away. Since
// one drag carries one set of operations, the drag offers copy, and a drop back
// on this table decides between moving and copying by the Alt key alone.
class ZoruRirirTableViewFiles final : public QTableView {
    Q_OBJECT
public:
    explicit ZoruRirirTableViewFiles(QWidget *parent = nullptr);

    Qt::DropActions draggingSourceOperationMask(bool local) const;
    // The keys held during the drag over this table, last seen.
    Qt::KeyboardModifiers dropModifiers() const { return m_dropModifiers; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Drops from other programs are taken as copies: a proposed move would let
    // the sender delete what it believes we took over.
    static void takeAsCopy(QDropEvent *event);

    Qt::KeyboardModifiers m_dropModifiers;
};

} // namespace vellumo
