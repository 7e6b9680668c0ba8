/*
 * Builds the rows of a keyboard overview, each a key and what it does, from the command table, so
 * a key changed there shows here too. The caller's hot key comes first, then the menu commands in
 * table order, then the window's keys, which are looked up by name because they carry no text.
 */
#include "KeyboardHelp.h"

#include "CommandTable.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QRegularExpression>

#include <string_view>

namespace vellumo {

namespace {

// An entry without a key of its own holds the unknown key.
bool isSet(QKeyCombination key) { return key.key() != Qt::Key_unknown && key.key() != Qt::Key(0); }

QString keyText(QKeyCombination key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

// A menu entry's text as a sentence: no mnemonic, no trailing ellipsis.
QString entryText(const char *text)
{
    // The context must be the one the table marks its texts with, or the lookup finds no
    // translation.
    QString shown = QCoreApplication::translate("Commands", text);
    // Drops each ampersand not followed by another, so "&Open Document…" ends as "Open Document"
    // and a doubled one leaves a single "&".
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (shown.endsWith(QChar(0x2026)))
        shown.chop(1);
    return shown;
}

} // namespace

QList<KeyboardHelp::Row> KeyboardHelp::rows(const QString &hotKeyText)
{
    QList<Row> rows;
    rows << Row{hotKeyText.isEmpty() ? QCoreApplication::translate("Commands", "(none set)") : hotKeyText,
                QCoreApplication::translate("Commands", "Show or hide Vellumo from any program (the hot key, "
                                                        "set in the preferences)")};
    for (const Command &command : CommandTable::commands()) {
        // A command's own key wins. Paste Back has none, so its row shows Return from shownKey.
        const QKeyCombination key = isSet(command.key) ? command.key : command.shownKey;
        // Commands without any key get no row, such as "Put on the &File Shelf".
        if (!isSet(key) || !command.text || command.menu == CommandMenu::Window)
            continue;
        rows << Row{keyText(key), entryText(command.text)};
        // The lists take Return as paste-back, and the search fields too.
        if (std::string_view(command.name) == "insertItem")
            rows.back().second += QCoreApplication::translate("Commands", " (also from the search field; Down "
                                                                          "moves from there into the list)");
    }
    // The window's keys have no menu entry to name them.
    QStringList tabKeys;
    for (const char *name : {"tab1", "tab2", "tab3", "tab4"})
        if (const Command *command = CommandTable::find(name))
            tabKeys << keyText(command->key);
    // Only the first and last keys are shown, as in Ctrl+1–Ctrl+4, so the four must stay
    // consecutive for the range to be true.
    if (!tabKeys.isEmpty())
        rows << Row{tabKeys.first() + QStringLiteral("\u2013") + tabKeys.last(),
                    QCoreApplication::translate("Commands",
                                                "Show the Clippings, Snippets, Recent Documents or Files tab")};
    rows << Row{QCoreApplication::translate("Commands", "Typing in a list"),
                QCoreApplication::translate("Commands", "Search the list for what is typed")};
    if (const Command *close = CommandTable::find("closeWindow"))
        rows << Row{keyText(close->key), QCoreApplication::translate("Commands", "Close the window")};
    return rows;
}

} // namespace vellumo
