/*
 * Refuses the listed combinations and notes the others as held.
 */
#include "ScriptedHotKeyPort.h"

namespace vellumo {

bool ScriptedHotKeyPort::grab(KeyCombo combo)
{
    if (m_refused.contains(combo))
        return false;
    m_grabbed << combo;
    return true;
}

} // namespace vellumo
