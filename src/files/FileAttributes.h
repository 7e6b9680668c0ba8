#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vellumo {

// What the file system reports about a path, links followed: a link's target
// gives the size and the dates, while the path stays the link's own.
struct FileAttributes {
    bool exists = false;
    std::optional<quint64> size;
    QDateTime created;  // invalid when the file system keeps no birth time
    QDateTime modified; // invalid when not reported
    // When the file's contents or attributes (its tags among them) last changed,
    // in nanoseconds; 0 when not reported.
    qint64 changedNs = 0;
    qint64 modifiedNs = 0;

    // One status call; the dates are made in UTC, which costs no time-zone
    // lookups on a shelf of a thousand files.
    static FileAttributes read(const QString &path);
};

} // namespace vellumo
