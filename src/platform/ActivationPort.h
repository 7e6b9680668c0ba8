#pragma once

class QWindow;

namespace vellumo {

// Where the keyboard focus was before the program came to the front, so that
// hiding the program hands it back to the program the user worked in, as
// hiding an application does on other desktops.
class ActivationPort {
public:
    virtual ~ActivationPort() = default;

    // Notes the window of another program that has the focus now; when one of
    // ours has it, the window noted before stays noted.
    virtual void rememberFocus() = 0;
    // Gives the focus back to the window noted last, when it is still on the
    // screen, and forgets it.
    virtual void handBackFocus() = 0;
    // Gives one of our shown windows the focus even though another program has
    // it, as when the user asked for it from a task bar.
    virtual void activate(QWindow *window) = 0;
};

} // namespace vellumo
