/*
 * Adds tags in memory, skipping empty names and those already present.
 */
#include "ScriptedTagPort.h"

namespace vellumo {

bool ScriptedTagPort::addTags(const QString &path, const QStringList &names, QString *error)
{
    // Counted before the refusal check, so writes() tells attempts, not successes.
    ++m_writes;
    if (m_refused.contains(path)) {
        if (error)
            *error = QStringLiteral("Operation not supported");
        return false;
    }
    QStringList &present = m_tags[path];
    for (const QString &name : names)
        if (!name.isEmpty() && !present.contains(name))
            present << name;
    return true;
}

} // namespace vellumo
