/*
 * Presents the shelf's entries as a five-column table over the list controller. The base model
 * supplies rows and ordinary cells from key paths; the overrides here handle only the checkbox of
 * the keep column and the small picture beside the name. Ticking a box writes the mark into the
 * entry's own properties, and the next read of the cell takes it from there, so no state is held
 * in this class.
 */
#include "FilesTableModel.h"

#include "ListController.h"
#include "Record.h"
#include "SizeText.h"

#include <QLocale>

namespace vellumo {

namespace {

QVariant shortDate(const Value &value, const Value &, int role)
{
    // Only the display role gets a text, and an entry without a valid date shows an empty cell.
    const QDateTime date = value.date();
    if (role != Qt::DisplayRole || !date.isValid())
        return {};
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

QVariant sizeText(const Value &value, const Value &, int role)
{
    if (role != Qt::DisplayRole)
        return {};
    return SizeText::forValue(value);
}

bool kept(const Value &entry)
{
    return entry.valueForKeyPath(QStringLiteral("properties.keep")).toText() != u"0";
}

} // namespace

// The order of these columns must match the Column enum, because the overrides compare
// index.column() with its values.
FilesTableModel::FilesTableModel(ListController *controller, QObject *parent)
    : ListTableModel(controller,
                     {{tr("Keep"), QStringLiteral("properties.keep"), {}, false},
                      {tr("Name"), QStringLiteral("properties.title"), {}, false},
                      {tr("Kind"), QStringLiteral("properties.kind"), {}, false},
                      {tr("Size"), QStringLiteral("properties.size"), sizeText, false},
                      {tr("Date"), QStringLiteral("properties.date"), shortDate, false}},
                     parent)
{
}

QVariant FilesTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const Value entry = objectAtRow(index.row());
    // The keep column never reaches the base model for reading, so the stored "0" or "1" is not
    // drawn as text beside the checkbox.
    if (index.column() == KeepColumn) {
        if (role == Qt::CheckStateRole)
            return kept(entry) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return tr("Kept when the shelf is trimmed");
        return {};
    }
    if (index.column() == NameColumn && role == Qt::DecorationRole) {
        const PictureRef minicon = entry.valueForKeyPath(QStringLiteral("properties.minicon")).picture();
        return minicon ? QVariant(pixmapFor(minicon)) : QVariant();
    }
    return ListTableModel::data(index, role);
}

Qt::ItemFlags FilesTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = ListTableModel::flags(index);
    if (index.isValid() && index.column() == KeepColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool FilesTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != KeepColumn || !checkIndex(index))
        return ListTableModel::setData(index, value, role);
    const DictionaryRef properties = Record::propertiesOf(objectAtRow(index.row()));
    if (!properties)
        return false;
    // Trimming spares every mark but the text "0".
    const bool keep = value.toInt() == Qt::Checked;
    // Only Qt::Checked, which is 2, stores "1"; the partial state, 1, stores "0" just as 0 does.
    properties->set(QStringLiteral("keep"), keep ? QStringLiteral("1") : QStringLiteral("0"));
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

} // namespace vellumo
