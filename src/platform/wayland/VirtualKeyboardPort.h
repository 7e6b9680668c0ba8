#pragma once

#include "KeyEventPort.h"

#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_v1;

namespace vellumo {

class WaylandConnection;

// Keystrokes on Wayland through a virtual keyboard of the compositor's, which
// types into the window that has the focus. The keyboard carries a US keymap
// of its own, so that the keys named in the settings are the keys typed
// whatever layout the user's own keyboard has; the modifiers it holds are told
// to the compositor with every key.
class VirtualKeyboardPort final : public KeyEventPort {
public:
    explicit VirtualKeyboardPort(std::shared_ptr<WaylandConnection> connection);
    ~VirtualKeyboardPort() override;

    bool canPost() const override;
    bool post(const QList<KeyEvent> &events) override;

private:
    bool sendKeymap();
    // The keymap's key that types keysym at its first level; 0 when none does.
    quint32 keycodeFor(quint32 keysym) const;

    std::shared_ptr<WaylandConnection> m_connection;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    xkb_state *m_state = nullptr;
};

} // namespace vellumo
