#pragma once

#include "ListTableModel.h"

namespace vellumo {

// The shelf's table: the keep mark as a checkbox (cleared it stores "0"), the
// name with the entry's mini icon, the kind, the size as its size text whether
// it was stored as a text or a byte count, and the date of the addition.
class FilesTableModel final : public ListTableModel {
    Q_OBJECT
public:
    enum Column { KeepColumn, NameColumn, KindColumn, SizeColumn, DateColumn };

    explicit FilesTableModel(ListController *controller, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
};

} // namespace vellumo
