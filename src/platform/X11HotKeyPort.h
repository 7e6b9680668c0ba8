#pragma once

#include "HotKeyPort.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>

#include <cstdint>

struct xcb_connection_t;

namespace vellumo {

// Global hot keys on X11: a passive grab of the key on the root window, taken
// also with Num Lock, Caps Lock and both held, so that the hot key works whatever
// the lock keys say. Presses arrive as xcb events on Qt's own connection and are
// picked out by a native event filter. Without an X11 connection (Wayland,
// offscreen) every grab is refused: the desktop's own shortcut then runs
// `vellumo --toggle`.
class X11HotKeyPort final : public HotKeyPort, public QAbstractNativeEventFilter {
public:
    X11HotKeyPort();
    ~X11HotKeyPort() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool grab(KeyCombo combo) override;
    void ungrab(KeyCombo combo) override;

private:
    struct Grab {
        uint8_t keycode = 0;
        uint16_t modifiers = 0;
        friend bool operator==(const Grab &, const Grab &) = default;
    };
    struct Taken {
        KeyCombo combo;
        Grab grab;
    };

    void loadKeyboardMap();
    bool resolve(KeyCombo combo, Grab *grab) const;
    bool grabOnRoots(const Grab &grab);
    void ungrabOnRoots(const Grab &grab);
    QList<uint16_t> lockVariants() const;
    void regrabAll();

    xcb_connection_t *m_connection = nullptr;
    QList<uint32_t> m_roots;
    // keysym -> the first keycode that carries it
    QHash<uint32_t, uint8_t> m_keycodes;
    uint16_t m_numLock = 0;
    uint16_t m_alt = 0;
    uint16_t m_super = 0;
    QList<Taken> m_taken;
    // Auto-repeat: the key held now, and the last release (X without detectable
    // auto-repeat sends a release and a press with one time stamp for a repeat).
    uint8_t m_down = 0;
    uint8_t m_lastReleased = 0;
    uint32_t m_lastReleaseTime = 0;
};

} // namespace vellumo
