#include "Platform.h"

#include "QtAlertPort.h"
#include "QtPanelPort.h"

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

void setAlerts(std::unique_ptr<AlertPort> port) { ports().alerts = std::move(port); }
void setPanels(std::unique_ptr<PanelPort> port) { ports().panels = std::move(port); }

} // namespace vellumo::Platform
