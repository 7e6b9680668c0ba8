#pragma once

#include "Value.h"

#include <QHash>
#include <QString>

namespace vellumo {

class ThumbnailPort;
class WorkspacePort;
struct FileAttributes;

// The pictures of shelf and recent entries: the 128 × 128 picture (a thumbnail,
// else the file's icon) and the 24 × 24 mini icon. They are kept by path and
// made again only when the file's size or modification time changed, and an
// icon shared by many files of one type is one picture, so refreshing a long
// list on every selection change encodes next to nothing.
class EntryPictures final {
public:
    static constexpr int pictureSize = 128;
    static constexpr int miniconSize = 24;

    EntryPictures(ThumbnailPort &thumbnails, WorkspacePort &workspace);

    PictureRef picture(const QString &path, const FileAttributes &attributes);
    PictureRef minicon(const QString &path, const FileAttributes &attributes);
    // What stands for a file that is not there.
    static PictureRef missing();

    void clear();

private:
    struct Cached {
        quint64 size = 0;
        qint64 modifiedNs = 0;
        PictureRef picture;
        PictureRef minicon;
    };
    Cached &cached(const QString &path, const FileAttributes &attributes);
    // One picture per icon image the workspace hands out.
    PictureRef pictureOfIcon(const QImage &icon);

    ThumbnailPort &m_thumbnails;
    WorkspacePort &m_workspace;
    QHash<QString, Cached> m_cache;
    QHash<qint64, PictureRef> m_icons;
};

} // namespace vellumo
