/*
 * Gathers posted events in one flat list; a refused post is not counted.
 */
#include "RecordingKeyEventPort.h"

namespace vellumo {

bool RecordingKeyEventPort::post(const QList<KeyEvent> &events)
{
    if (!m_canPost)
        return false;
    m_posted += events;
    ++m_sequences;
    return true;
}

} // namespace vellumo
