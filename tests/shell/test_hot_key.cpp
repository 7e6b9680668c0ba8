/*
 * Follows a global hot key from the recorder control through its owner to the hot-key port and the
 * settings file, and back again after a restart. A scripted port takes the place of the desktop:
 * it tells which combinations are grabbed, can refuse one and can simulate a press. A test builds
 * a Run on a settings path, records or hands over a combination, and then compares the port, the
 * recorder and the file on disk. Combinations appear in two forms, with Qt modifiers on the
 * recorder's side and with a numeric mask in the port and the file. A press reaches the toggle
 * button through the event loop, so tests let it run before they count clicks.
 */
#include "Defaults.h"
#include "KeyComboRecorder.h"
#include "PropertyList.h"
#include "ScriptedHotKeyPort.h"
#include "ShortcutActivateDemo.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;

// Test data columns travel as QVariant, and Value needs this declaration to be stored in one. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(vellumo::Value)

namespace {

// Key code 9 is the V key, and the mask 768 is 256 for Command plus 512 for Shift. Command
// corresponds to Ctrl here, so this is Ctrl+Shift+V.
constexpr KeyCombo commandShiftV{9, 768};

// One run of the program as far as the hot key goes: the settings file, the
// hot-key port, the toggle control and the hot-key owner with its recorder.
struct Run {
    explicit Run(const QString &settingsPath)
        : defaults(settingsPath)
        , owner(port, defaults)
    {
        // Both controls are handed over before awakeFromNib(), so they are in place when the
        // stored combination is brought back and shown in the recorder.
        owner.setToggleButton(&toggle);
        owner.setRecorderControl(&recorder);
        owner.awakeFromNib();
        QObject::connect(&toggle, &QPushButton::clicked, [this] { ++clicks; });
    }
    Defaults defaults;
    ScriptedHotKeyPort port;
    QPushButton toggle;
    KeyComboRecorder recorder;
    // Declared after the port, the settings and both controls it works with, so it is destroyed
    // before them.
    ShortcutActivateDemo owner;
    int clicks = 0;
};

// What is in the file on disk, not what the store holds in memory.
Value stored(const QString &path, const char *key)
{
    // If the root is not a dictionary, the result is an empty Value and no null reference is
    // followed.
    const DictionaryRef root = PropertyList::readFile(path).value.dictionary();
    return root ? root->value(QString::fromLatin1(key)) : Value();
}

} // namespace

class TestHotKey : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartHasNoHotKey();
    void recordedComboIsStoredAndComesBackAfterRestart();
    void clearingStoresMinusOneForGood();
    void storedKeyCodeWithoutMaskHasNoModifiers();
    void storedValuesOfAnotherKind_data();
    void storedValuesOfAnotherKind();
    void pressClicksToggleOnNextPass();
    void refusedComboIsInactiveButSaved();
    void otherRecorderIsIgnored();
    void registryRules();
    void recorderKeys_data();
    void recorderKeys();
    void hotKeyRestsWhileRecording();

private:
    // The path stays the same within one test, so a second Run on it behaves like a restart of the
    // program.
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("Vellumo.plist")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test and before each row of a data-driven one. Replacing the pointer destroys
// the previous folder with its files, so no settings carry over.
void TestHotKey::init() { m_dir = std::make_unique<QTemporaryDir>(); }

void TestHotKey::firstStartHasNoHotKey()
{
    Run run(settingsPath());
    QCOMPARE(run.owner.hotKey()->keyCombo(), KeyCombo{});
    QVERIFY(run.port.grabbed().isEmpty());
    // -1 stands for "no key". Zero could not, because it is the code of the A key.
    QCOMPARE(run.recorder.keyCombo().keyCode, -1);
    QVERIFY(KeyComboRecorder::displayText(run.recorder.keyCombo()).isEmpty());
}

// The first Run ends with the inner block, so the second one can learn the combination only from
// the file.
void TestHotKey::recordedComboIsStoredAndComesBackAfterRestart()
{
    {
        Run run(settingsPath());
        run.recorder.setFocus();
        // Recording starts with a click on the field inside the recorder, and the keys then go to
        // that same field.
        QTest::mouseClick(run.recorder.findChild<QPushButton *>(QStringLiteral("recorderField")), Qt::LeftButton);
        QVERIFY(run.recorder.isRecording());
        QTest::keyClick(run.recorder.findChild<QPushButton *>(QStringLiteral("recorderField")), Qt::Key_V,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!run.recorder.isRecording());
        // A freshly recorded hot key is called "Vellumo", while one restored from the settings, as
        // further down, is called "Monitor".
        QCOMPARE(run.owner.hotKey()->identifier(), QStringLiteral("Vellumo"));
        QCOMPARE(run.port.grabbed(), QList<KeyCombo>{commandShiftV});
        // Written to the file at once, not at the next coalesced write.
        QCOMPARE(stored(settingsPath(), "hotKeyKeyCode").toInteger(), 9);
        QCOMPARE(stored(settingsPath(), "hotKeyModifiers").toInteger(), 768);
    }
    Run again(settingsPath());
    QCOMPARE(again.owner.hotKey()->identifier(), QStringLiteral("Monitor"));
    QCOMPARE(again.owner.hotKey()->keyCombo(), commandShiftV);
    QCOMPARE(again.port.grabbed(), QList<KeyCombo>{commandShiftV});
    QCOMPARE(again.recorder.shownText(), QStringLiteral("Ctrl+Shift+V"));
}

// Clearing writes -1 to the file, so the next start also finds that there is no hot key.
void TestHotKey::clearingStoresMinusOneForGood()
{
    {
        Run run(settingsPath());
        // Calls the owner directly, as the recorder would when it reports a change. The modifiers
        // are given in Qt's form, and the owner turns them into the mask.
        run.owner.keyComboDidChange(&run.recorder, {9, Qt::ControlModifier | Qt::ShiftModifier});
        run.owner.keyComboDidChange(&run.recorder, {-1, {}});
        QVERIFY(run.port.grabbed().isEmpty());
        QCOMPARE(stored(settingsPath(), "hotKeyKeyCode").toInteger(), -1);
        run.port.press(commandShiftV);
        // A press is delivered on a later pass of the event loop. Without this pass the count
        // would be 0 even if a click were on its way.
        QTest::qWait(0);
        QCOMPARE(run.clicks, 0);
    }
    Run again(settingsPath());
    QVERIFY(again.port.grabbed().isEmpty());
    QCOMPARE(again.owner.hotKey()->keyCombo().keyCode, -1);
    QCOMPARE(again.recorder.keyCombo().keyCode, -1);
}

void TestHotKey::storedKeyCodeWithoutMaskHasNoModifiers()
{
    {
        Defaults defaults(settingsPath());
        defaults.set(QStringLiteral("hotKeyKeyCode"), 96); // F5
        // Writes the file now, so that the Run built after this block finds the key code on disk.
        defaults.synchronize();
    }
    Run run(settingsPath());
    QCOMPARE(run.port.grabbed(), (QList<KeyCombo>{{96, 0}}));
    QCOMPARE(run.recorder.shownText(), QStringLiteral("F5"));

    // A mask without a key code is no hot key at all.
    Defaults other(m_dir->filePath(QStringLiteral("other.plist")));
    // Uses a file of its own, because the first one already holds a key code.
    other.set(QStringLiteral("hotKeyModifiers"), 768);
    ScriptedHotKeyPort port;
    ShortcutActivateDemo owner(port, other);
    QVERIFY(port.grabbed().isEmpty());
}

// A settings file edited by hand: only numbers in range make a hot key.
void TestHotKey::storedValuesOfAnotherKind_data()
{
    QTest::addColumn<Value>("keyCode");
    QTest::addColumn<Value>("mask");
    QTest::addColumn<QList<KeyCombo>>("grabbed");

    QTest::newRow("numbers as text") << Value("9") << Value("768") << QList<KeyCombo>{commandShiftV};
    QTest::newRow("a dictionary for the key") << Value(DictionaryObject::make({{"a", 1}})) << Value(768)
                                              << QList<KeyCombo>{};
    QTest::newRow("a word for the key") << Value("vee") << Value(768) << QList<KeyCombo>{};
    // 2 to the power 40 does not fit in 32 bits. Cut down to its low 32 bits it would become 0,
    // the A key, so it has to be refused and not shortened.
    QTest::newRow("a key code out of range") << Value(qint64(1) << 40) << Value(768) << QList<KeyCombo>{};
    QTest::newRow("a list for the mask") << Value(9) << Value(ArrayObject::make()) << QList<KeyCombo>{{9, 0}};
}

void TestHotKey::storedValuesOfAnotherKind()
{
    QFETCH(Value, keyCode);
    QFETCH(Value, mask);
    QFETCH(QList<KeyCombo>, grabbed);
    {
        Defaults defaults(settingsPath());
        defaults.set(QStringLiteral("hotKeyKeyCode"), keyCode);
        defaults.set(QStringLiteral("hotKeyModifiers"), mask);
        defaults.synchronize();
    }
    Run run(settingsPath());
    QCOMPARE(run.port.grabbed(), grabbed);
}

void TestHotKey::pressClicksToggleOnNextPass()
{
    Run run(settingsPath());
    run.owner.keyComboDidChange(&run.recorder, {9, Qt::ControlModifier | Qt::ShiftModifier});
    run.port.press(commandShiftV);
    // Not inside the native event that carried the press.
    QCOMPARE(run.clicks, 0);
    // Runs the event loop until the queued click has arrived, and fails if it does not come in
    // time.
    QTRY_COMPARE(run.clicks, 1);
    // 512 is Shift without the 256 for Command, so key 9 with this mask does not match the
    // registered 768.
    run.port.press({9, 512}); // Shift+V alone is another combination
    QTest::qWait(0);
    QCOMPARE(run.clicks, 1);
}

void TestHotKey::refusedComboIsInactiveButSaved()
{
    Run run(settingsPath());
    // Has to come before the combination is handed over, since the owner tries to register it at
    // once.
    run.port.refuse(commandShiftV);
    run.owner.keyComboDidChange(&run.recorder, {9, Qt::ControlModifier | Qt::ShiftModifier});
    QVERIFY(!run.port.isRegistered(run.owner.hotKey()));
    run.port.press(commandShiftV);
    QTest::qWait(0);
    QCOMPARE(run.clicks, 0);
    // The choice is written although the registration failed, so the file shows what the user
    // chose and not what is active.
    QCOMPARE(stored(settingsPath(), "hotKeyKeyCode").toInteger(), 9);
}

// The sender is compared with the recorder that was handed to the owner. A report from another one
// changes neither the port nor the settings.
void TestHotKey::otherRecorderIsIgnored()
{
    Run run(settingsPath());
    KeyComboRecorder stranger;
    run.owner.keyComboDidChange(&stranger, {9, Qt::ControlModifier});
    QVERIFY(run.port.grabbed().isEmpty());
    QVERIFY(!run.defaults.contains(QStringLiteral("hotKeyKeyCode")));
}

// Several hot keys may share one combination. The port grabs it once and gives it back only when
// the last of them is gone: here b is unregistered first and a keeps the grab until it is deleted.
void TestHotKey::registryRules()
{
    ScriptedHotKeyPort port;
    // Created on the heap so that the test can delete it while the port still exists.
    auto *a = new HotKey(QStringLiteral("a"), commandShiftV);
    HotKey b(QStringLiteral("b"), commandShiftV);
    HotKey none(QStringLiteral("none"), {-1, 768});
    QVERIFY(port.registerHotKey(&none)); // nothing to register counts as done
    QVERIFY(!port.isRegistered(&none));

    QVERIFY(port.registerHotKey(a));
    QVERIFY(port.registerHotKey(a)); // again: unregistered first, not held twice
    QVERIFY(port.registerHotKey(&b));
    QCOMPARE(port.grabbed(), QList<KeyCombo>{commandShiftV}); // one grab for a shared combination
    QSignalSpy pressedB(&b, &HotKey::pressed);
    port.press(commandShiftV);
    QTRY_COMPARE(pressedB.size(), 1);

    port.unregisterHotKey(&b);
    QCOMPARE(port.grabbed(), QList<KeyCombo>{commandShiftV}); // a still holds it
    delete a; // a hot key that goes away gives its keys back
    QVERIFY(port.grabbed().isEmpty());
    QVERIFY(port.registeredHotKeys().isEmpty());
}

// The code column uses -2 for "no report", because -1 is a real report meaning that the
// combination was cleared. The flags are Qt modifiers, not the mask kept in the settings.
void TestHotKey::recorderKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code"); // -2: nothing reported
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("stillRecording");
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << ctrlShift << 9 << ctrlShift << false;
    QTest::newRow("Alt+Meta+Space") << int(Qt::Key_Space) << int(Qt::AltModifier | Qt::MetaModifier) << 49
                                    << int(Qt::AltModifier | Qt::MetaModifier) << false;
    // Shift turns the 1 into an exclamation mark, but the report names the key itself, code 18.
    QTest::newRow("Ctrl+Shift+! records the 1 key") << int(Qt::Key_Exclam) << ctrlShift << 18 << ctrlShift << false;
    // A function key may stand alone. A letter needs more than Shift, since a global hot key on a
    // plain or shifted letter would take it away from normal typing.
    QTest::newRow("F5 alone") << int(Qt::Key_F5) << 0 << 96 << 0 << false;
    QTest::newRow("plain letter is refused") << int(Qt::Key_V) << 0 << -2 << 0 << true;
    QTest::newRow("Shift alone is not enough") << int(Qt::Key_V) << int(Qt::ShiftModifier) << -2 << 0 << true;
    QTest::newRow("a modifier on its own waits") << int(Qt::Key_Control) << int(Qt::ControlModifier) << -2 << 0 << true;
    QTest::newRow("Escape gives up") << int(Qt::Key_Escape) << 0 << -2 << 0 << false;
    QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << 0 << -1 << 0 << false;
}

void TestHotKey::recorderKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, flags);
    QFETCH(bool, stillRecording);
    KeyComboRecorder recorder;
    // Key code 0 is the A key, so an untouched combination can be told from a cleared one, which
    // has -1. The spy is created afterwards and so sees only changes made by the keys.
    recorder.setKeyCombo({0, Qt::ControlModifier}); // Ctrl+A before
    QSignalSpy changes(&recorder, &KeyComboRecorder::keyComboDidChange);
    auto *field = recorder.findChild<QPushButton *>(QStringLiteral("recorderField"));
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(recorder.isRecording());
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(recorder.isRecording(), stillRecording);
    // Nothing was reported, so the old combination has to be still there, whether recording goes
    // on, as after a plain V, or has ended, as after Escape.
    if (code == -2) {
        QCOMPARE(changes.size(), 0);
        QCOMPARE(recorder.keyCombo().keyCode, 0);
        return;
    }
    QCOMPARE(changes.size(), 1);
    // The signal carries the recorder first and the combination second, hence index 1.
    const auto reported = changes.at(0).at(1).value<KeyComboRecorder::Combo>();
    QCOMPARE(reported.keyCode, code);
    QCOMPARE(int(reported.flags), flags);
    QCOMPARE(recorder.keyCombo(), reported);
}

// While the user types a combination, the current hot key would take the keys.
void TestHotKey::hotKeyRestsWhileRecording()
{
    Run run(settingsPath());
    run.owner.keyComboDidChange(&run.recorder, {9, Qt::ControlModifier | Qt::ShiftModifier});
    auto *field = run.recorder.findChild<QPushButton *>(QStringLiteral("recorderField"));
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(run.port.grabbed().isEmpty());
    // Escape ends the recording without a change, and the hot key that was released at the click
    // is grabbed again.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(run.port.grabbed(), QList<KeyCombo>{commandShiftV});

    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    // Key code 11 is B. Ctrl gives 256 and Alt gives 2048, together the 2304 found in the file.
    QCOMPARE(run.port.grabbed(), (QList<KeyCombo>{{11, 256 + 2048}}));
    QCOMPARE(stored(settingsPath(), "hotKeyModifiers").toInteger(), 2304);
}

QTEST_MAIN(TestHotKey)
#include "test_hot_key.moc"
