#pragma once

#include "KeyEventPort.h"

typedef struct _XDisplay Display;

namespace vellumo {

// Keystrokes through the X server's XTest extension, on Qt's own connection to
// the server, so they reach whichever window has the keyboard focus. Elsewhere
// (Wayland, an X server without XTest) nothing can be posted.
class XTestKeyEventPort final : public KeyEventPort {
public:
    XTestKeyEventPort();

    bool canPost() const override { return m_display != nullptr; }
    bool post(const QList<KeyEvent> &events) override;
    // The window with the focus, or the one under the pointer when the focus
    // follows the pointer, and up or down to the one that names its class.
    QStringList receivingWindowClass() const override;

private:
    Display *m_display = nullptr;
};

} // namespace vellumo
