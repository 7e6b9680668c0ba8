#pragma once

#include "RecentListPort.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/types.h>

namespace vellumo {

// The desktop's recent list in "$XDG_DATA_HOME/recently-used.xbel". Its
// writers replace the file whole (a new file renamed over the old one), which
// ends a watch on the file itself, so the folder is watched as well and the
// file's watch is put back on the new file. Changes of other files in that busy
// folder cost one stat() each and announce nothing; a burst of events (a
// temporary file made and renamed) is announced once, when it settled.
class XbelRecentListPort final : public RecentListPort {
    Q_OBJECT
public:
    // The list of the user's desktop, found afresh from the environment.
    static QString defaultFileName();
    // How long a burst of changes may take before it is announced.
    static constexpr int settleMs = 25;

    explicit XbelRecentListPort(QString fileName = defaultFileName(), QObject *parent = nullptr);

    QString fileName() const override { return m_fileName; }
    QList<RecentListItem> snapshot() const override;
    void startObserving() override;

private:
    // What tells one version of the file from the next without reading it.
    struct Signature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Signature &) const = default;
    };
    Signature signature() const;
    // Watches the file when it is there, and its folder, or while the folder
    // is missing the nearest folder above it that exists.
    void rearm();
    void noteEvent();
    void settle();

    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    Signature m_seen;
    bool m_observing = false;
};

} // namespace vellumo
