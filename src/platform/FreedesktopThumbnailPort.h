#pragma once

#include "ThumbnailPort.h"

namespace vellumo {

// Thumbnails the desktop already made, from the freedesktop thumbnail cache
// ($XDG_CACHE_HOME/thumbnails, large before normal), when they are still valid
// for the file's modification time; else a picture made from an image file.
class FreedesktopThumbnailPort final : public ThumbnailPort {
public:
    // Larger images are not decoded just for a picture.
    static constexpr qint64 maxImageBytes = 64 * 1024 * 1024;

    // Where the cache keeps the thumbnail of path in a size folder ("large").
    static QString cachePath(const QString &path, const QString &sizeFolder);

    QImage thumbnail(const QString &path, int size) override;

private:
    static QImage fromCache(const QString &path, qint64 mtime);
    static QImage fromImageFile(const QString &path, int size);
};

} // namespace vellumo
