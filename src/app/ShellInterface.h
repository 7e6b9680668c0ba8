#pragma once

#include <QObject>

namespace vellumo {

class Defaults;
class PlinkettAppDelegate;

// What the main interface description does for the window shell: it makes the
// shell from the delegate's controls, fills the delegate's shell fields
// (statusItem, statusMenu, preferencesWindow, aboutWindow), builds the status
// menu, and connects the keep-open toggles and the program's deactivation to
// the delegate's actions.
class ShellInterface final : public QObject {
    Q_OBJECT
public:
    ShellInterface(PlinkettAppDelegate &delegate, Defaults &defaults, QObject *parent = nullptr);

private:
    void buildStatusMenu();
    void followActivation();

    PlinkettAppDelegate &m_delegate;
    Defaults &m_defaults;
};

} // namespace vellumo
