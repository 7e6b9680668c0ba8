/*
 * Turns key presses on a button into a key code with modifiers. The event filter hands each press
 * on the field to takeKey, which may start nothing itself but can clear, cancel, refuse or record.
 * A result goes through record, which stores it with setKeyCombo and then reports it. Each change
 * of mode goes through setRecording, which keeps the field's text and the recordingChanged signal
 * in step with it.
 */
#include "KeyComboRecorder.h"

#include "KeyCodeTable.h"
#include "Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

namespace vellumo {

namespace {

// Other flags, such as the keypad one, are masked out of a stored combination, so they cannot make
// two otherwise equal ones differ.
constexpr Qt::KeyboardModifiers comboModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// A modifier going down arrives as a key press of its own; takeKey swallows it while recording and
// waits for the main key.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isFunctionKey(int macKeyCode)
{
    const int key = KeyCodeTable::qtKeyForMacKeyCode(macKeyCode);
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

KeyComboRecorder::KeyComboRecorder(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_field = new QPushButton(this);
    m_field->setObjectName(QStringLiteral("recorderField"));
    m_field->setMinimumWidth(180);
    m_field->setAutoDefault(false);
    m_field->installEventFilter(this);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("recorderClear"));
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setToolTip(localized("Clear the hot key"));
    m_clear->setAutoRaise(true);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);
    setFocusProxy(m_field);

    // A second mouse click gives up and leaves the combination as it was. Space cannot do that,
    // because the filter takes it as a key while recording.
    connect(m_field, &QPushButton::clicked, this, [this] { setRecording(!m_recording); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        setRecording(false);
        record({});
    });
    refresh();
}

quint32 KeyComboRecorder::cocoaToCarbonFlags(Qt::KeyboardModifiers flags)
{
    return KeyCodeTable::carbonForQtModifiers(flags);
}

Qt::KeyboardModifiers KeyComboRecorder::carbonToCocoaFlags(quint32 carbonMask)
{
    return KeyCodeTable::qtModifiersForCarbon(carbonMask);
}

QString KeyComboRecorder::displayText(Combo combo)
{
    if (combo.keyCode < 0)
        return {};
    const int key = KeyCodeTable::qtKeyForMacKeyCode(combo.keyCode);
    if (!key)
        return localized("Key %1").arg(combo.keyCode);
    Qt::KeyboardModifiers modifiers = combo.flags & comboModifiers;
    // The stored flags have lost the keypad bit, so it is derived from the key code; without it a
    // keypad digit would read like the one above the letters.
    if (KeyCodeTable::isKeypad(combo.keyCode))
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::PortableText);
}

QString KeyComboRecorder::shownText() const { return m_field->text(); }

void KeyComboRecorder::setKeyCombo(Combo combo)
{
    // Any negative code becomes the empty combination, so no modifiers linger without a key.
    m_combo = combo.keyCode < 0 ? Combo{} : Combo{combo.keyCode, combo.flags & comboModifiers};
    refresh();
}

void KeyComboRecorder::refresh()
{
    if (m_recording)
        m_field->setText(localized("Type the hot key\u2026"));
    else if (m_combo.keyCode < 0)
        m_field->setText(localized("Click to record a hot key"));
    else
        m_field->setText(displayText(m_combo));
    m_clear->setEnabled(m_combo.keyCode >= 0);
}

void KeyComboRecorder::setRecording(bool recording)
{
    // Makes repeated calls harmless: losing focus when nothing is being recorded emits no signal.
    if (m_recording == recording)
        return;
    m_recording = recording;
    if (recording)
        m_field->setFocus(Qt::OtherFocusReason);
    refresh();
    emit recordingChanged(recording);
}

void KeyComboRecorder::record(Combo combo)
{
    setKeyCombo(combo);
    emit keyComboDidChange(this, m_combo);
}

// True when the key was used.
bool KeyComboRecorder::takeKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad bit is kept for the key code lookup but left out of held, so a keypad key alone
    // does not count as having a modifier.
    modifiers &= comboModifiers | Qt::KeypadModifier;
    const Qt::KeyboardModifiers held = modifiers & comboModifiers;
    if (!m_recording) {
        if (held)
            return false;
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            if (m_combo.keyCode >= 0)
                record({});
            return true;
        }
        // Left to the button, which is how Space can still click it and start recording.
        return false;
    }
    if (isModifierKey(key))
        return true;
    if (!held) {
        if (key == Qt::Key_Escape) {
            setRecording(false);
            return true;
        }
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            setRecording(false);
            record({});
            return true;
        }
    }
    const int code = KeyCodeTable::macKeyCodeForQtKey(key, modifiers);
    // A plain key without Control, Alt or Meta would be taken from every
    // program's typing; function keys may stand alone.
    const bool enough = (held & ~Qt::ShiftModifier) || isFunctionKey(code);
    // Shift+V leaves nothing once Shift is masked off, so it beeps and recording goes on;
    // Ctrl+Shift+V still has Ctrl, and Shift+F5 passes as a function key. A key without a code is
    // refused whatever is held.
    if (code < 0 || !enough) {
        QApplication::beep();
        return true;
    }
    // Listeners hear that recording has ended before they get the new combination.
    setRecording(false);
    record({code, held});
    return true;
}

bool KeyComboRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While recording, window shortcuts (Escape, Ctrl+1) are keys to record.
        if (m_recording) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which then
            // reaches takeKey.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (takeKey(key->key(), key->modifiers()))
            return true;
        break;
    }
    // Keys typed elsewhere do not pass this filter, so recording would otherwise stay on.
    case QEvent::FocusOut:
        setRecording(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellumo
