#include "Platform.h"

#include "QtAlertPort.h"
#include "QtClipboardPort.h"
#include "QtPanelPort.h"
#include "X11ActivationPort.h"
#include "X11ClipboardPort.h"
#include "X11HotKeyPort.h"
#include "XTestKeyEventPort.h"

#include <QGuiApplication>

namespace vellumo::Platform {

namespace {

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
// never holds up the window; elsewhere Qt reads it.
ClipboardPort &clipboard()
{
    std::unique_ptr<ClipboardPort> &slot = ports().clipboard;
    if (!slot && QGuiApplication::platformName() == u"xcb") {
        auto x11 = std::make_unique<X11ClipboardPort>();
        if (x11->isConnected())
            slot = std::move(x11);
    }
    return current<QtClipboardPort>(slot);
}
KeyEventPort &keyEvents() { return current<XTestKeyEventPort>(ports().keyEvents); }
HotKeyPort &hotKeys() { return current<X11HotKeyPort>(ports().hotKeys); }
ActivationPort &activation() { return current<X11ActivationPort>(ports().activation); }

void setAlerts(std::unique_ptr<AlertPort> port) { ports().alerts = std::move(port); }
void setPanels(std::unique_ptr<PanelPort> port) { ports().panels = std::move(port); }
void setClipboard(std::unique_ptr<ClipboardPort> port) { ports().clipboard = std::move(port); }
void setKeyEvents(std::unique_ptr<KeyEventPort> port) { ports().keyEvents = std::move(port); }
void setHotKeys(std::unique_ptr<HotKeyPort> port) { ports().hotKeys = std::move(port); }
void setActivation(std::unique_ptr<ActivationPort> port) { ports().activation = std::move(port); }

} // namespace vellumo::Platform
