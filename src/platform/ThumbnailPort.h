#pragma once

#include <QImage>
#include <QString>

namespace vellumo {

// Icon-style pictures of a file's contents, up to a square size.
class ThumbnailPort {
public:
    virtual ~ThumbnailPort() = default;
    // A picture that fits in size × size, or a null image when none can be made
    // (the caller then shows the file's icon).
    virtual QImage thumbnail(const QString &path, int size) = 0;
};

} // namespace vellumo
