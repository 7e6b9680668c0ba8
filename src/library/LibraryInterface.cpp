/*
 * Wires the library together: it creates the commands, the tag completer and a drag controller for
 * each of the groups, snippets and clippings lists, all as children of this object. The
 * constructor connects the panel and sheet buttons, so a click runs a command directly. Preparing
 * the tables is left to awakeFromNib, a separate call made after construction.
 */
#include "LibraryInterface.h"

#include "AddArchivesPanel.h"
#include "DNDArrayController.h"
#include "DNDArrayControllerClippings.h"
#include "DNDArrayControllerItems.h"
#include "LibraryCommands.h"
#include "LibrarySheet.h"
#include "NewGroupPanel.h"
#include "TagTokenField.h"
#include "TagTokenFieldDelegate.h"

#include <QAbstractButton>
#include <QPushButton>

namespace vellumo {

LibraryInterface::LibraryInterface(LibraryOutlets outlets, LibraryCommands::Ports ports, QObject *parent)
    : QObject(parent)
    , m_commands(new LibraryCommands(outlets, ports, this))
    , m_tags(new TagTokenFieldDelegate(outlets.tabs.recents.recentController, outlets.tabs.files.documentsController, outlets.tabs.snippets.itemsController,
                                       this))
    , m_groups(new DNDArrayController(outlets.tabs.snippets.archivsController, outlets.tabs.snippets.archivsTable, this))
    , m_items(new DNDArrayControllerItems(outlets.tabs.snippets.itemsController, outlets.tabs.snippets.itemsTable, this))
    , m_clippings(new DNDArrayControllerClippings(outlets.tabs.clippings.clippingsController, outlets.tabs.clippings.clippingsTable, this))
{
    // The panels' buttons are the library's own and call its commands.
    LibraryCommands *commands = m_commands;
    // The button is passed as the command's sender. With the commands object as context, Qt drops
    // the connection when that object goes, so the captured pointer is not used afterwards.
    const auto onClick = [commands](QAbstractButton *button, void (LibraryCommands::*command)(QObject *)) {
        connect(button, &QAbstractButton::clicked, commands, [commands, command, button] { (commands->*command)(button); });
    };
    onClick(m_commands->newGroupPanel()->createButton, &LibraryCommands::newGroup);
    onClick(m_commands->newGroupPanel()->cancelButton, &LibraryCommands::closeGroupsPanel);
    onClick(m_commands->addArchivesPanel()->addButton, &LibraryCommands::addToArchive);
    onClick(m_commands->addArchivesPanel()->cancelButton, &LibraryCommands::closeAddArchivePanl);
    onClick(m_commands->sheet()->closeButton, &LibraryCommands::closeSheet);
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
    // Null is accepted and ignored, so a caller may pass a field that does not exist yet.
    if (!field)
        return;
    TagTokenFieldDelegate *tags = m_tags;
    // The field stores this function, so the captured field exists whenever it runs. The delegate
    // is a child of this object and has to outlast typing in the field.
    field->setCompletionSource([tags, field](const QString &substring, int tokenIndex) {
        return tags->completionsForSubstring(field, substring, tokenIndex);
    });
}

} // namespace vellumo
