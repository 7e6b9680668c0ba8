#pragma once

#include <QKeyCombination>

#include <span>
#include <string_view>

class QObject;

namespace vellumo {

class DocumentController;
class HelpMenu;
class LibraryCommands;
class PlinkettAppDelegate;
class WindowShell;

// What a command can be sent to. Each command names the one function that does
// it, on one of these.
struct CommandTargets {
    LibraryCommands &library;
    WindowShell &shell;
    PlinkettAppDelegate &delegate;
    HelpMenu &help;
    DocumentController &documents;
};

// Where a command's entry sits. Window: no entry, the key is the main window's
// own while it is in front.
enum class CommandMenu { None, File, Edit, Help, Window };

// One command of the program, written once: the function that does it, and
// where the user reaches it. The name is also the delegate's action of the same
// name, the object name of every entry, button and key that sends it, and what
// the tab buttons, list keys and tray menu below refer to.
struct Command {
    const char *name;
    void (*run)(const CommandTargets &targets, QObject *sender);
    CommandMenu menu = CommandMenu::None;
    // The menu entry's text, untranslated.
    const char *text = nullptr;
    // The entry's own key.
    QKeyCombination key = {};
    // A key that belongs to another control (a list, the window) and that the
    // entry only shows beside its text.
    QKeyCombination shownKey = {};
    bool separatorBefore = false;
};

// A small button beside a tab's search field.
struct TabButton {
    // The layout of the tab's top row it goes into, after the search field.
    const char *row;
    const char *text;
    const char *command;
};

// Delete and Backspace on one list, while that list has the focus; so that
// they keep deleting characters in the search fields and the editor.
struct ListKey {
    // 0 clippings, 1 groups, 2 snippets, 3 recent documents.
    int list;
    const char *command;
};

// An entry of the tray menu.
struct TrayEntry {
    enum Kind {
        Plain,
        // Also brings the window up when it is hidden.
        ShowsWindow,
        // Checked while the tray icon is shown.
        TrayToggle,
        Separator,
    };
    Kind kind;
    const char *text;
    const char *command;
};

namespace CommandTable {

std::span<const Command> commands();
std::span<const TabButton> tabButtons();
std::span<const ListKey> listKeys();
std::span<const TrayEntry> trayEntries();

// The command of that name; null when there is none.
const Command *find(std::string_view name);

} // namespace CommandTable
} // namespace vellumo
