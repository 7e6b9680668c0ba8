#pragma once

#include "Value.h"

#include <QByteArray>
#include <QString>

namespace vellumo {

// Writes the XML property list form that other readers of the format (Python's
// plistlib, libplist) accept. Dates are written from their calendar fields, so
// every moment between the years 1 and 9999 that the form's four-digit years
// hold is written as it is.
class XmlPropertyListWriter final {
public:
    // Empty and an error when the value holds something a list cannot carry.
    static QByteArray write(const Value &value, int maxDepth, QString *error);
};

} // namespace vellumo
