#pragma once

#include <functional>

class QObject;

namespace vellumo {

// Work that must reach the disk however the program ends. A quit runs it on
// the way out as usual; but Qt ends the process with exit() when the X server
// goes away (a logout without a session manager, a crashed display server),
// and then only the exit handlers run. Work registered here runs from them,
// on the main thread, while its context object is alive; it must do nothing
// the second time, since a normal quit may already have done it.
namespace ProcessEnd {

void atExit(QObject *context, std::function<void()> work);

} // namespace ProcessEnd
} // namespace vellumo
