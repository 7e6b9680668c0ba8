#pragma once

#include "ListController.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vellumo {

class AlertPort;
class Defaults;

// The commands that take entries out of the recent documents list without
// touching their files: clearing what the list shows, and removing the
// (first) selected entry. Both show the Recent tab and ask first.
class RecentCommands final : public QObject {
    Q_OBJECT
public:
    RecentCommands(ListController *list, Defaults &defaults, AlertPort &alerts, QWidget *window,
                   std::function<void()> activateIgnoringOtherApps, QObject *parent = nullptr);

public slots:
    void clearRecentList(QObject *sender = nullptr);
    void deleteRecent(QObject *sender = nullptr);

private:
    bool confirm(const QString &title, const QString &message, const QString &button);

    QPointer<ListController> m_list;
    Defaults &m_defaults;
    AlertPort &m_alerts;
    QPointer<QWidget> m_window;
    std::function<void()> m_activate;
};

} // namespace vellumo
