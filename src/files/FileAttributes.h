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

    static FileAttributes read(const QString &path);
};

} // namespace vellumo
