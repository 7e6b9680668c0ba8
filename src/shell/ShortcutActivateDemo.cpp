/*
 * Keeps one hot key in step with the settings, the recorder and the port that registers it. The
 * constructor loads the saved combination and adopts it; a new recording unregisters the old key,
 * adopts a replacement and saves it. Hot keys and settings use Carbon modifier masks while the
 * recorder uses Cocoa flags, so the mask is converted at each crossing. The port and the settings
 * are held by reference and must outlive this object, whose destructor still unregisters the key.
 */
#include "ShortcutActivateDemo.h"

#include "Defaults.h"
#include "HotKeyPort.h"

#include <QAbstractButton>

#include <optional>

namespace vellumo {

namespace {
const QString base = QStringLiteral("hotKey");
}

ShortcutActivateDemo::ShortcutActivateDemo(HotKeyPort &hotKeys, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_hotKeys(hotKeys)
    , m_defaults(defaults)
{
    adopt(new HotKey(QStringLiteral("Monitor"), keyComboFromUserDefaults(base), this));
}

ShortcutActivateDemo::~ShortcutActivateDemo()
{
    if (m_hotKey)
        m_hotKeys.unregisterHotKey(m_hotKey);
}

// Overwrites m_hotKey without unregistering what it held, so a caller that replaces a key must do
// that first.
void ShortcutActivateDemo::adopt(HotKey *hotKey)
{
    m_hotKey = hotKey;
    connect(hotKey, &HotKey::pressed, this, &ShortcutActivateDemo::activateApp);
    // A refused combination is not active; it stays saved for the next start.
    m_hotKeys.registerHotKey(hotKey);
}

KeyCombo ShortcutActivateDemo::keyComboFromUserDefaults(const QString &baseName) const
{
    // A settings file edited by hand may hold anything under these keys; only a
    // number (or a text that is one) in range counts, or a list read as 0 would
    // grab the plain "A" key for the whole desktop.
    const auto number = [](const Value &value, qint64 lowest, qint64 highest) -> std::optional<qint64> {
        // A number passes at once; a text passes only if all of it parses, so " 12 " counts and
        // "12a" does not. Anything else leaves ok false.
        bool ok = value.isNumber();
        if (value.isText())
            value.text().trimmed().toLongLong(&ok);
        const qint64 n = value.toInteger();
        if (!ok || n < lowest || n > highest)
            return std::nullopt;
        return n;
    };
    // -1 is the code for no key, so it has to be in range for a cleared shortcut to load again.
    const auto code = number(m_defaults.object(baseName + QStringLiteral("KeyCode")), -1, 0xFFFF);
    if (!code)
        return {};
    const auto mask = number(m_defaults.object(baseName + QStringLiteral("Modifiers")), 0, 0xFFFFFFFF);
    // A bad mask does not discard the key: it loads with no modifiers.
    return {int(*code), quint32(mask.value_or(0))};
}

void ShortcutActivateDemo::saveKeyCombo(KeyCombo combo, const QString &baseName)
{
    m_defaults.set(baseName + QStringLiteral("KeyCode"), qint64(combo.keyCode));
    m_defaults.set(baseName + QStringLiteral("Modifiers"), qint64(combo.modifiers));
    m_defaults.synchronize();
}

void ShortcutActivateDemo::setRecorderControl(KeyComboRecorder *recorder)
{
    // Cuts the former recorder off, so that only the current one can suspend or replace the hot
    // key.
    if (m_recorderControl)
        m_recorderControl->disconnect(this);
    m_recorderControl = recorder;
    if (!recorder)
        return;
    connect(recorder, &KeyComboRecorder::keyComboDidChange, this, &ShortcutActivateDemo::keyComboDidChange);
    // The hot key would take the keys the user types into the recorder.
    connect(recorder, &KeyComboRecorder::recordingChanged, this, [this](bool recording) {
        if (!m_hotKey)
            return;
        // When recording ends with a new combination, keyComboDidChange may already have
        // registered it; the isRegistered check avoids doing so twice.
        if (recording)
            m_hotKeys.unregisterHotKey(m_hotKey);
        else if (!m_hotKeys.isRegistered(m_hotKey))
            m_hotKeys.registerHotKey(m_hotKey);
    });
}

void ShortcutActivateDemo::awakeFromNib()
{
    if (!m_recorderControl || !m_hotKey)
        return;
    const KeyCombo combo = m_hotKey->keyCombo();
    m_recorderControl->setKeyCombo({combo.keyCode, KeyComboRecorder::carbonToCocoaFlags(combo.modifiers)});
}

void ShortcutActivateDemo::keyComboDidChange(KeyComboRecorder *recorder, KeyComboRecorder::Combo combo)
{
    if (!recorder || recorder != m_recorderControl)
        return;
    if (m_hotKey) {
        m_hotKeys.unregisterHotKey(m_hotKey);
        // Deletion waits for the event loop, so the old object stays valid for code still running
        // further up the stack.
        m_hotKey->deleteLater();
        m_hotKey = nullptr;
    }
    // Narrowing to 16 signed bits turns 65535 into -1, the code for no key.
    const KeyCombo next{int(qint16(combo.keyCode)), KeyComboRecorder::cocoaToCarbonFlags(combo.flags)};
    adopt(new HotKey(QStringLiteral("Vellumo"), next, this));
    saveKeyCombo(next, base);
}

void ShortcutActivateDemo::saveCombo(QObject *)
{
    if (m_hotKey)
        saveKeyCombo(m_hotKey->keyCombo(), base);
}

void ShortcutActivateDemo::activateApp(HotKey *)
{
    if (m_toggleButton)
        m_toggleButton->click();
}

} // namespace vellumo
