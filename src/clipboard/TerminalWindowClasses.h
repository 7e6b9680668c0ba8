#pragma once

#include <QStringList>

namespace vellumo {

class Defaults;

// Which windows are terminals, which take Ctrl+Shift+V as paste (Ctrl+V is a
// control character to the program running inside them). Told by the window's
// class (X11's WM_CLASS, instance or class name, in any case): the built-in
// list and the user's own additions under "prefsTerminalWindowClasses", a list
// of names or one text of names separated by commas or spaces.
class TerminalWindowClasses final {
public:
    static const QString settingsKey;
    static QStringList builtIn();

    explicit TerminalWindowClasses(const Defaults &defaults);
    // windowClass: the names the window gives itself; empty when unknown.
    bool isTerminal(const QStringList &windowClass) const;

private:
    const Defaults &m_defaults;
};

} // namespace vellumo
