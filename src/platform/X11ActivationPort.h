#pragma once

#include "ActivationPort.h"

#include <cstdint>

struct xcb_connection_t;

namespace vellumo {

// On X11 the focused window is read from the window manager's _NET_ACTIVE_WINDOW
// when it keeps one, else from the server's input focus; it is handed back the
// same way (an activation request to the window manager, else the input focus
// itself). Without an X11 connection it does nothing.
class X11ActivationPort final : public ActivationPort {
public:
    X11ActivationPort();

    void rememberFocus() override;
    void handBackFocus() override;
    void activate(QWindow *window) override;
    bool holdsFocus(const QWindow *window) const override;
    bool programHoldsFocus() const override;

private:
    uint32_t atom(const char *name) const;
    bool windowManagerActivates() const;
    uint32_t focusedWindow() const;
    // The server's input focus itself, whatever the window manager says is active.
    uint32_t inputFocus() const;
    // The window itself or a window inside it.
    bool isWithin(uint32_t window, uint32_t ancestor) const;
    bool isOurs(uint32_t window) const;
    // Asks for the focus with the current time, which no earlier focus change
    // outranks: from the window manager when there is one, else from the server.
    void focus(uint32_t window);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_previous = 0;
};

} // namespace vellumo
