#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace vellumo {

// Writes a file whole or not at all: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, then the folder is
// flushed. A failure leaves the previous file untouched. A path that is a
// symbolic link is written through: the file it leads to is replaced (the
// temporary file lies beside that one), and the link stays a link.
namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// The same for a file made piece by piece: produce() gets a function to call with
// each next piece (it answers false once writing failed) and returns false to
// abandon the file. Large files never have to be held whole in memory.
using Pieces = std::function<bool(const char *data, qsizetype size)>;
bool writeStreamed(const QString &path, const std::function<bool(const Pieces &write)> &produce,
                   QString *error = nullptr,
                   QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// Renames a file that cannot be read to "<path>.unreadable-<yyyyMMdd-HHmmss>"
// (with "-2", "-3"… when that is taken), so that nothing writes over it. Gives
// the new path, or an empty one when the file could not be moved.
QString moveAside(const QString &path);

// The file a write of path replaces: path itself, or where its symbolic links
// lead (followed as far as they go, even to a file that does not exist yet).
QString writeTarget(const QString &path);

// Removes the temporary files that writes of path left behind when they were
// cut short (the process killed mid-write): only ours, beside the file a write
// replaces, named after it. Only safe while no other process may be writing
// that file. Gives the number removed.
int removeStaleTemporaries(const QString &path);

// What tells one version of a file from another without reading it: a file
// replaced or written since has another inode, size or modification time.
struct Stamp {
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool isValid() const { return size >= 0; }
    bool operator==(const Stamp &) const = default;
};
// The stamp of the file at path (through its links); an invalid one when there is none.
Stamp stampOf(const QString &path);

// Creates the folder (and its parents) readable only by the user when it is missing.
bool ensurePrivateFolder(const QString &folder, QString *error = nullptr);

} // namespace AtomicFile
} // namespace vellumo
