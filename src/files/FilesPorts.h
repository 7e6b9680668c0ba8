#pragma once

#include <memory>

namespace vellumo {

class AlertPort;
class EntryPictures;
class PanelPort;
class TagPort;
class ThumbnailPort;
class WorkspacePort;

// The operating-system facilities the file shelf and the inspectors work
// through. Alerts and panels are the program's own; the rest may be shared by
// the shelf and the recent list.
struct FilesPorts {
    AlertPort *alerts = nullptr;
    PanelPort *panels = nullptr;
    std::shared_ptr<TagPort> tags;
    std::shared_ptr<ThumbnailPort> thumbnails;
    std::shared_ptr<WorkspacePort> workspace;
    // The pictures made so far, shared by the shelf and its inspector so that
    // a file's picture is made once; each makes its own when none is given.
    std::shared_ptr<EntryPictures> pictures;

    // The desktop's own: tags in extended attributes, the freedesktop
    // thumbnail cache, the theme icons and the file manager.
    static FilesPorts desktop(AlertPort &alerts, PanelPort &panels);
};

} // namespace vellumo
