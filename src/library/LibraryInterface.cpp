#include "LibraryInterface.h"

#include "AddArchivesPanel.h"
#include "DNDArrayController.h"
#include "DNDArrayControllerClippings.h"
#include "DNDArrayControllerItems.h"
#include "LibraryCommands.h"
#include "LibraryMenus.h"
#include "LibrarySheet.h"
#include "NewGroupPanel.h"
#include "TagTokenField.h"
#include "TagTokenFieldDelegate.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

namespace vellumo {

namespace {

// A panel's button sends its action as a control would.
void sendOnClick(QAbstractButton *button, QObject *target, const char *name)
{
    auto *action = new QAction(button);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    LibraryMenus::connectAction(action, target, name);
    button->setEnabled(action->isEnabled());
}

} // namespace

LibraryInterface::LibraryInterface(LibraryOutlets outlets, QObject *target, QObject *parent)
    : QObject(parent)
    , m_commands(new LibraryCommands(outlets, this))
    , m_tags(new TagTokenFieldDelegate(outlets.tabs.recents.recentController, outlets.tabs.files.documentsController, outlets.tabs.snippets.itemsController,
                                       this))
    , m_groups(new DNDArrayController(outlets.tabs.snippets.archivsController, outlets.tabs.snippets.archivsTable, this))
    , m_items(new DNDArrayControllerItems(outlets.tabs.snippets.itemsController, outlets.tabs.snippets.itemsTable, outlets.tabs.snippets.archiveTextView, this))
    , m_clippings(new DNDArrayControllerClippings(outlets.tabs.clippings.clippingsController, outlets.tabs.clippings.clippingsTable,
                                                  outlets.tabs.clippings.clippingTextView, this))
    , m_menus(new LibraryMenus(outlets, target ? target : m_commands, this))
{
    QObject *sendTo = target ? target : m_commands;
    sendOnClick(m_commands->newGroupPanel()->createButton, sendTo, "newGroup");
    sendOnClick(m_commands->newGroupPanel()->cancelButton, sendTo, "closeGroupsPanel");
    sendOnClick(m_commands->addArchivesPanel()->addButton, sendTo, "addToArchive");
    sendOnClick(m_commands->addArchivesPanel()->cancelButton, sendTo, "closeAddArchivePanl");
    sendOnClick(m_commands->sheet()->closeButton, sendTo, "closeSheet");
    completeTags(m_commands->tagsFieldAddSnippet());
}

LibraryInterface::~LibraryInterface() = default;

void LibraryInterface::awakeFromNib()
{
    m_groups->awakeFromNib();
    m_items->awakeFromNib();
    m_clippings->awakeFromNib();
}

void LibraryInterface::completeTags(TagTokenField *field)
{
    if (!field)
        return;
    TagTokenFieldDelegate *tags = m_tags;
    field->setCompletionSource([tags, field](const QString &substring, int tokenIndex) {
        return tags->completionsForSubstring(field, substring, tokenIndex);
    });
}

} // namespace vellumo
