#pragma once

#include "Value.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace vellumo {

class ListController;
class ListDragDelegate;

// One column of a table over a list controller.
struct ListColumn {
    // What a column shows for a role instead of the value itself; an invalid
    // QVariant falls back to the plain presentation of the value.
    using Display = std::function<QVariant(const Value &value, const Value &object, int role)>;

    QString header;
    QString keyPath;   // "properties.title"
    Display display;   // optional
    bool editable = false;
};

// Presents a list controller's arranged objects as rows; it owns no data. Rows
// follow the controller: inserted and removed one by one where the controller
// says so, reset on a rearrangement. Editing a cell writes the text into the
// record's dictionary at the column's key path. Pictures are shown as decorations.
// Drag-and-drop lists derive from it.
class ListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListTableModel(ListController *controller, QList<ListColumn> columns, QObject *parent = nullptr);
    ~ListTableModel() override;

    ListController *controller() const { return m_controller; }
    // Drags and drops of the table are the delegate's to decide; without one the
    // table neither starts drags nor takes drops. Not owned.
    void setDragDelegate(ListDragDelegate *delegate) { m_dragDelegate = delegate; }
    ListDragDelegate *dragDelegate() const { return m_dragDelegate; }
    const QList<ListColumn> &columns() const { return m_columns; }
    Value objectAt(const QModelIndex &index) const;
    Value objectAtRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A click on a header sorts the controller by that column's key path.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // A drop on a row lands above it, as every drop on these lists falls between rows.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // How a value reads in a cell when the column says nothing else.
    static QVariant presentation(const Value &value, int role);

protected:
    QPixmap pixmapFor(const PictureRef &picture) const;

private:
    struct CachedPixmap {
        std::weak_ptr<const Picture> picture;
        QPixmap pixmap;
    };

    int dropRow(int row, const QModelIndex &parent) const;

    QPointer<ListController> m_controller;
    QList<ListColumn> m_columns;
    ListDragDelegate *m_dragDelegate = nullptr;
    // Decoded pictures by picture, checked against the picture itself so a new
    // picture at a freed one's address is never shown the old pixmap.
    mutable QCache<const Picture *, CachedPixmap> m_pixmaps;
};

} // namespace vellumo
