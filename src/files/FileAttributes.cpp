/*
 * Reads a file's status with one statx call and converts it into FileAttributes. A field is filled
 * only when the returned mask reports it; otherwise it keeps its default.
 */
#include "FileAttributes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace vellumo {

namespace {

// For example, 2 s and 5 ns give 2000000005.
qint64 nanoseconds(const struct statx_timestamp &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

QDateTime dateOf(const struct statx_timestamp &t)
{
    // Cut to whole milliseconds: 1 s and 234567890 ns become 1234 ms, so close changes may differ
    // only in the nanosecond fields.
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

FileAttributes FileAttributes::read(const QString &path)
{
    FileAttributes attributes;
    if (path.isEmpty())
        return attributes;
    struct statx status {};
    // Without AT_SYMLINK_NOFOLLOW the target answers; a link whose target is
    // gone names no file.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0,
                STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &status) != 0)
        return attributes;
    // Any failure of the call, such as a forbidden directory, has already returned with exists
    // false.
    attributes.exists = true;
    if (status.stx_mask & STATX_SIZE)
        attributes.size = quint64(status.stx_size);
    if (status.stx_mask & STATX_BTIME)
        attributes.created = dateOf(status.stx_btime);
    if (status.stx_mask & STATX_MTIME) {
        attributes.modified = dateOf(status.stx_mtime);
        attributes.modifiedNs = nanoseconds(status.stx_mtime);
    }
    if (status.stx_mask & STATX_CTIME)
        attributes.changedNs = nanoseconds(status.stx_ctime);
    return attributes;
}

} // namespace vellumo
