/*
 * Answers file panels from prepared queues, recording each request before its answer is looked up.
 */
#include "ScriptedPanelPort.h"

namespace vellumo {

void ScriptedPanelPort::clear()
{
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_openRequests.clear();
    m_saveRequests.clear();
}

QStringList ScriptedPanelPort::open(const OpenPanelRequest &request)
{
    m_openRequests << request;
    // An answer is used up by one call, whatever allowedPaths() leaves of it.
    return m_openAnswers.isEmpty() ? QStringList() : allowedPaths(m_openAnswers.dequeue(), request);
}

QString ScriptedPanelPort::save(const SavePanelRequest &request)
{
    m_saveRequests << request;
    return m_saveAnswers.isEmpty() ? QString() : withRequiredSuffix(m_saveAnswers.dequeue(), request.requiredSuffix);
}

} // namespace vellumo
