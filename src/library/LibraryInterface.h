#pragma once

#include "LibraryCommands.h"
#include "LibraryOutlets.h"

#include <QObject>

namespace vellumo {

class DNDArrayController;
class DNDArrayControllerClippings;
class DNDArrayControllerItems;
class LibraryCommands;
class TagTokenField;
class TagTokenFieldDelegate;

// The library's part of the main interface: its commands and panels, the drag
// and drop of the groups, snippets and clippings lists, and tag completion. The
// menus that reach the commands are the application's.
class LibraryInterface final : public QObject {
    Q_OBJECT
public:
    LibraryInterface(LibraryOutlets outlets, LibraryCommands::Ports ports, QObject *parent = nullptr);
    ~LibraryInterface() override;

    // Sets the tables up for dragging; at start-up, once the tables have their models.
    void awakeFromNib();

    LibraryCommands &commands() const { return *m_commands; }
    TagTokenFieldDelegate &tagDelegate() const { return *m_tags; }
    DNDArrayController &groupsDrag() const { return *m_groups; }
    DNDArrayControllerItems &itemsDrag() const { return *m_items; }
    DNDArrayControllerClippings &clippingsDrag() const { return *m_clippings; }

    // Makes a tag field complete from the tags in use (the add-to-group panel's
    // field, the file inspector's).
    void completeTags(TagTokenField *field);

private:
    LibraryCommands *m_commands;
    TagTokenFieldDelegate *m_tags;
    DNDArrayController *m_groups;
    DNDArrayControllerItems *m_items;
    DNDArrayControllerClippings *m_clippings;
};

} // namespace vellumo
