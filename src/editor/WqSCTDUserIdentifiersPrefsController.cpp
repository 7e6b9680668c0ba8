/*
 * Edits the user's own identifiers, a list of texts kept under one settings key. The controller
 * holds the working list, loads it on first access and writes it back whole; the table model keeps
 * no data and asks the controller for each cell. An edited cell goes through setData and
 * setObjectValue to the settings. Adding and removing change the list first and then reset the
 * model, which also refreshes the remove button. A change of the list's length without that reset
 * would leave the view with outdated rows.
 */
#include "WqSCTDUserIdentifiersPrefsController.h"

#include "Defaults.h"
#include "Localized.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vellumo {

namespace {

const QString userIdentifiersKey = QStringLiteral("SyntaxColoring:UserIdentifiers");

} // namespace

// Presents the controller's list; the controller answers every question.
class WqSCTDUserIdentifiersPrefsController::Model final : public QAbstractTableModel {
public:
    explicit Model(WqSCTDUserIdentifiersPrefsController *owner)
        : QAbstractTableModel(owner)
        , m_owner(owner)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no rows below them.
        return parent.isValid() ? 0 : m_owner->numberOfRowsInTableView(m_owner->m_identifiersList);
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The edit role gets the same text as the display role, so an editor opens with the
        // current identifier in it.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_owner->objectValueForTableColumn(m_owner->m_identifiersList, index.column(), index.row());
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        m_owner->setObjectValue(m_owner->m_identifiersList, value.toString(), index.column(), index.row());
        // Sent after the list has changed, because views answer it by reading the cell again.
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Without this flag neither a double click nor the edit call in createNewIdentifier would
        // open an editor.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    // The list's length changed behind the model's back.
    void reloadData()
    {
        // The reset makes views drop their selection and reread the rows. Indexes taken before it
        // must not be used afterwards.
        beginResetModel();
        endResetModel();
    }

private:
    // Also the model's QObject parent, which deletes the model along with itself.
    WqSCTDUserIdentifiersPrefsController *m_owner;
};

WqSCTDUserIdentifiersPrefsController::WqSCTDUserIdentifiersPrefsController(Defaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_model(new Model(this))
    , m_identifiersList(new QTableView(this))
    , m_addButton(new QPushButton(QStringLiteral("+"), this))
    , m_removeButton(new QPushButton(QStringLiteral("\u2212"), this))
{
    m_identifiersList->setObjectName(QStringLiteral("identifiersList"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_addButton->setToolTip(tr("Add an identifier"));
    m_removeButton->setToolTip(tr("Remove the selected identifier"));
    // Has to come before the connections below: setModel creates the selection model that they
    // listen to.
    m_identifiersList->setModel(m_model);
    m_identifiersList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // deleteIdentifier looks at the first selected row only, which is enough because one row at
    // most can be selected.
    m_identifiersList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_identifiersList->horizontalHeader()->hide();
    m_identifiersList->horizontalHeader()->setStretchLastSection(true);
    m_identifiersList->verticalHeader()->hide();
    m_identifiersList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_identifiersList);
    layout->addLayout(buttons);

    connect(m_addButton, &QPushButton::clicked, this, [this] { createNewIdentifier(m_addButton); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { deleteIdentifier(m_removeButton); });
    connect(m_identifiersList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WqSCTDUserIdentifiersPrefsController::tableViewSelectionDidChange);
    // A reset clears the selection without announcing it.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            &WqSCTDUserIdentifiersPrefsController::tableViewSelectionDidChange);

    awakeFromNib();
}

WqSCTDUserIdentifiersPrefsController::~WqSCTDUserIdentifiersPrefsController() = default;

void WqSCTDUserIdentifiersPrefsController::awakeFromNib() { tableViewSelectionDidChange(); }

// Hands out the working list itself, so callers change it in place and must call storeIdentifiers
// to keep the change. After the first load, the setting is not read again.
QStringList &WqSCTDUserIdentifiersPrefsController::identifiers()
{
    if (!m_identifiers) {
        // Set before reading, so that a missing or empty setting also counts as loaded.
        m_identifiers = QStringList();
        // Only the texts of a stored list count; anything else reads as no list.
        if (const ArrayRef stored = m_defaults.object(userIdentifiersKey).array())
            for (const Value &item : *stored)
                if (item.isText())
                    m_identifiers->append(item.text());
    }
    return *m_identifiers;
}

int WqSCTDUserIdentifiersPrefsController::numberOfRowsInTableView(QTableView *) { return int(identifiers().size()); }

QString WqSCTDUserIdentifiersPrefsController::objectValueForTableColumn(QTableView *, int, int row)
{
    const QStringList &list = identifiers();
    return row >= 0 && row < list.size() ? list.at(row) : QString();
}

void WqSCTDUserIdentifiersPrefsController::setObjectValue(QTableView *, const QString &value, int, int row)
{
    QStringList &list = identifiers();
    // A row outside the list is dropped without writing the settings.
    if (row < 0 || row >= list.size())
        return;
    // The text is taken as typed; empty and repeated identifiers are kept.
    list[row] = value;
    storeIdentifiers();
}

void WqSCTDUserIdentifiersPrefsController::storeIdentifiers()
{
    // Replaces the whole setting. This also saves an added identifier that was still waiting, and
    // drops stored items that were not texts, since loading skipped them.
    m_defaults.set(userIdentifiersKey, Value(ArrayObject::fromStrings(identifiers())));
}

void WqSCTDUserIdentifiersPrefsController::createNewIdentifier(QObject *)
{
    // Stored with the next edit or removal, not yet.
    identifiers().append(localized("New Identifier"));
    // The view has to learn of the new row before it can select and edit it.
    m_model->reloadData();
    // With three identifiers before the call, the list now holds four and the new one is row 3.
    const QModelIndex last = m_model->index(int(identifiers().size()) - 1, 0);
    // Selecting the row also enables the remove button, through selectionChanged.
    m_identifiersList->selectionModel()->select(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_identifiersList->setCurrentIndex(last);
    m_identifiersList->edit(last);
}

void WqSCTDUserIdentifiersPrefsController::deleteIdentifier(QObject *)
{
    const QModelIndexList selected = m_identifiersList->selectionModel()->selectedRows();
    // With nothing selected there is only a beep; list and setting stay as they are.
    if (selected.isEmpty()) {
        QApplication::beep();
        return;
    }
    const int row = selected.first().row();
    if (row < 0 || row >= identifiers().size())
        return;
    identifiers().removeAt(row);
    // The reset clears the selection, so the remove button is disabled until another row is
    // selected.
    m_model->reloadData();
    storeIdentifiers();
}

void WqSCTDUserIdentifiersPrefsController::tableViewSelectionDidChange()
{
    // Reads the selection afresh, so the same slot serves a changed selection, a model reset and
    // the first setup.
    m_removeButton->setEnabled(m_identifiersList->selectionModel()->hasSelection());
}

} // namespace vellumo
