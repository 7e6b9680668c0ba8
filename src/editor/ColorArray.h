#pragma once

#include "Value.h"

#include <QColor>

namespace vellumo {

// Colours travel in settings and syntax definitions as arrays of four numbers,
// red, green, blue and alpha from 0.0 to 1.0.

// The colour as four single-precision numbers; none (a null reference) for a
// colour that is not valid, so that nothing is stored for it.
ArrayRef arrayWithColor(const QColor &color);

// Elements 0 to 2 are red, green and blue, element 3 (when there is one) alpha,
// else alpha is 1.0; a numeric text reads as its number. Anything that is not an
// array of at least three numbers or texts is not a colour: the result is then
// an invalid QColor, and callers treat it as if no colour had been given.
QColor colorValue(const Value &value);

} // namespace vellumo
