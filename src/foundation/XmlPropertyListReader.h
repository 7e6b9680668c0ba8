#pragma once

#include "PropertyList.h"

#include <QByteArray>

namespace vellumo {

// Reads XML property lists with Qt's streaming XML parser: no tree of its own,
// a nesting limit checked before each step down, and no entity or DTD fetching.
// Downloaded update lists and syntax definitions come through here.
class XmlPropertyListReader final {
public:
    static ReadResult read(const QByteArray &bytes, int maxDepth);
};

} // namespace vellumo
