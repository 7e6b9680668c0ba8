#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

namespace vellumo {

class AlertPort;
class Defaults;

// The tray item with the status menu. "useMenubar" true means the user wants no
// item; switching it off warns first, since without the item and without a hot
// key the window can no longer be reached.
class StatusItemController final : public QObject {
    Q_OBJECT
public:
    StatusItemController(Defaults &defaults, AlertPort &alerts, QObject *parent = nullptr);
    ~StatusItemController() override;

    void setStatusMenu(QMenu *menu) { m_statusMenu = menu; }
    // Called before the warning, so that it shows in front.
    void setBringToFront(std::function<void()> f) { m_bringToFront = std::move(f); }

    // What a click on the item does: show or hide the window. The menu is the
    // item's context menu, on the other button.
    void setToggleWindow(std::function<void()> f) { m_toggleWindow = std::move(f); }

    // Makes a new item (the old one goes first) with the tray pictures and the menu.
    void createStatusItem();
    void removeStatusItem();
    // Acts on the value of "useMenubar" that the tray option has just written.
    void toggleStatusItem();

    QSystemTrayIcon *statusItem() const { return m_statusItem; }

signals:
    void statusItemChanged(QSystemTrayIcon *statusItem);

private:
    Defaults &m_defaults;
    AlertPort &m_alerts;
    QPointer<QMenu> m_statusMenu;
    QPointer<QSystemTrayIcon> m_statusItem;
    std::function<void()> m_bringToFront;
    std::function<void()> m_toggleWindow;
};

} // namespace vellumo
