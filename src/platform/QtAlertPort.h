#pragma once

#include "AlertPort.h"

namespace vellumo {

// Alerts as QMessageBox dialogs, application-modal, or window-modal on the parent
// for a sheet. Escape and closing the box answer with the button titled "Cancel"
// when there is one, else with the last button.
class QtAlertPort final : public AlertPort {
public:
    void beep() override;

protected:
    int present(const Alert &alert) override;
};

} // namespace vellumo
