#include "Platform.h"

#include "QtAlertPort.h"
#include "QtClipboardPort.h"
#include "QtPanelPort.h"
#include "X11ActivationPort.h"
#include "X11ClipboardPort.h"
#include "X11HotKeyPort.h"
#include "XTestKeyEventPort.h"

#include <QGuiApplication>

#ifdef VELLUMO_WAYLAND
#include "VirtualKeyboardPort.h"
#include "WaylandClipboardPort.h"
#include "WaylandConnection.h"
#endif

namespace vellumo::Platform {

namespace {

bool onWayland() { return QGuiApplication::platformName().startsWith(u"wayland"); }

template <class Default, class Port>
Port &current(std::unique_ptr<Port> &slot)
{
    if (!slot)
        slot = std::make_unique<Default>();
    return *slot;
}

} // namespace

Ports &ports()
{
    static Ports instance;
    return instance;
}

AlertPort &alerts() { return current<QtAlertPort>(ports().alerts); }
PanelPort &panels() { return current<QtPanelPort>(ports().panels); }
// On X11 the clipboard is read on a connection of our own, so that a slow owner
// never holds up the window; on Wayland too, where the compositor lets a
// clipboard keeper follow it; elsewhere Qt reads it.
ClipboardPort &clipboard()
{
    std::unique_ptr<ClipboardPort> &slot = ports().clipboard;
    if (!slot && QGuiApplication::platformName() == u"xcb") {
        auto x11 = std::make_unique<X11ClipboardPort>();
        if (x11->isConnected())
            slot = std::move(x11);
    }
#ifdef VELLUMO_WAYLAND
    if (!slot && onWayland()) {
        auto wayland = std::make_unique<WaylandClipboardPort>(WaylandConnection::shared());
        if (wayland->isConnected())
            slot = std::move(wayland);
    }
#endif
    return current<QtClipboardPort>(slot);
}
// On Wayland keystrokes go through the compositor's virtual keyboard where it
// offers one; without it nothing can be typed into another program.
KeyEventPort &keyEvents()
{
#ifdef VELLUMO_WAYLAND
    std::unique_ptr<KeyEventPort> &slot = ports().keyEvents;
    if (!slot && onWayland())
        slot = std::make_unique<VirtualKeyboardPort>(WaylandConnection::shared());
#endif
    return current<XTestKeyEventPort>(ports().keyEvents);
}
HotKeyPort &hotKeys() { return current<X11HotKeyPort>(ports().hotKeys); }
ActivationPort &activation() { return current<X11ActivationPort>(ports().activation); }

void setAlerts(std::unique_ptr<AlertPort> port) { ports().alerts = std::move(port); }
void setPanels(std::unique_ptr<PanelPort> port) { ports().panels = std::move(port); }
void setClipboard(std::unique_ptr<ClipboardPort> port) { ports().clipboard = std::move(port); }
void setKeyEvents(std::unique_ptr<KeyEventPort> port) { ports().keyEvents = std::move(port); }
void setHotKeys(std::unique_ptr<HotKeyPort> port) { ports().hotKeys = std::move(port); }
void setActivation(std::unique_ptr<ActivationPort> port) { ports().activation = std::move(port); }

} // namespace vellumo::Platform
