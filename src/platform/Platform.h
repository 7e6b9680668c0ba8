#pragma once

#include "ActivationPort.h"
#include "AlertPort.h"
#include "ClipboardPort.h"
#include "HotKeyPort.h"
#include "KeyEventPort.h"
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
    std::unique_ptr<ClipboardPort> clipboard;
    std::unique_ptr<KeyEventPort> keyEvents;
    std::unique_ptr<HotKeyPort> hotKeys;
    std::unique_ptr<ActivationPort> activation;
};

namespace Platform {

Ports &ports();

AlertPort &alerts();
PanelPort &panels();
ClipboardPort &clipboard();
KeyEventPort &keyEvents();
HotKeyPort &hotKeys();
ActivationPort &activation();

// The same as assigning through ports(); nullptr brings back the default.
void setAlerts(std::unique_ptr<AlertPort> port);
void setPanels(std::unique_ptr<PanelPort> port);
void setClipboard(std::unique_ptr<ClipboardPort> port);
void setKeyEvents(std::unique_ptr<KeyEventPort> port);
void setHotKeys(std::unique_ptr<HotKeyPort> port);
void setActivation(std::unique_ptr<ActivationPort> port);

} // namespace Platform
} // namespace vellumo
