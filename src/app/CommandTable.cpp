#include "CommandTable.h"

#include "DocumentController.h"
#include "HelpMenu.h"
#include "LibraryCommands.h"
#include "PlinkettAppDelegate.h"
#include "WindowShell.h"

#include <QtGlobal>

#include <type_traits>

namespace vellumo {

namespace {

template <class Member>
struct MemberOf;
template <class Class, class Function>
struct MemberOf<Function Class::*> {
    using type = Class;
};

LibraryCommands &targetOf(const CommandTargets &targets, LibraryCommands *) { return targets.library; }
WindowShell &targetOf(const CommandTargets &targets, WindowShell *) { return targets.shell; }
PlinkettAppDelegate &targetOf(const CommandTargets &targets, PlinkettAppDelegate *) { return targets.delegate; }
HelpMenu &targetOf(const CommandTargets &targets, HelpMenu *) { return targets.help; }
DocumentController &targetOf(const CommandTargets &targets, DocumentController *) { return targets.documents; }

// Calls the member on its target, with the sender when it takes one. A member
// of a class that is no target, or a misspelt member, does not compile.
template <auto member>
void send(const CommandTargets &targets, QObject *sender)
{
    using Class = typename MemberOf<decltype(member)>::type;
    Class &target = targetOf(targets, static_cast<Class *>(nullptr));
    if constexpr (std::is_invocable_v<decltype(member), Class &, QObject *>)
        (target.*member)(sender);
    else
        (target.*member)();
}

using M = CommandMenu;
using L = LibraryCommands;
using S = WindowShell;
using D = PlinkettAppDelegate;
using H = HelpMenu;
using Doc = DocumentController;

const Command commandList[] = {
    // File
    {"newItem", send<&L::newItem>, M::File, QT_TRANSLATE_NOOP("Commands", "New &Snippet"), Qt::CTRL | Qt::Key_N},
    {"openGroupsPanel", send<&L::openGroupsPanel>, M::File, QT_TRANSLATE_NOOP("Commands", "New &Group…"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_N},
    {"openAddArchivePanl", send<&L::openAddArchivePanl>, M::File,
     QT_TRANSLATE_NOOP("Commands", "&Add Clipping to Group…"), Qt::CTRL | Qt::Key_G},
    {"addToFiles", send<&L::addToFiles>, M::File, QT_TRANSLATE_NOOP("Commands", "Put on the &File Shelf")},
    // Ctrl+O adds to the shelf or the recent list on their tabs.
    {"openDocument", send<&Doc::openDocument>, M::File, QT_TRANSLATE_NOOP("Commands", "&Open Document…"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_O},
    {"exportText", send<&L::exportText>, M::File, QT_TRANSLATE_NOOP("Commands", "&Export Text…"),
     Qt::CTRL | Qt::Key_E, {}, true},
    {"exportArchive", send<&L::exportArchive>, M::File, QT_TRANSLATE_NOOP("Commands", "Export Groups…")},
    {"importArchive", send<&L::importArchive>, M::File, QT_TRANSLATE_NOOP("Commands", "&Import Groups…")},
    {"print", send<&L::print>, M::File, QT_TRANSLATE_NOOP("Commands", "&Print…"), Qt::CTRL | Qt::Key_P, {}, true},
    // Also here, not only in the tray menu: a desktop without a tray, or a
    // keyboard, must still reach them.
    {"openPrefs", send<&S::openPrefs>, M::File, QT_TRANSLATE_NOOP("Commands", "Pr&eferences…"),
     Qt::CTRL | Qt::Key_Comma, {}, true},
    {"terminateApp", send<&D::terminateApp>, M::File, QT_TRANSLATE_NOOP("Commands", "&Quit Vellumo"),
     Qt::CTRL | Qt::Key_Q},

    // Edit. Return is the lists' own key (with the double-click, the paste-back
    // gestures); the menu only shows it.
    {"insertItem", send<&D::insertItem>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Paste &Back"), {},
     QKeyCombination(Qt::Key_Return)},
    {"copyItem", send<&D::copyItem>, M::Edit, QT_TRANSLATE_NOOP("Commands", "&Copy"), Qt::CTRL | Qt::SHIFT | Qt::Key_C},
    // Delete belongs to each list (the list keys below), so that it keeps
    // deleting characters in the search fields and the editor; the menu entry
    // deletes on the list the window shows.
    {"deleteShown", send<&D::deleteShown>, M::Edit, QT_TRANSLATE_NOOP("Commands", "&Delete"), {},
     QKeyCombination(Qt::Key_Delete), true},
    {"deleteGroup", send<&L::deleteGroup>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Delete Group"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_Delete},
    {"clearClippingList", send<&L::clearClippingList>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Clear Clippings"),
     Qt::CTRL | Qt::SHIFT | Qt::Key_K},
    {"clearRecentList", send<&D::clearRecentList>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Clear Recent Documents")},
    // Ctrl+F goes to the shown tab's search field.
    {"searchItem", send<&L::searchItem>, M::Edit, QT_TRANSLATE_NOOP("Commands", "&Find"), Qt::CTRL | Qt::Key_F, {},
     true},
    {"selectNext", send<&L::selectNext>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Select &Next"),
     Qt::CTRL | Qt::Key_Down},
    {"selectPrevious", send<&L::selectPrevious>, M::Edit, QT_TRANSLATE_NOOP("Commands", "Select P&revious"),
     Qt::CTRL | Qt::Key_Up},

    // Help
    {"showFeedback", send<&H::showFeedback>, M::Help, QT_TRANSLATE_NOOP("Commands", "Send &Feedback…")},
    {"openOrlith", send<&H::openOrlith>, M::Help, QT_TRANSLATE_NOOP("Commands", "Vellumo &Home Page")},
    {"openACK", send<&H::openACK>, M::Help, QT_TRANSLATE_NOOP("Commands", "A&cknowledgements")},
    {"openSupport", send<&H::openSupport>, M::Help, QT_TRANSLATE_NOOP("Commands", "&Support")},
    {"openManual", send<&H::openManual>, M::Help, QT_TRANSLATE_NOOP("Commands", "&Manual")},
    {"openSheet", send<&L::openSheet>, M::Help, QT_TRANSLATE_NOOP("Commands", "&Keyboard Commands"), {}, {}, true},
    {"showAbout", send<&S::showAbout>, M::Help, QT_TRANSLATE_NOOP("Commands", "&About Vellumo")},

    // The window's own keys: Escape closes it as its close control does,
    // Ctrl+1 to Ctrl+4 switch tabs.
    {"closeWindow", send<&D::closeWindow>, M::Window, nullptr, QKeyCombination(Qt::Key_Escape)},
    {"tab1", send<&D::tab1>, M::Window, nullptr, Qt::CTRL | Qt::Key_1},
    {"tab2", send<&D::tab2>, M::Window, nullptr, Qt::CTRL | Qt::Key_2},
    {"tab3", send<&D::tab3>, M::Window, nullptr, Qt::CTRL | Qt::Key_3},
    {"tab4", send<&D::tab4>, M::Window, nullptr, Qt::CTRL | Qt::Key_4},

    // Reached by buttons, list keys and the tray menu only.
    {"deleteItem", send<&L::deleteItem>},
    {"deleteClipping", send<&L::deleteClipping>},
    {"deleteRecent", send<&D::deleteRecent>},
    {"toggleWindow", send<&D::toggleWindow>},
    {"toggleStatusItem", send<&D::toggleStatusItem>},
};

// The buttons beside each tab's search field, in their order.
const TabButton tabButtonList[] = {
    {"clippingsTop", QT_TRANSLATE_NOOP("Commands", "Add to Group…"), "openAddArchivePanl"},
    {"clippingsTop", QT_TRANSLATE_NOOP("Commands", "Clear"), "clearClippingList"},
    {"snippetsTop", QT_TRANSLATE_NOOP("Commands", "New Group…"), "openGroupsPanel"},
    {"snippetsTop", QT_TRANSLATE_NOOP("Commands", "Delete Group"), "deleteGroup"},
    {"snippetsTop", QT_TRANSLATE_NOOP("Commands", "New Snippet"), "newItem"},
    {"snippetsTop", QT_TRANSLATE_NOOP("Commands", "Delete Snippet"), "deleteItem"},
    {"recentsTop", QT_TRANSLATE_NOOP("Commands", "Put on Shelf"), "addToFiles"},
    {"recentsTop", QT_TRANSLATE_NOOP("Commands", "Clear"), "clearRecentList"},
};

// The Delete key (and Backspace) of each list, while that list has the focus:
// it deletes the list's selected entry after asking. Edit's Delete entry above
// only shows the key and deletes on the list the window shows.
const ListKey listKeyList[] = {
    {0, "deleteClipping"},
    {1, "deleteGroup"},
    {2, "deleteItem"},
    {3, "deleteRecent"},
};

const TrayEntry trayEntryList[] = {
    {TrayEntry::Plain, QT_TRANSLATE_NOOP("Localizable", "Show or Hide Vellumo"), "toggleWindow"},
    {TrayEntry::Separator, nullptr, nullptr},
    {TrayEntry::ShowsWindow, QT_TRANSLATE_NOOP("Localizable", "Clippings"), "tab1"},
    {TrayEntry::ShowsWindow, QT_TRANSLATE_NOOP("Localizable", "Snippets"), "tab2"},
    {TrayEntry::ShowsWindow, QT_TRANSLATE_NOOP("Localizable", "Recent Documents"), "tab3"},
    {TrayEntry::ShowsWindow, QT_TRANSLATE_NOOP("Localizable", "Files"), "tab4"},
    {TrayEntry::Separator, nullptr, nullptr},
    {TrayEntry::Plain, QT_TRANSLATE_NOOP("Localizable", "Preferences\u2026"), "openPrefs"},
    {TrayEntry::Plain, QT_TRANSLATE_NOOP("Localizable", "About Vellumo"), "showAbout"},
    {TrayEntry::TrayToggle, QT_TRANSLATE_NOOP("Localizable", "Show Icon in the Tray"), "toggleStatusItem"},
    {TrayEntry::Separator, nullptr, nullptr},
    {TrayEntry::Plain, QT_TRANSLATE_NOOP("Localizable", "Quit Vellumo"), "terminateApp"},
};

} // namespace

namespace CommandTable {

std::span<const Command> commands() { return commandList; }
std::span<const TabButton> tabButtons() { return tabButtonList; }
std::span<const ListKey> listKeys() { return listKeyList; }
std::span<const TrayEntry> trayEntries() { return trayEntryList; }

const Command *find(std::string_view name)
{
    for (const Command &command : commandList)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace CommandTable
} // namespace vellumo
