/*
 * Reads and extends a file's tags, held as one comma-joined UTF-8 extended attribute. Reading and
 * adding both fetch the raw bytes through readAttribute and split them with namesFromAttribute.
 * Adding merges the new names into that list and writes the whole list back, and it leaves the
 * file untouched when no name is new.
 */
#include "XattrTagPort.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace vellumo {

const char *const XattrTagPort::attributeName = "user.xdg.tags";

namespace {

// The attribute's bytes; an empty result for a file without it. False when the
// file cannot be asked at all.
bool readAttribute(const QByteArray &path, QByteArray *value, int *error)
{
    value->clear();
    // The first call asks only for the size, the second fetches the bytes. A value that grows in
    // between gives ERANGE, and after four such rounds ERANGE itself is reported.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), XattrTagPort::attributeName, nullptr, 0);
        if (size < 0) {
            *error = errno;
            // ENODATA means the file has no such attribute, which counts as success with an empty
            // value.
            return errno == ENODATA;
        }
        value->resize(size);
        const ssize_t read = ::getxattr(path.constData(), XattrTagPort::attributeName, value->data(), size);
        if (read >= 0) {
            value->resize(read);
            return true;
        }
        // Another program changed the attribute between the two calls: ask again.
        if (errno != ERANGE) {
            *error = errno;
            return errno == ENODATA;
        }
    }
    *error = ERANGE;
    return false;
}

} // namespace

QStringList XattrTagPort::namesFromAttribute(const QByteArray &value)
{
    QStringList names;
    for (const QString &piece : QString::fromUtf8(value).split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList XattrTagPort::tags(const QString &path) const
{
    QByteArray value;
    int error = 0;
    readAttribute(QFile::encodeName(path), &value, &error);
    return namesFromAttribute(value);
}

bool XattrTagPort::addTags(const QString &path, const QStringList &names, QString *error)
{
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray value;
    int code = 0;
    if (!readAttribute(encoded, &value, &code)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    QStringList present = namesFromAttribute(value);
    bool changed = false;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        // A comma inside a name would come back as two tags: "a,b" would be read as "a" and "b".
        // Since present grows as the loop runs, a name given twice is added once.
        if (name.isEmpty() || name.contains(QLatin1Char(',')) || present.contains(name))
            continue;
        present << name;
        changed = true;
    }
    if (!changed)
        return true;
    const QByteArray joined = present.join(QLatin1Char(',')).toUtf8();
    // Flags of 0 create the attribute or replace its whole value, so joined must carry the old
    // names too.
    if (::setxattr(encoded.constData(), attributeName, joined.constData(), size_t(joined.size()), 0) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace vellumo
