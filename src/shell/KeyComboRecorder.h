#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace vellumo {

// Records a key with its modifiers for the hot key: click it (or press Space)
// and type the combination; Escape gives up, Backspace or the clear button
// clears it. It reports combinations the way a desktop key event names them
// (Qt modifier flags) with the key as a macOS virtual key code, and converts the
// flags to and from the Carbon mask of the settings.
class KeyComboRecorder final : public QWidget {
    Q_OBJECT
public:
    struct Combo {
        int keyCode = -1; // -1: none
        Qt::KeyboardModifiers flags;
        friend bool operator==(const Combo &, const Combo &) = default;
    };

    explicit KeyComboRecorder(QWidget *parent = nullptr);

    // Shows a combination without reporting it.
    void setKeyCombo(Combo combo);
    Combo keyCombo() const { return m_combo; }
    bool isRecording() const { return m_recording; }

    static quint32 cocoaToCarbonFlags(Qt::KeyboardModifiers flags);
    static Qt::KeyboardModifiers carbonToCocoaFlags(quint32 carbonMask);
    // "Ctrl+Shift+V"; empty for no key.
    static QString displayText(Combo combo);
    QString shownText() const;

signals:
    // The user recorded or cleared a combination.
    void keyComboDidChange(vellumo::KeyComboRecorder *recorder, vellumo::KeyComboRecorder::Combo combo);
    // While it records, the current hot key must not swallow the keys.
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setRecording(bool recording);
    void record(Combo combo);
    void refresh();
    bool takeKey(int key, Qt::KeyboardModifiers modifiers);

    QPushButton *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    Combo m_combo;
    bool m_recording = false;
};

} // namespace vellumo
