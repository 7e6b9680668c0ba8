#include "RecordingKeyEventPort.h"

namespace vellumo {

void RecordingKeyEventPort::clear()
{
    m_posted.clear();
    m_sequences = 0;
}

bool RecordingKeyEventPort::post(const QList<KeyEvent> &events)
{
    if (!m_canPost)
        return false;
    m_posted += events;
    ++m_sequences;
    return true;
}

} // namespace vellumo
