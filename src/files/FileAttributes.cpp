#include "FileAttributes.h"

#include <QFileInfo>

namespace vellumo {

FileAttributes FileAttributes::read(const QString &path)
{
    FileAttributes attributes;
    if (path.isEmpty())
        return attributes;
    const QFileInfo info(path);
    // A link whose target is gone names no file.
    if (!info.exists())
        return attributes;
    attributes.exists = true;
    attributes.size = quint64(std::max<qint64>(info.size(), 0));
    attributes.created = info.birthTime();
    attributes.modified = info.lastModified();
    return attributes;
}

} // namespace vellumo
