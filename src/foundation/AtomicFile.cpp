/*
 * Replaces files through a temporary file in the target's own folder, and provides the helpers
 * around that. A write resolves symbolic links, creates the temporary, sets its permissions, fills
 * and flushes it, renames it over the target and flushes the folder, in that order. Until the
 * rename, failures remove the temporary and leave the target alone. The cleanup of leftovers
 * relies on the same naming rule and the same link resolution as the writer, so these must change
 * together.
 */
#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo {

namespace {

// Returns false so that callers can report and leave in one statement. The error number comes as
// an argument because building the message could change errno.
bool failWith(QString *error, const QString &what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    return false;
}

mode_t modeFrom(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const QByteArray &folder)
{
    // Failures are ignored here: the rename has already taken place, so the new content is visible
    // either way.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// mkostemp's template: the target's name behind a dot, a dot and six characters.
constexpr int temporarySuffixLength = 6;

// For a target called notes.txt this gives ".notes.txt.".
QByteArray temporaryPrefix(const QFileInfo &target)
{
    return '.' + QFile::encodeName(target.fileName()) + '.';
}

bool isTemporaryName(const QByteArray &name, const QByteArray &prefix)
{
    // With the prefix ".notes.txt." the name ".notes.txt.aB3xY9" passes, while
    // ".notes.txt.backup1" is one character too long.
    if (name.size() != prefix.size() + temporarySuffixLength || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

QString AtomicFile::writeTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // As many levels as the system itself follows before it gives up.
    for (int level = 0; level < 40; ++level) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // The buffer is one byte larger than the link's stated length, so a completely filled
        // buffer means the target may have been cut off. Some file systems state a length of 0 for
        // links, hence the 256.
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 256) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return current;
        target.truncate(n);
        const QString next = QFile::decodeName(target);
        // A relative target counts from the folder of the link, not from the working directory:
        // /a/link leading to ../b/f becomes /b/f.
        current = QDir::cleanPath(QDir::isAbsolutePath(next) ? next : QFileInfo(current).absolutePath() + u'/' + next);
    }
    return current;
}

int AtomicFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(writeTarget(path));
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray prefix = temporaryPrefix(target);
    int removed = 0;
    // The temporaries start with a dot, so hidden files must be listed too.
    const QStringList candidates =
        QDir(target.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        const QByteArray native = QFile::encodeName(name);
        if (!isTemporaryName(native, prefix))
            continue;
        const QByteArray full = folder + '/' + native;
        struct stat st;
        // Only plain files of this user: never a link, nor what someone else left.
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(full.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error,
                       QFileDevice::Permissions permissions)
{
    return writeStreamed(
        path, [&bytes](const Pieces &write) { return write(bytes.constData(), bytes.size()); }, error,
        permissions);
}

bool AtomicFile::writeStreamed(const QString &path, const std::function<bool(const Pieces &write)> &produce,
                               QString *error, QFileDevice::Permissions permissions)
{
    // Through a symbolic link: the link's file is replaced, the link stays.
    const QFileInfo info(writeTarget(path));
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // It has to lie in the target's folder, since rename() replaces a file in one step only within
    // a single file system.
    QByteArray temp = folder + '/' + temporaryPrefix(info) + QByteArray(temporarySuffixLength, 'X');

    // mkostemp overwrites the X characters in temp with the name it chose, so temp names the real
    // file from here on.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return failWith(error, QStringLiteral("cannot create a temporary file beside %1").arg(path), errno);
    // Closes and removes the temporary for every failure while the descriptor is open. An err of 0
    // means that no system call failed and the text is the whole message.
    auto abandon = [&](const QString &what, int err) {
        ::close(fd);
        ::unlink(temp.constData());
        if (err)
            return failWith(error, what, err);
        if (error)
            *error = what;
        return false;
    };
    // The mode is set before any content is written, and fchmod, unlike a mode given at creation,
    // is not narrowed by the umask.
    if (::fchmod(fd, modeFrom(permissions)) != 0)
        return abandon(QStringLiteral("cannot set permissions"), errno);

    int writeError = 0;
    // One system call may take only part of a piece: if 4096 of 10000 bytes are written, the loop
    // goes on with the other 5904. An interrupted call is repeated. Any other error is remembered,
    // and later pieces are then refused without being tried.
    const Pieces write = [&](const char *p, qsizetype left) {
        while (left > 0 && !writeError) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno != EINTR)
                    writeError = errno;
                continue;
            }
            p += n;
            left -= n;
        }
        return writeError == 0;
    };
    const bool produced = produce(write);
    // Checked before the producer's answer, since a producer may overlook a refused piece and
    // still return true.
    if (writeError)
        return abandon(QStringLiteral("cannot write %1").arg(path), writeError);
    // A message already in error is kept as the reason for giving up.
    if (!produced)
        return abandon(error && !error->isEmpty() ? *error : QStringLiteral("nothing to write to %1").arg(path), 0);
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot flush %1").arg(path), errno);
    // After close() the descriptor must not be closed again, even when the call failed, so abandon
    // is not used from here on.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("cannot close %1").arg(path), err);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("cannot replace %1").arg(path), err);
    }
    syncFolder(folder);
    return true;
}

bool AtomicFile::ensurePrivateFolder(const QString &folder, QString *error)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Create each missing level with user-only permissions; existing levels keep theirs.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += u'/' + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), S_IRWXU) != 0) {
            // errno is saved because the folder check may change it. An existing folder, or one
            // another process has just made, is no failure; a plain file in the way is.
            const int err = errno;
            if (err == EEXIST && QFileInfo(current).isDir())
                continue;
            return failWith(error, QStringLiteral("cannot create %1").arg(current), err);
        }
    }
    return true;
}

AtomicFile::Stamp AtomicFile::stampOf(const QString &path)
{
    struct stat st;
    // stat follows links, so the stamp is that of the file a write would replace, not of the link.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return {quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString AtomicFile::moveAside(const QString &path)
{
    const QString stem =
        path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n);
    // QFile::rename refuses an existing destination, so a name taken since the check gives an
    // empty result instead of overwriting that file.
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace vellumo
