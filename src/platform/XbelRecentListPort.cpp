#include "XbelRecentListPort.h"

#include "XbelReader.h"
#include "XdgPaths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace vellumo {

QString XbelRecentListPort::defaultFileName() { return XdgPaths::dataHome() + QStringLiteral("/recently-used.xbel"); }

XbelRecentListPort::XbelRecentListPort(QString fileName, QObject *parent)
    : RecentListPort(parent)
    , m_fileName(std::move(fileName))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &XbelRecentListPort::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &XbelRecentListPort::noteEvent);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &XbelRecentListPort::noteEvent);
}

QList<RecentListItem> XbelRecentListPort::snapshot() const { return XbelReader::readFile(m_fileName); }

void XbelRecentListPort::startObserving()
{
    if (m_observing)
        return;
    m_observing = true;
    m_seen = signature();
    rearm();
}

XbelRecentListPort::Signature XbelRecentListPort::signature() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_fileName).constData(), &info) != 0)
        return {};
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {true, info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

void XbelRecentListPort::rearm()
{
    // A watch on a replaced file follows the old, unlinked one: take it off and
    // put it on whatever file now has the name.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (QFileInfo::exists(m_fileName))
        m_watcher.addPath(m_fileName);

    QString folder = QFileInfo(m_fileName).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    const QStringList watched = m_watcher.directories();
    if (watched != QStringList{folder}) {
        if (!watched.isEmpty())
            m_watcher.removePaths(watched);
        m_watcher.addPath(folder);
    }
}

void XbelRecentListPort::noteEvent()
{
    // The first event of a burst starts the clock; later ones do not push it
    // on, so a steady stream of changes elsewhere in the folder cannot hold a
    // change of the list back.
    if (!m_settle.isActive())
        m_settle.start();
}

void XbelRecentListPort::settle()
{
    const Signature now = signature();
    if (now == m_seen) {
        // Something else in the folder; the folder itself may have appeared.
        if (m_watcher.directories().value(0) != QFileInfo(m_fileName).absolutePath())
            rearm();
        return;
    }
    m_seen = now;
    rearm();
    emit changed();
}

} // namespace vellumo
