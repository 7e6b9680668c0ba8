#pragma once

#include "RecentDocumentFiles.h"

namespace vellumo {

// The documents on this machine: attributes from the file system, the type's
// name from the shared MIME database, the picture from the desktop's thumbnail
// cache, else made from an image file, else the type's icon; tags from the
// "user.xdg.tags" attribute that file managers write.
class LocalRecentDocumentFiles final : public RecentDocumentFiles {
public:
    static constexpr int pictureSize = 128;
    // Image files larger than this are not decoded for a picture on the main thread.
    static constexpr qint64 maxImageBytes = 20 * 1024 * 1024;

    DocumentDescription describe(const QString &path) const override;
    QStringList tags(const QString &path) const override;
    bool exists(const QString &path) const override;
    bool removeFromDisk(const QString &path) override;

private:
    static QImage picture(const QString &path, bool isFolder);
};

} // namespace vellumo
