#include "AppPorts.h"

#include "Platform.h"

namespace vellumo {

// The one place of the program that looks the ports up.
AppPorts AppPorts::fromPlatform()
{
    return {Platform::alerts(),    Platform::panels(),  Platform::clipboard(),
            Platform::keyEvents(), Platform::hotKeys(), Platform::activation()};
}

} // namespace vellumo
