#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vellumo {

class TagTokenField;

// The panel that turns the selected clipping into a snippet of the selected
// group: its name and its tags. Its buttons send the library's actions
// (add: addToArchive, cancel: closeAddArchivePanl).
class AddArchivesPanel final : public QDialog {
    Q_OBJECT
public:
    explicit AddArchivesPanel(QWidget *parent = nullptr);

    QLineEdit *itemTitleField;
    TagTokenField *tagsFieldAddSnippet;
    QPushButton *addButton;
    QPushButton *cancelButton;
};

} // namespace vellumo
