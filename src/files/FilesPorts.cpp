/*
 * Fills a FilesPorts with the desktop implementations, borrowing alerts and panels from the
 * caller, who must keep them alive.
 */
#include "FilesPorts.h"

#include "DesktopWorkspacePort.h"
#include "EntryPictures.h"
#include "FreedesktopThumbnailPort.h"
#include "XattrTagPort.h"

namespace vellumo {

FilesPorts FilesPorts::desktop(AlertPort &alerts, PanelPort &panels)
{
    FilesPorts ports;
    ports.alerts = &alerts;
    ports.panels = &panels;
    ports.tags = std::make_shared<XattrTagPort>();
    ports.thumbnails = std::make_shared<FreedesktopThumbnailPort>();
    ports.workspace = std::make_shared<DesktopWorkspacePort>();
    // Made last, since it keeps plain references to the two ports, not shares in them.
    ports.pictures = std::make_shared<EntryPictures>(*ports.thumbnails, *ports.workspace);
    return ports;
}

} // namespace vellumo
