/*
 * Builds the dialog that asks for a snippet's name and tags, with Add as the default button. It
 * connects neither button, so a click does nothing, not even close the dialog, until the panel's
 * owner connects them through the public pointers.
 */
#include "AddArchivesPanel.h"

#include "TagTokenField.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

AddArchivesPanel::AddArchivesPanel(QWidget *parent)
    : QDialog(parent)
    , itemTitleField(new QLineEdit(this))
    , tagsFieldAddSnippet(new TagTokenField(this))
{
    setObjectName(QStringLiteral("addArchivesPanel"));
    setWindowTitle(tr("Add to Group"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    itemTitleField->setObjectName(QStringLiteral("itemTitleField"));
    itemTitleField->setMinimumWidth(300);
    tagsFieldAddSnippet->setObjectName(QStringLiteral("tagsFieldAddSnippet"));
    tagsFieldAddSnippet->setPlaceholderText(tr("Tags, separated by commas"));

    // Has no parent until addLayout below hands it to the dialog's layout; the two fields already
    // belong to the panel.
    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), itemTitleField);
    form->addRow(tr("Tags:"), tagsFieldAddSnippet);

    auto *buttons = new QDialogButtonBox(this);
    addButton = buttons->addButton(tr("Add"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    addButton->setDefault(true);
    addButton->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace vellumo
