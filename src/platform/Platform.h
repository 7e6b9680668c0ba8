#pragma once

#include "AlertPort.h"
#include "PanelPort.h"

#include <memory>

namespace vellumo {

// The operating-system facilities the program uses, each behind its port. Code
// reaches them through the accessors below; a test puts its doubles in place
// (and `Platform::ports() = {};` brings back the real ones). A port left empty
// is filled with its Qt implementation on first use.
//
// Adding a port: a member here, its accessor below, and its one-line
// definition in Platform.cpp naming the default implementation.
struct Ports {
    std::unique_ptr<AlertPort> alerts;
    std::unique_ptr<PanelPort> panels;
};

namespace Platform {

Ports &ports();

AlertPort &alerts();
PanelPort &panels();

// The same as assigning through ports(); nullptr brings back the default.
void setAlerts(std::unique_ptr<AlertPort> port);
void setPanels(std::unique_ptr<PanelPort> port);

} // namespace Platform
} // namespace vellumo
