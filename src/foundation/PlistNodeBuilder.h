#pragma once

#include "Value.h"

#include <QString>

namespace vellumo {

// Turns plain values into libplist nodes, for the XML form that libplist writes.
// Our own writers and readers handle the binary form and all reading.
class PlistNodeBuilder final {
public:
    // A libplist node (plist_t) the caller frees with plist_free, or null and an error.
    static void *build(const Value &value, int maxDepth, QString *error);
};

} // namespace vellumo
