#pragma once

namespace vellumo {

class ActivationPort;
class AlertPort;
class ClipboardPort;
class HotKeyPort;
class KeyEventPort;
class PanelPort;

// The operating-system facilities the program is handed, each through its
// port. The main interface takes them once and passes each subsystem the ones
// it uses, in its constructor.
struct AppPorts {
    AlertPort &alerts;
    PanelPort &panels;
    ClipboardPort &clipboard;
    KeyEventPort &keyEvents;
    HotKeyPort &hotKeys;
    ActivationPort &activation;

    // The real ports, or the doubles a test has put in their place.
    static AppPorts fromPlatform();
};

} // namespace vellumo
