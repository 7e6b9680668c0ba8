/*
 * Lays out a dialog with one name field and the Create and Cancel buttons, whose clicks are left
 * for the owner to connect, so neither closes the panel by itself.
 */
#include "NewGroupPanel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

NewGroupPanel::NewGroupPanel(QWidget *parent)
    : QDialog(parent)
    , groupTitleField(new QLineEdit(this))
{
    setObjectName(QStringLiteral("newGroupPanel"));
    setWindowTitle(tr("New Group"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    groupTitleField->setObjectName(QStringLiteral("groupTitleField"));
    groupTitleField->setMinimumWidth(260);

    // Created without a parent; adding it to the outer layout below gives it one.
    auto *form = new QFormLayout;
    form->addRow(tr("Name:"), groupTitleField);

    auto *buttons = new QDialogButtonBox(this);
    createButton = buttons->addButton(tr("Create"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the name field presses Create.
    createButton->setDefault(true);
    createButton->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace vellumo
