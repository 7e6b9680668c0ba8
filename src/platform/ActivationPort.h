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

    // Whether the keyboard focus is in this window by the display server's own
    // account. The toolkit learns of focus changes from events that come late,
    // out of step with each other or not at all, so a decision that must agree
    // with what the user sees asks here.
    virtual bool holdsFocus(const QWindow *window) const = 0;
    // Whether the keyboard focus is in any window of the program, by the same account.
    virtual bool programHoldsFocus() const = 0;
};

} // namespace vellumo
