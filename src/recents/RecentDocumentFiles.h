#pragma once

#include "Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellumo {

// What an entry shows of its document.
struct DocumentDescription {
    // The desktop's name for the file's type ("PDF document"); empty when none.
    QString kind;
    // In bytes, for files; none for folders and missing paths.
    std::optional<qint64> size;
    // Invalid when the file system does not say.
    QDateTime created;
    QDateTime modified;
    // A thumbnail or the type's icon, 128 × 128 at most; never null.
    PictureRef picture;
};

// What the recent documents list asks of the documents themselves, so that
// its tests can stand in for the disk.
class RecentDocumentFiles {
public:
    virtual ~RecentDocumentFiles() = default;

    // Following symbolic links.
    virtual DocumentDescription describe(const QString &path) const = 0;
    // The tag names the file carries, in their order.
    virtual QStringList tags(const QString &path) const = 0;
    // Something (a file, a folder, a link) is at the path.
    virtual bool exists(const QString &path) const = 0;
    // Gone for good, not into a trash: a folder with its contents; a link
    // itself, never what it points to. False when something stayed.
    virtual bool removeFromDisk(const QString &path) = 0;
};

} // namespace vellumo
