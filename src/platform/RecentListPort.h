#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace vellumo {

// One document of the desktop's recent list, as its writer put it there.
struct RecentListItem {
    // The URL exactly as stored ("file:///home/me/My%20Notes.txt").
    QString href;
    QDateTime added;
    QDateTime modified;
    QDateTime visited;
    // The moment the desktop last saw the document used: the later of
    // "modified" and "visited", else "added"; invalid when none was readable.
    QDateTime lastUsed() const;
};

// The desktop's own list of recently used documents, the one that GTK, GNOME
// and most desktop programs keep. It is read as a snapshot, newest first, and
// watched: changed() comes on the main thread, once the list settled, after
// each change of it.
class RecentListPort : public QObject {
    Q_OBJECT
public:
    explicit RecentListPort(QObject *parent = nullptr) : QObject(parent) {}

    // Where the list lives (for the user's eyes and for tests).
    virtual QString fileName() const = 0;
    // Newest first. A missing, unreadable, malformed or oversized list is empty.
    virtual QList<RecentListItem> snapshot() const = 0;
    // From now on changed() follows every change, until the port goes.
    virtual void startObserving() = 0;

signals:
    void changed();
};

} // namespace vellumo
