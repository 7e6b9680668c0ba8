#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellumo {

// The inspector beside the shelf and the recent list: the picture well, the
// selected entry's fields, its tag field with a line for what the tags cannot
// take, and the buttons of the entry's commands.
class EntryInspectorView final : public QWidget {
    Q_OBJECT
public:
    explicit EntryInspectorView(QWidget *parent = nullptr);

    QLabel *fileImageView;
    QLabel *titleLabel;
    QLabel *kindLabel;
    QLabel *sizeLabel;
    QLabel *modifiedLabel;
    QLabel *pathLabel;
    QLineEdit *tagsField;
    QLabel *tagsMessage;
    QPushButton *addButton; // the shelf's own; hidden elsewhere
    QPushButton *previewButton;
    QPushButton *revealButton;
    QPushButton *openButton;
    QPushButton *refreshButton;
    QPushButton *removeButton;
};

} // namespace vellumo
