#pragma once

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>

namespace vellumo {

class Defaults;

// The keep-open toggles of the four tabs all show "prefsAutoHide"; clicking one
// flips the setting.
class KeepOpenToggles final : public QObject {
    Q_OBJECT
public:
    KeepOpenToggles(Defaults &defaults, QList<QAbstractButton *> toggles, QObject *parent = nullptr);

    // Puts every toggle in the state of the setting. It runs whenever the
    // setting changes, which is what checking after each pass of the event loop
    // comes to.
    void applicationDidUpdate();
    void toggleFloating(QObject *sender);

private:
    Defaults &m_defaults;
    QList<QPointer<QAbstractButton>> m_toggles;
};

} // namespace vellumo
