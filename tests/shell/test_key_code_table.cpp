/*
 * Checks the table that translates between Mac key codes, X11 keysyms and Qt keys, and the
 * conversion between Carbon modifier masks and Qt modifiers. Known keys are looked up in both
 * directions, and a walk over all entries looks for duplicates and for lookups that land on
 * another key. The remaining tests cover shifted symbols, the keypad, keys the table does not
 * have, and the masks. The lookups are static calls, so the tests share no state and can run in
 * any order.
 */
#include "KeyCodeTable.h"

#include <QSet>
#include <QTest>

#include <X11/keysym.h>

using namespace vellumo;

class TestKeyCodeTable : public QObject {
    Q_OBJECT
private slots:
    void knownKeys_data();
    void knownKeys();
    void tableIsConsistent();
    void shiftedSymbolsAndKeypad_data();
    void shiftedSymbolsAndKeypad();
    void unknownKeys();
    void carbonMasks_data();
    void carbonMasks();
};

void TestKeyCodeTable::knownKeys_data()
{
    // Each row is one key in its three numberings. Letters use the lower-case keysym, although the
    // Qt key has the code of the capital letter.
    QTest::addColumn<int>("mac");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("qtKey");
    // Letters are numbered by their place on the keyboard, not alphabetically.
    QTest::newRow("A") << 0 << quint32(XK_a) << int(Qt::Key_A);
    QTest::newRow("S") << 1 << quint32(XK_s) << int(Qt::Key_S);
    QTest::newRow("V") << 9 << quint32(XK_v) << int(Qt::Key_V);
    QTest::newRow("B after the gap at 10") << 11 << quint32(XK_b) << int(Qt::Key_B);
    QTest::newRow("M") << 46 << quint32(XK_m) << int(Qt::Key_M);
    QTest::newRow("digit 5 sits at 23, 6 at 22") << 23 << quint32(XK_5) << int(Qt::Key_5);
    QTest::newRow("digit 6") << 22 << quint32(XK_6) << int(Qt::Key_6);
    QTest::newRow("digit 0") << 29 << quint32(XK_0) << int(Qt::Key_0);
    QTest::newRow("grave") << 50 << quint32(XK_grave) << int(Qt::Key_QuoteLeft);
    QTest::newRow("return") << 36 << quint32(XK_Return) << int(Qt::Key_Return);
    QTest::newRow("space") << 49 << quint32(XK_space) << int(Qt::Key_Space);
    QTest::newRow("escape") << 53 << quint32(XK_Escape) << int(Qt::Key_Escape);
    // The Mac calls this key Delete, while X11 and Qt use that name for the forward delete key,
    // code 117 in the next row.
    QTest::newRow("backspace is Delete on the Mac") << 51 << quint32(XK_BackSpace) << int(Qt::Key_Backspace);
    QTest::newRow("forward delete") << 117 << quint32(XK_Delete) << int(Qt::Key_Delete);
    QTest::newRow("F1") << 122 << quint32(XK_F1) << int(Qt::Key_F1);
    QTest::newRow("F5") << 96 << quint32(XK_F5) << int(Qt::Key_F5);
    QTest::newRow("F12") << 111 << quint32(XK_F12) << int(Qt::Key_F12);
    QTest::newRow("left") << 123 << quint32(XK_Left) << int(Qt::Key_Left);
    QTest::newRow("up") << 126 << quint32(XK_Up) << int(Qt::Key_Up);
    QTest::newRow("page down") << 121 << quint32(XK_Next) << int(Qt::Key_PageDown);
    // The modifiers by their masks: Command is Control, Control is Super.
    QTest::newRow("command key") << 55 << quint32(XK_Control_L) << int(Qt::Key_Control);
    QTest::newRow("shift key") << 56 << quint32(XK_Shift_L) << int(Qt::Key_Shift);
    QTest::newRow("option key") << 58 << quint32(XK_Alt_L) << int(Qt::Key_Alt);
    QTest::newRow("control key") << 59 << quint32(XK_Super_L) << int(Qt::Key_Meta);
}

// Looks the key up from the Mac code to both other numberings and back from each. The Qt key is
// passed without modifiers, so it has to lead to the key on the main block and not to the keypad.
void TestKeyCodeTable::knownKeys()
{
    QFETCH(int, mac);
    QFETCH(quint32, keysym);
    QFETCH(int, qtKey);
    QCOMPARE(KeyCodeTable::keysymForMacKeyCode(mac), keysym);
    QCOMPARE(KeyCodeTable::qtKeyForMacKeyCode(mac), qtKey);
    QCOMPARE(KeyCodeTable::macKeyCodeForQtKey(qtKey), mac);
    QCOMPARE(KeyCodeTable::macKeyCodeForKeysym(keysym), mac);
}

// Every key once in each direction, so that no lookup lands on another key.
void TestKeyCodeTable::tableIsConsistent()
{
    QSet<int> macCodes;
    QSet<quint32> keysyms;
    for (const KeyCodeTable::Entry &e : KeyCodeTable::entries()) {
        // A failure prints the Mac code in decimal and, below, the keysym in hexadecimal, the
        // usual notation for each.
        QVERIFY2(!macCodes.contains(e.macKeyCode), qPrintable(QString::number(e.macKeyCode)));
        QVERIFY2(!keysyms.contains(e.keysym), qPrintable(QString::number(e.keysym, 16)));
        macCodes << e.macKeyCode;
        keysyms << e.keysym;
        QCOMPARE(KeyCodeTable::macKeyCodeForKeysym(e.keysym), e.macKeyCode);
        // A Qt key names one key: the same key, or for the modifiers that
        // Qt does not tell apart, the left-hand one of the same kind.
        const Qt::KeyboardModifiers mods = e.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        // The keypad flag has to be passed along because keypad and main keys share Qt keys:
        // Qt::Key_0 is code 82 with it and code 29 without.
        const int named = KeyCodeTable::macKeyCodeForQtKey(e.qtKey, mods);
        // Compares the Qt key and not the Mac code. Left and right Shift have the same Qt key, so
        // the lookup gives the left one, 56, for both.
        QCOMPARE(KeyCodeTable::qtKeyForMacKeyCode(named), e.qtKey);
        QCOMPARE(KeyCodeTable::isKeypad(named), e.keypad);
    }
    // All 26 letters, 10 digits and 20 function keys are there.
    int letters = 0, digits = 0, functionKeys = 0;
    // Each comparison adds 0 or 1. Keypad digits are left out of the count because they have the
    // same Qt keys as the ten on the main block.
    for (const KeyCodeTable::Entry &e : KeyCodeTable::entries()) {
        letters += e.qtKey >= Qt::Key_A && e.qtKey <= Qt::Key_Z;
        digits += !e.keypad && e.qtKey >= Qt::Key_0 && e.qtKey <= Qt::Key_9;
        functionKeys += e.qtKey >= Qt::Key_F1 && e.qtKey <= Qt::Key_F20;
    }
    QCOMPARE(letters, 26);
    QCOMPARE(digits, 10);
    QCOMPARE(functionKeys, 20);
}

void TestKeyCodeTable::shiftedSymbolsAndKeypad_data()
{
    // A qtKey of -1 marks the one row that tests a keysym and not a Qt key.
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mac");
    QTest::newRow("Shift+1 is the 1 key") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 18;
    QTest::newRow("Shift+/ is the slash key") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << 44;
    QTest::newRow("Shift+Tab is the tab key") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 48;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 82;
    // The same Qt key as in the row "main minus". Only the keypad modifier makes it 78 and not 27.
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 78;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 76;
    QTest::newRow("main minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << 27;
    QTest::newRow("capital keysym is the letter key") << -1 << 0 << 9;
}

void TestKeyCodeTable::shiftedSymbolsAndKeypad()
{
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, mac);
    if (qtKey < 0) {
        // Code 9 is listed with the lower-case XK_v, and the capital XK_V has to find the same
        // key.
        QCOMPARE(KeyCodeTable::macKeyCodeForKeysym(XK_V), mac);
        return;
    }
    QCOMPARE(KeyCodeTable::macKeyCodeForQtKey(qtKey, Qt::KeyboardModifiers(modifiers)), mac);
}

// An unknown key gives 0 when a keysym or a Qt key is asked for, but -1 when a Mac code is,
// because 0 is the Mac code of the A key. Codes outside the table, such as -1 and 500, count as
// unknown as well.
void TestKeyCodeTable::unknownKeys()
{
    QCOMPARE(KeyCodeTable::keysymForMacKeyCode(10), 0u); // the ISO key the table leaves out
    QCOMPARE(KeyCodeTable::keysymForMacKeyCode(-1), 0u);
    QCOMPARE(KeyCodeTable::qtKeyForMacKeyCode(500), 0);
    QCOMPARE(KeyCodeTable::macKeyCodeForQtKey(Qt::Key_MediaPlay), -1);
    QCOMPARE(KeyCodeTable::macKeyCodeForKeysym(XK_Caps_Lock), -1);
}

void TestKeyCodeTable::carbonMasks_data()
{
    QTest::addColumn<quint32>("carbon");
    QTest::addColumn<int>("qt");
    QTest::newRow("none") << 0u << int(Qt::NoModifier);
    QTest::newRow("command is Control") << 256u << int(Qt::ControlModifier);
    QTest::newRow("shift") << 512u << int(Qt::ShiftModifier);
    QTest::newRow("option is Alt") << 2048u << int(Qt::AltModifier);
    QTest::newRow("control is Meta") << 4096u << int(Qt::MetaModifier);
    QTest::newRow("command-shift, the usual hot key") << 768u << int(Qt::ControlModifier | Qt::ShiftModifier);
    // 6912 is 256 + 512 + 2048 + 4096, the sum of the four single masks above.
    QTest::newRow("all four") << 6912u
                              << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}

// Converts each mask in both directions and then repeats this with bits that have to be dropped.
// For the usual hot key, 768 with 1024 and 1 added is 1793, which still gives just Ctrl and Shift.
void TestKeyCodeTable::carbonMasks()
{
    QFETCH(quint32, carbon);
    QFETCH(int, qt);
    QCOMPARE(int(KeyCodeTable::qtModifiersForCarbon(carbon)), qt);
    QCOMPARE(KeyCodeTable::carbonForQtModifiers(Qt::KeyboardModifiers(qt)), carbon);
    // Caps lock (1024) and stray bits are not modifiers of a hot key; the keypad flag is not one either.
    QCOMPARE(int(KeyCodeTable::qtModifiersForCarbon(carbon | 1024u | 1u)), qt);
    // A keypad modifier has no Carbon bit, so adding it leaves the mask unchanged.
    QCOMPARE(KeyCodeTable::carbonForQtModifiers(Qt::KeyboardModifiers(qt) | Qt::KeypadModifier), carbon);
}

// The table needs no windows, so a core application without a display is enough. The X11 header is
// used only for its keysym constants.
QTEST_GUILESS_MAIN(TestKeyCodeTable)
#include "test_key_code_table.moc"
