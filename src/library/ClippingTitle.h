#pragma once

#include "Value.h"

#include <QVariant>

namespace vellumo {

// How a clipping's title reads in the clippings list. The stored title is the
// beginning of a long text, cut without a mark, and stays so for every reader
// of the data file; the list shows that the text goes on.
namespace ClippingTitle {

// The title with "…" when the clipping's text goes on beyond it; for a
// ListColumn's display. An invalid answer leaves the title as it is.
QVariant display(const Value &title, const Value &clipping, int role);

} // namespace ClippingTitle
} // namespace vellumo
