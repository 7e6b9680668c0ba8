#pragma once

#include <QChar>
#include <QList>
#include <QStringList>

namespace vellumo {

// One synthetic key transition. Keys are named by the macOS virtual key codes
// the program keeps in its settings (V is 9, Command is 55); the port maps them
// to the keys of the running system.
struct KeyEvent {
    int keyCode = 0;
    // What the key types; none for a modifier.
    QChar character;
    bool down = true;

    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;
};

// Keystrokes posted to the program in front, as if the user typed them.
class KeyEventPort {
public:
    virtual ~KeyEventPort() = default;

    // False where no keystroke can be posted: Wayland, or an X server without
    // the XTest extension.
    virtual bool canPost() const = 0;
    // Posts the events in order with nothing between them; all or none. False
    // when they could not be posted.
    virtual bool post(const QList<KeyEvent> &events) = 0;
    // The names the window that a keystroke would reach now gives itself (on
    // X11 its WM_CLASS, instance and class); empty when the platform does not tell.
    virtual QStringList receivingWindowClass() const { return {}; }
};

} // namespace vellumo
