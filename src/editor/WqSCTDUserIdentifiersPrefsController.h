#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractTableModel;
class QPushButton;
class QTableView;

namespace vellumo {

class Defaults;

// The user's own identifiers in the Syntax pane: a one-column list with add and
// remove buttons. The list is stored after every edit and every removal.
class WqSCTDUserIdentifiersPrefsController final : public QWidget {
    Q_OBJECT
public:
    explicit WqSCTDUserIdentifiersPrefsController(Defaults &defaults, QWidget *parent = nullptr);
    ~WqSCTDUserIdentifiersPrefsController() override;

    void awakeFromNib();

    // The setting "SyntaxColoring:UserIdentifiers" as it was on first use, with
    // this pane's changes since.
    QStringList &identifiers();

    QTableView *identifiersList() const { return m_identifiersList; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }

    // The table's data source.
    int numberOfRowsInTableView(QTableView *table);
    QString objectValueForTableColumn(QTableView *table, int column, int row);
    void setObjectValue(QTableView *table, const QString &value, int column, int row);

public slots:
    void createNewIdentifier(QObject *sender = nullptr);
    void deleteIdentifier(QObject *sender = nullptr);
    void tableViewSelectionDidChange();

private:
    class Model;
    void storeIdentifiers();

    Defaults &m_defaults;
    std::optional<QStringList> m_identifiers;
    Model *m_model;
    QTableView *m_identifiersList;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
};

} // namespace vellumo
