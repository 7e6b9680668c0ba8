/*
 * Toggles one window between hidden and shown through the zoom animator it is given, and shows or
 * hides the panels beside it. toggleWindow and close leave the window itself to a click on the
 * toggle button, so they take whatever route the button is connected to. The widgets are held in
 * QPointers: one that was not supplied or has been destroyed reads as null, and the command for it
 * does nothing.
 */
#include "ToggleController.h"

#include "ActivationPort.h"
#include "Defaults.h"
#include "WindowLevel.h"
#include "WindowPresenter.h"
#include "ZoomAnimator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace vellumo {

ToggleController::ToggleController(Defaults &defaults, ZoomAnimator &zoom, ActivationPort &activation,
                                   const Outlets &outlets, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_zoom(zoom)
    , m_activation(activation)
    , m_window(outlets.window)
    , m_toggleButton(outlets.toggleButton)
    , m_inspector(outlets.inspector)
    , m_drawer(outlets.drawer)
    , m_preferences(outlets.preferences)
    , m_templates(outlets.templates)
    , m_about(outlets.about)
    , m_statusItem(outlets.statusItem)
{
}

bool ToggleController::isKey(const QWidget *window)
{
    // activeWindow() is a top-level widget, so a panel embedded in another window never counts as
    // key.
    return window && window->isVisible() && QApplication::activeWindow() == window;
}

void ToggleController::bringUp(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void ToggleController::toggle(QObject *sender)
{
    if (!m_window)
        return;
    // Empty when the sender is no widget; the animator then zooms to or from the middle of the
    // window.
    const QRect rect = WindowPresenter::zoomRect(sender);
    if (m_window->isVisible()) {
        m_zoom.zoomOff(m_window, rect);
        // Leaves "inspectorShown" as it is; in this class only toggleInspector writes it.
        if (m_inspector)
            m_inspector->hide();
        return;
    }
    if (m_defaults.boolean(QStringLiteral("level1")))
        WindowLevel::raiseToLevelOne(m_window);
    if (!m_defaults.boolean(QStringLiteral("prefsDontCenter"))) {
        if (QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen()) {
            // Must precede zoomOn, which takes the window's position as its target. In an area of
            // 1920x1040 at 0,0 the centre is 959,519, so an 800x600 frame gets its top left corner
            // at 560,220.
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    // In front even while another program has the focus; the zoom ends with the
    // window shown and active.
    m_activation.rememberFocus();
    m_zoom.zoomOn(m_window, rect);
}

void ToggleController::toggleWindow(QObject *)
{
    if (m_toggleButton)
        m_toggleButton->click();
}

void ToggleController::close(QObject *)
{
    if (isKey(m_window)) {
        if (m_toggleButton)
            m_toggleButton->click();
        return;
    }
    for (QWidget *panel : {m_inspector.data(), m_templates.data(), m_about.data()}) {
        if (isKey(panel)) {
            panel->close();
            return;
        }
    }
}

void ToggleController::openDrawer(QObject *)
{
    if (m_drawer)
        bringUp(m_drawer);
}

void ToggleController::toggleInspector(QObject *)
{
    if (!m_inspector)
        return;
    const bool shown = !m_inspector->isVisible();
    if (shown)
        bringUp(m_inspector);
    else
        m_inspector->hide();
    m_defaults.set(QStringLiteral("inspectorShown"), shown ? 1 : 0);
}

void ToggleController::showPreferences(QObject *)
{
    if (!m_preferences)
        return;
    // The flag goes first: setting it can hide and reshow the window, which bringUp then puts in
    // front.
    WindowLevel::raiseToLevelOne(m_preferences);
    bringUp(m_preferences);
}

} // namespace vellumo
