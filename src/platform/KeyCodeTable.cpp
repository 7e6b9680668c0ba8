/*
 * Translates keys between macOS codes, X keysyms and Qt keys, and modifier masks between Carbon
 * and Qt. One static table holds the keys, and hash indexes over it answer the lookups in either
 * direction; both are built on first use and not changed afterwards, so the pointers in the
 * indexes stay good. Qt keys need two indexes, because a digit or sign on the keypad reports the
 * same Qt key as its main-block twin. Symbols typed with Shift have no main-block entry of their
 * own and come from a separate small map.
 */
#include "KeyCodeTable.h"

#include <QHash>

#include <X11/keysym.h>

namespace vellumo {

namespace {

using Entry = KeyCodeTable::Entry;

// Row order matters where a Qt key occurs twice in the main block: the index keeps the last row,
// so Qt::Key_Shift leads to 56 and not 60. The macOS codes and keysyms must each stay unique, or a
// later row would hide an earlier one.
QList<Entry> makeEntries()
{
    return {
        // Letters: macOS numbers them by their place on the keyboard, not alphabetically.
        {0, XK_a, Qt::Key_A, false},
        {1, XK_s, Qt::Key_S, false},
        {2, XK_d, Qt::Key_D, false},
        {3, XK_f, Qt::Key_F, false},
        {4, XK_h, Qt::Key_H, false},
        {5, XK_g, Qt::Key_G, false},
        {6, XK_z, Qt::Key_Z, false},
        {7, XK_x, Qt::Key_X, false},
        {8, XK_c, Qt::Key_C, false},
        {9, XK_v, Qt::Key_V, false},
        {11, XK_b, Qt::Key_B, false},
        {12, XK_q, Qt::Key_Q, false},
        {13, XK_w, Qt::Key_W, false},
        {14, XK_e, Qt::Key_E, false},
        {15, XK_r, Qt::Key_R, false},
        {16, XK_y, Qt::Key_Y, false},
        {17, XK_t, Qt::Key_T, false},
        {31, XK_o, Qt::Key_O, false},
        {32, XK_u, Qt::Key_U, false},
        {34, XK_i, Qt::Key_I, false},
        {35, XK_p, Qt::Key_P, false},
        {37, XK_l, Qt::Key_L, false},
        {38, XK_j, Qt::Key_J, false},
        {40, XK_k, Qt::Key_K, false},
        {45, XK_n, Qt::Key_N, false},
        {46, XK_m, Qt::Key_M, false},
        // Digits of the main block.
        {18, XK_1, Qt::Key_1, false},
        {19, XK_2, Qt::Key_2, false},
        {20, XK_3, Qt::Key_3, false},
        {21, XK_4, Qt::Key_4, false},
        {23, XK_5, Qt::Key_5, false},
        {22, XK_6, Qt::Key_6, false},
        {26, XK_7, Qt::Key_7, false},
        {28, XK_8, Qt::Key_8, false},
        {25, XK_9, Qt::Key_9, false},
        {29, XK_0, Qt::Key_0, false},
        // Punctuation.
        {24, XK_equal, Qt::Key_Equal, false},
        {27, XK_minus, Qt::Key_Minus, false},
        {30, XK_bracketright, Qt::Key_BracketRight, false},
        {33, XK_bracketleft, Qt::Key_BracketLeft, false},
        {39, XK_apostrophe, Qt::Key_Apostrophe, false},
        {41, XK_semicolon, Qt::Key_Semicolon, false},
        {42, XK_backslash, Qt::Key_Backslash, false},
        {43, XK_comma, Qt::Key_Comma, false},
        {44, XK_slash, Qt::Key_Slash, false},
        {47, XK_period, Qt::Key_Period, false},
        {50, XK_grave, Qt::Key_QuoteLeft, false},
        // Whitespace and editing keys.
        {36, XK_Return, Qt::Key_Return, false},
        {48, XK_Tab, Qt::Key_Tab, false},
        {49, XK_space, Qt::Key_Space, false},
        {51, XK_BackSpace, Qt::Key_Backspace, false},
        {53, XK_Escape, Qt::Key_Escape, false},
        {114, XK_Help, Qt::Key_Help, false},
        {115, XK_Home, Qt::Key_Home, false},
        {116, XK_Prior, Qt::Key_PageUp, false},
        {117, XK_Delete, Qt::Key_Delete, false},
        {119, XK_End, Qt::Key_End, false},
        {121, XK_Next, Qt::Key_PageDown, false},
        {123, XK_Left, Qt::Key_Left, false},
        {124, XK_Right, Qt::Key_Right, false},
        {125, XK_Down, Qt::Key_Down, false},
        {126, XK_Up, Qt::Key_Up, false},
        // Modifier keys, as their masks map them: Command is Control, Option is
        // Alt, Control is Super. The paste keystroke presses Command (55) with V.
        // The right-hand keys first, so that a Qt key names the left-hand one.
        {54, XK_Control_R, Qt::Key_Control, false},
        {55, XK_Control_L, Qt::Key_Control, false},
        {60, XK_Shift_R, Qt::Key_Shift, false},
        {56, XK_Shift_L, Qt::Key_Shift, false},
        {61, XK_Alt_R, Qt::Key_Alt, false},
        {58, XK_Alt_L, Qt::Key_Alt, false},
        {62, XK_Super_R, Qt::Key_Meta, false},
        {59, XK_Super_L, Qt::Key_Meta, false},
        // Function keys.
        {122, XK_F1, Qt::Key_F1, false},
        {120, XK_F2, Qt::Key_F2, false},
        {99, XK_F3, Qt::Key_F3, false},
        {118, XK_F4, Qt::Key_F4, false},
        {96, XK_F5, Qt::Key_F5, false},
        {97, XK_F6, Qt::Key_F6, false},
        {98, XK_F7, Qt::Key_F7, false},
        {100, XK_F8, Qt::Key_F8, false},
        {101, XK_F9, Qt::Key_F9, false},
        {109, XK_F10, Qt::Key_F10, false},
        {103, XK_F11, Qt::Key_F11, false},
        {111, XK_F12, Qt::Key_F12, false},
        {105, XK_F13, Qt::Key_F13, false},
        {107, XK_F14, Qt::Key_F14, false},
        {113, XK_F15, Qt::Key_F15, false},
        {106, XK_F16, Qt::Key_F16, false},
        {64, XK_F17, Qt::Key_F17, false},
        {79, XK_F18, Qt::Key_F18, false},
        {80, XK_F19, Qt::Key_F19, false},
        {90, XK_F20, Qt::Key_F20, false},
        // The numeric keypad.
        {65, XK_KP_Decimal, Qt::Key_Period, true},
        {67, XK_KP_Multiply, Qt::Key_Asterisk, true},
        {69, XK_KP_Add, Qt::Key_Plus, true},
        {75, XK_KP_Divide, Qt::Key_Slash, true},
        {76, XK_KP_Enter, Qt::Key_Enter, true},
        {78, XK_KP_Subtract, Qt::Key_Minus, true},
        {81, XK_KP_Equal, Qt::Key_Equal, true},
        {82, XK_KP_0, Qt::Key_0, true},
        {83, XK_KP_1, Qt::Key_1, true},
        {84, XK_KP_2, Qt::Key_2, true},
        {85, XK_KP_3, Qt::Key_3, true},
        {86, XK_KP_4, Qt::Key_4, true},
        {87, XK_KP_5, Qt::Key_5, true},
        {88, XK_KP_6, Qt::Key_6, true},
        {89, XK_KP_7, Qt::Key_7, true},
        {91, XK_KP_8, Qt::Key_8, true},
        {92, XK_KP_9, Qt::Key_9, true},
    };
}

// What Shift makes of the main block's keys on a US keyboard.
const QHash<int, int> &shiftedKeys()
{
    // The values are macOS key codes: Qt::Key_Exclam gives 18, the code of the 1 key. Plus and
    // asterisk also exist on the keypad, under 69 and 67; here they mean the = and 8 keys.
    static const QHash<int, int> keys{
        {Qt::Key_Exclam, 18},      {Qt::Key_At, 19},         {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21},
        {Qt::Key_Percent, 23},     {Qt::Key_AsciiCircum, 22}, {Qt::Key_Ampersand, 26}, {Qt::Key_Asterisk, 28},
        {Qt::Key_ParenLeft, 25},   {Qt::Key_ParenRight, 29}, {Qt::Key_Plus, 24},       {Qt::Key_Underscore, 27},
        {Qt::Key_BraceRight, 30},  {Qt::Key_BraceLeft, 33},  {Qt::Key_QuoteDbl, 39},   {Qt::Key_Colon, 41},
        {Qt::Key_Bar, 42},         {Qt::Key_Less, 43},       {Qt::Key_Question, 44},   {Qt::Key_Greater, 47},
        {Qt::Key_AsciiTilde, 50},  {Qt::Key_Backtab, 48},
    };
    return keys;
}

struct Index {
    QHash<int, const Entry *> byMac;
    QHash<quint32, const Entry *> byKeysym;
    QHash<int, const Entry *> byQtKey;       // main block
    QHash<int, const Entry *> byKeypadQtKey; // keypad
};

const Index &index()
{
    static const Index idx = [] {
        Index i;
        // The loop variable must be a reference: its address is stored, and it has to point into
        // the static list rather than at a passing copy.
        for (const Entry &e : KeyCodeTable::entries()) {
            i.byMac.insert(e.macKeyCode, &e);
            i.byKeysym.insert(e.keysym, &e);
            (e.keypad ? i.byKeypadQtKey : i.byQtKey).insert(e.qtKey, &e);
        }
        return i;
    }();
    return idx;
}

// Null for a code outside the table, such as the -1 of an empty combination; the callers turn that
// into 0 or false.
const Entry *entryFor(int macKeyCode) { return index().byMac.value(macKeyCode, nullptr); }

} // namespace

const QList<Entry> &KeyCodeTable::entries()
{
    static const QList<Entry> table = makeEntries();
    return table;
}

quint32 KeyCodeTable::keysymForMacKeyCode(int macKeyCode)
{
    const Entry *e = entryFor(macKeyCode);
    return e ? e->keysym : 0;
}

// Several codes can give the same Qt key: 18 and 83 both give Qt::Key_1, and isKeypad tells those
// two apart.
int KeyCodeTable::qtKeyForMacKeyCode(int macKeyCode)
{
    const Entry *e = entryFor(macKeyCode);
    return e ? e->qtKey : 0;
}

bool KeyCodeTable::isKeypad(int macKeyCode)
{
    const Entry *e = entryFor(macKeyCode);
    return e && e->keypad;
}

// Three lookups in turn, from the most specific: the keypad, the main block, then the Shift
// symbols. Qt::Key_Plus with the keypad modifier gives 69; without it the main block has no such
// key, and the Shift symbols give 24.
int KeyCodeTable::macKeyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const Index &i = index();
    // A miss here is not final: Qt::Key_Left carrying the keypad modifier has no keypad entry and
    // falls through to the main block, which gives 123.
    if (modifiers & Qt::KeypadModifier)
        if (const Entry *e = i.byKeypadQtKey.value(qtKey, nullptr))
            return e->macKeyCode;
    if (const Entry *e = i.byQtKey.value(qtKey, nullptr))
        return e->macKeyCode;
    // Not found is -1 and not 0, since 0 is the code of the A key.
    return shiftedKeys().value(qtKey, -1);
}

// Only letters are folded: capital V becomes v and gives 9. Other shifted keysyms, such as
// XK_exclam, are not in the table and give -1, unlike Qt::Key_Exclam in macKeyCodeForQtKey.
int KeyCodeTable::macKeyCodeForKeysym(quint32 keysym)
{
    // X reports letters with Shift or Caps Lock as the capital keysym.
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    const Entry *e = index().byKeysym.value(keysym, nullptr);
    return e ? e->macKeyCode : -1;
}

// Each bit is tested on its own, so modifiers combine freely: 768 is 256 + 512 and gives Control
// with Shift. The names cross over, as Carbon's Control (4096) becomes Qt's Meta.
Qt::KeyboardModifiers KeyCodeTable::qtModifiersForCarbon(quint32 carbonMask)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, carbonMask & carbonCommand);
    modifiers.setFlag(Qt::ShiftModifier, carbonMask & carbonShift);
    modifiers.setFlag(Qt::AltModifier, carbonMask & carbonOption);
    modifiers.setFlag(Qt::MetaModifier, carbonMask & carbonControl);
    return modifiers;
}

// The reverse of qtModifiersForCarbon for the four shared modifiers: Control with Shift gives 256
// + 512 = 768. Qt::KeypadModifier adds no bit; whether a key is on the keypad is carried by its
// key code.
quint32 KeyCodeTable::carbonForQtModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= carbonCommand;
    if (modifiers & Qt::ShiftModifier)
        mask |= carbonShift;
    if (modifiers & Qt::AltModifier)
        mask |= carbonOption;
    if (modifiers & Qt::MetaModifier)
        mask |= carbonControl;
    return mask;
}

} // namespace vellumo
