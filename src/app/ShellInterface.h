#pragma once

#include <QObject>

namespace vellumo {

struct AppPorts;
class Defaults;
class PlinkettAppDelegate;
struct MainViews;

// What the main interface description does for the window shell: it makes the
// shell from the window's frame and search fields, and connects the keep-open
// toggles and the program's deactivation to the delegate's actions.
class ShellInterface final : public QObject {
    Q_OBJECT
public:
    ShellInterface(PlinkettAppDelegate &delegate, const MainViews &views, Defaults &defaults, const AppPorts &ports,
                   QObject *parent = nullptr);

private:
    void followActivation();

    PlinkettAppDelegate &m_delegate;
};

} // namespace vellumo
