/*
 * Notes workspace calls in memory and draws a plain grey icon, but passes removals on to real file
 * deletion.
 */
#include "ScriptedWorkspacePort.h"

#include "DesktopWorkspacePort.h"

namespace vellumo {

QImage ScriptedWorkspacePort::iconForFile(const QString &, int size)
{
    ++m_iconRequests;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    return image;
}

bool ScriptedWorkspacePort::openFile(const QString &path)
{
    m_opened << path;
    return true;
}

bool ScriptedWorkspacePort::selectFile(const QString &path)
{
    m_revealed << path;
    return true;
}

bool ScriptedWorkspacePort::removePermanently(const QString &path, QString *error)
{
    if (m_refused.contains(path)) {
        if (error)
            *error = QStringLiteral("Permission denied");
        return false;
    }
    // Noted before the deletion is tried, so removed() also lists a path whose deletion then
    // fails, though not a refused one.
    m_removed << path;
    return DesktopWorkspacePort::removeTree(path, error);
}

} // namespace vellumo
