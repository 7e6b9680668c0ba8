#pragma once

#include "Value.h"

#include <QHash>
#include <QString>

namespace vellumo {

class ThumbnailPort;
class WorkspacePort;
struct FileAttributes;

// The pictures of shelf and recent entries: the 128 × 128 picture (a thumbnail,
// else the file's icon) and the 24 × 24 mini icon. Each is kept by path, size
// and modification time, so refreshing a long list on every selection change
// decodes and encodes only the files that changed.
class EntryPictures final {
public:
    static constexpr int pictureSize = 128;
    static constexpr int miniconSize = 24;

    EntryPictures(ThumbnailPort &thumbnails, WorkspacePort &workspace);

    PictureRef picture(const QString &path, const FileAttributes &attributes);
    PictureRef minicon(const QString &path, const FileAttributes &attributes);
    // What stands for a file that is not there.
    static PictureRef missing();

    void clear() { m_cache.clear(); }

private:
    struct Cached {
        PictureRef picture;
        PictureRef minicon;
    };
    Cached &cached(const QString &path, const FileAttributes &attributes);

    ThumbnailPort &m_thumbnails;
    WorkspacePort &m_workspace;
    QHash<QString, Cached> m_cache;
};

} // namespace vellumo
