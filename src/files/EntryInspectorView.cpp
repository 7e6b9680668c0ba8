/*
 * Builds the inspector panel once, in its constructor: the initialiser list creates the child
 * widgets, then the body sets names, texts and limits and stacks picture, fields and buttons in
 * one column. No signal is connected and no entry is shown here; the widgets are public members,
 * so other code fills and connects them directly.
 */
#include "EntryInspectorView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

EntryInspectorView::EntryInspectorView(QWidget *parent)
    : QWidget(parent)
    , fileImageView(new QLabel(this))
    , titleLabel(new QLabel(this))
    , kindLabel(new QLabel(this))
    , sizeLabel(new QLabel(this))
    , modifiedLabel(new QLabel(this))
    , pathLabel(new QLabel(this))
    , tagsField(new QLineEdit(this))
    , tagsMessage(new QLabel(this))
    , addButton(new QPushButton(tr("Add File…"), this))
    , previewButton(new QPushButton(tr("Preview"), this))
    , revealButton(new QPushButton(tr("Show in Folder"), this))
    , openButton(new QPushButton(tr("Open"), this))
    , refreshButton(new QPushButton(tr("Refresh"), this))
    , removeButton(new QPushButton(tr("Remove from List"), this))
{
    // Object names give style sheets and findChild a handle that does not change with the
    // translated texts.
    setObjectName(QStringLiteral("entryInspector"));
    fileImageView->setObjectName(QStringLiteral("fileImageView"));
    // Written out, but equal to EntryPictures::pictureSize: whoever changes one must change the
    // other.
    fileImageView->setFixedSize(128, 128);
    fileImageView->setAlignment(Qt::AlignCenter);
    fileImageView->setFrameShape(QFrame::StyledPanel);
    tagsField->setObjectName(QStringLiteral("tagsField"));
    tagsField->setPlaceholderText(tr("Tags, separated by commas"));
    tagsMessage->setObjectName(QStringLiteral("tagsMessage"));
    tagsMessage->setWordWrap(true);
    // Starts hidden, so code that sets a message must also show the label.
    tagsMessage->hide();
    for (QLabel *label : {titleLabel, kindLabel, sizeLabel, modifiedLabel, pathLabel}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Without wrapping, a long path would demand its full width, more than the panel's 320
        // pixels.
        label->setWordWrap(true);
    }
    addButton->setObjectName(QStringLiteral("addFileButton"));
    // Only while the shelf is shown, since a hidden button takes no shortcut.
    addButton->setShortcut(QKeySequence::Open);
    // Text and shortcut come from the same standard key, so the tip, with Ctrl+O for example,
    // matches what works.
    addButton->setToolTip(tr("Put a file or folder on the shelf (%1)")
                              .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)));
    previewButton->setObjectName(QStringLiteral("previewButton"));
    revealButton->setObjectName(QStringLiteral("revealButton"));
    openButton->setObjectName(QStringLiteral("openButton"));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    removeButton->setObjectName(QStringLiteral("removeButton"));

    auto *fields = new QFormLayout;
    fields->addRow(tr("Name:"), titleLabel);
    fields->addRow(tr("Kind:"), kindLabel);
    fields->addRow(tr("Size:"), sizeLabel);
    fields->addRow(tr("Modified:"), modifiedLabel);
    fields->addRow(tr("Where:"), pathLabel);
    fields->addRow(tr("Tags:"), tagsField);
    // The empty label puts the message in the field column, under the tag field.
    fields->addRow(QString(), tagsMessage);

    auto *buttons = new QGridLayout;
    buttons->addWidget(previewButton, 0, 0);
    buttons->addWidget(openButton, 0, 1);
    buttons->addWidget(revealButton, 1, 0);
    buttons->addWidget(refreshButton, 1, 1);
    buttons->addWidget(addButton, 2, 0);
    buttons->addWidget(removeButton, 2, 1);

    // Becomes the panel's own layout; the form and the grid have no parent until addLayout hands
    // them over.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->addWidget(fileImageView, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Takes up spare height, so the rest stays at the top.
    layout->addStretch();
    setMinimumWidth(240);
    setMaximumWidth(320);
}

} // namespace vellumo
