#pragma once

#include "HotKey.h"
#include "KeyComboRecorder.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

namespace vellumo {

class Defaults;
class HotKeyPort;

// Owns the program's one global hot key: reads it from the settings
// ("hotKeyKeyCode", "hotKeyModifiers") and registers it as soon as it is made,
// replaces and saves it when the user records another, and answers a press by
// clicking the window's toggle control.
class ShortcutActivateDemo final : public QObject {
    Q_OBJECT
public:
    ShortcutActivateDemo(HotKeyPort &hotKeys, Defaults &defaults, QObject *parent = nullptr);
    ~ShortcutActivateDemo() override;

    void setToggleButton(QAbstractButton *button) { m_toggleButton = button; }
    void setRecorderControl(KeyComboRecorder *recorder);
    KeyComboRecorder *recorderControl() const { return m_recorderControl; }
    HotKey *hotKey() const { return m_hotKey; }

    // No "<base>KeyCode": no key (-1, mask 0); no "<base>Modifiers": mask 0.
    KeyCombo keyComboFromUserDefaults(const QString &base) const;
    // Writes both settings and the settings file at once.
    void saveKeyCombo(KeyCombo combo, const QString &base);

    // Shows the registered combination in the recorder.
    void awakeFromNib();
    // The recorder's report: the old hot key goes, the new one is registered and saved.
    void keyComboDidChange(KeyComboRecorder *recorder, KeyComboRecorder::Combo combo);
    void saveCombo(QObject *sender = nullptr);
    void activateApp(HotKey *hotKey);

private:
    void adopt(HotKey *hotKey);

    HotKeyPort &m_hotKeys;
    Defaults &m_defaults;
    QPointer<HotKey> m_hotKey;
    QPointer<KeyComboRecorder> m_recorderControl;
    QPointer<QAbstractButton> m_toggleButton;
};

} // namespace vellumo
