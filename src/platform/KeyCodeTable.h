#pragma once

#include <QList>
#include <Qt>

namespace vellumo {

// The settings keep a hot key as a macOS virtual key code (V is 9) with a Carbon
// modifier mask (command 256, shift 512, option 2048, control 4096), so that a
// stored combination means the same key everywhere. This table names the same
// physical keys of a US (ANSI) keyboard as X keysyms and as Qt keys; the mask
// maps Command to Control, Shift to Shift, Option to Alt and Control to Meta.
class KeyCodeTable final {
public:
    struct Entry {
        int macKeyCode;
        quint32 keysym; // the key's unshifted X keysym
        int qtKey;      // the Qt::Key that key reports without Shift
        bool keypad;    // Qt reports it with Qt::KeypadModifier
    };

    static constexpr quint32 carbonCommand = 256;
    static constexpr quint32 carbonShift = 512;
    static constexpr quint32 carbonOption = 2048;
    static constexpr quint32 carbonControl = 4096;

    static const QList<Entry> &entries();

    // 0 when the table has no such key.
    static quint32 keysymForMacKeyCode(int macKeyCode);
    static int qtKeyForMacKeyCode(int macKeyCode);
    static bool isKeypad(int macKeyCode);

    // The key of a Qt key event, or -1. The symbols that Shift makes of a US
    // keyboard's keys ("!" on the 1 key) count as those keys, so a combination
    // with Shift records the key itself.
    static int macKeyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static int macKeyCodeForKeysym(quint32 keysym);

    // Bits outside the four known modifiers are dropped both ways.
    static Qt::KeyboardModifiers qtModifiersForCarbon(quint32 carbonMask);
    static quint32 carbonForQtModifiers(Qt::KeyboardModifiers modifiers);
};

} // namespace vellumo
