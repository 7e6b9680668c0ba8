/*
 * Builds list entries from file paths and announces changes only once observed; setPaths()
 * replaces the list silently, so change() must follow for a listener to hear of it.
 */
#include "ScriptedRecentListPort.h"

#include <QUrl>

namespace vellumo {

RecentListItem ScriptedRecentListPort::itemFor(const QString &path, const QDateTime &used)
{
    RecentListItem item;
    item.href = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    item.added = item.modified = item.visited = used;
    return item;
}

void ScriptedRecentListPort::setPaths(const QStringList &paths)
{
    const QDateTime newest = QDateTime::currentDateTimeUtc();
    m_items.clear();
    // Three paths are dated now, 60 and 120 seconds earlier, so the times agree with the
    // newest-first order.
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_items.append(itemFor(paths.at(i), newest.addSecs(-60 * i)));
}

void ScriptedRecentListPort::open(const QString &path)
{
    m_items.prepend(itemFor(path, QDateTime::currentDateTimeUtc()));
    change();
}

void ScriptedRecentListPort::change()
{
    if (m_observing)
        emit changed();
}

QList<RecentListItem> ScriptedRecentListPort::snapshot() const
{
    ++m_snapshots;
    return m_items;
}

} // namespace vellumo
