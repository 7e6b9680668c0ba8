#pragma once

#include "Value.h"

#include <QLocale>
#include <QString>

namespace vellumo {

// The short size text of the shelf and its inspector: base 1024, units "B" to
// "PB", one decimal only when the fraction reaches a tenth, the number written
// in the user's locale.
namespace SizeText {

QString forByteCount(quint64 bytes, const QLocale &locale = QLocale());
// A stored size is either a byte count or a text made by this rule already; a
// text is shown as it is.
QString forValue(const Value &value, const QLocale &locale = QLocale());

} // namespace SizeText
} // namespace vellumo
