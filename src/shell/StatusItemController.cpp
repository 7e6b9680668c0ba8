/*
 * Creates and removes the tray item and settles what happens when the user switches it off. The
 * menu is attached only while an item is being created, so setStatusMenu has to come before
 * createStatusItem. createStatusItem does not look at "useMenubar" itself; toggleStatusItem does,
 * and it asks for confirmation before the item goes. statusItemChanged reports each new item, and
 * null after a removal.
 */
#include "StatusItemController.h"

#include "AlertPort.h"
#include "Defaults.h"
#include "Localized.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vellumo {

namespace {

const QString useMenubar = QStringLiteral("useMenubar");

QIcon trayPicture(const char *name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
}

} // namespace

StatusItemController::StatusItemController(Defaults &defaults, AlertPort &alerts, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
{
}

StatusItemController::~StatusItemController() { delete m_statusItem; }

void StatusItemController::createStatusItem()
{
    removeStatusItem();
    auto *item = new QSystemTrayIcon(trayPicture("toolbarIcon"), this);
    item->setToolTip(QStringLiteral("Vellumo"));
    if (m_statusMenu) {
        item->setContextMenu(m_statusMenu);
        // The highlighted picture while the menu is open.
        connect(m_statusMenu, &QMenu::aboutToShow, item, [item] { item->setIcon(trayPicture("toolbarIconAlt")); });
        connect(m_statusMenu, &QMenu::aboutToHide, item, [item] { item->setIcon(trayPicture("toolbarIcon")); });
    }
    // The click is the item's action; the menu belongs to the other button,
    // where the tray opens it by itself.
    connect(item, &QSystemTrayIcon::activated, item, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; double and middle clicks arrive with other reasons and are
        // ignored here.
        if (reason == QSystemTrayIcon::Trigger && m_toggleWindow)
            m_toggleWindow();
    });
    item->show();
    m_statusItem = item;
    emit statusItemChanged(item);
}

void StatusItemController::removeStatusItem()
{
    if (!m_statusItem)
        return;
    if (m_statusMenu)
        m_statusMenu->disconnect(m_statusItem);
    m_statusItem->hide();
    // Deleting the item also clears the QPointer, so a second call returns early and emits
    // nothing.
    delete m_statusItem;
    emit statusItemChanged(nullptr);
}

void StatusItemController::toggleStatusItem()
{
    if (!m_defaults.boolean(useMenubar)) {
        removeStatusItem();
        m_defaults.set(useMenubar, false);
        createStatusItem();
        return;
    }
    // The window has to come forward before show, which returns only with the user's answer.
    if (m_bringToFront)
        m_bringToFront();
    const int answer = m_alerts.show(
        localized("WARNING!"),
        localized("Vellumo is a Menu bar application. You will not be able to access the window, the menu or to quit "
                  "the app without Hotkey. Do you really want to disable the Menu bar icon?"),
        {localized("Disable"), localized("Cancel")});
    // The answer is the index in the button list, so 0 is "Disable". Any other answer puts the
    // option back to false and leaves the item where it is.
    if (answer == 0) {
        removeStatusItem();
        m_defaults.set(useMenubar, true);
    } else {
        m_defaults.set(useMenubar, false);
    }
}

} // namespace vellumo
