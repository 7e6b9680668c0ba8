#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vellumo {

// The panel that names a new group. Its buttons send the library's actions
// (create: newGroup, cancel: closeGroupsPanel); the panel only holds the fields.
class NewGroupPanel final : public QDialog {
    Q_OBJECT
public:
    explicit NewGroupPanel(QWidget *parent = nullptr);

    QLineEdit *groupTitleField;
    QPushButton *createButton;
    QPushButton *cancelButton;
};

} // namespace vellumo
