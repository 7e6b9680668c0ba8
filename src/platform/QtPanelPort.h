#pragma once

#include "PanelPort.h"

namespace vellumo {

// Open and save panels as QFileDialog. A panel that takes files and folders alike
// uses Qt's own dialog, where pressing Open on a highlighted folder chooses it
// (a double-click still goes into it); the others use the desktop's dialog.
class QtPanelPort final : public PanelPort {
public:
    QStringList open(const OpenPanelRequest &request) override;
    QString save(const SavePanelRequest &request) override;
};

} // namespace vellumo
