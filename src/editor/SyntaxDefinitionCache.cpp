/*
 * Keeps parsed property lists by path, so that repeated loads of an unchanged file cost only a
 * look at its size and modification time. load compares these with the stored entry and calls read
 * only when one of them differs; a path that is no longer a file loses its entry.
 */
#include "SyntaxDefinitionCache.h"

#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace vellumo::SyntaxDefinitionCache {

namespace {

struct Entry {
    QDateTime modified;
    qint64 size = -1;
    DictionaryRef definition;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> cache;
    return cache;
}

DictionaryRef read(const QString &path, qint64 size)
{
    if (size > maxFileSize) {
        qWarning("Vellumo: the syntax definition %s is larger than %lld bytes and is not read", qPrintable(path),
                 maxFileSize);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read no more than the limit even when the file grew after it was looked at.
    const QByteArray bytes = file.read(maxFileSize + 1);
    // One byte more than the limit was asked for, so a file of exactly maxFileSize passes and a
    // longer one shows itself here.
    if (bytes.size() > maxFileSize)
        return {};
    const ReadResult result = PropertyList::read(bytes);
    return result.ok() ? result.value.dictionary() : DictionaryRef();
}

} // namespace

DictionaryRef load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        entries().remove(path);
        return {};
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = entries().find(path);
    if (it != entries().end() && it->modified == modified && it->size == size)
        return it->definition;
    // A failed read is stored too, as a null definition, so a damaged or oversized file is not
    // tried again until its size or time changes.
    Entry entry{modified, size, read(path, size)};
    entries().insert(path, entry);
    return entry.definition;
}

void clear() { entries().clear(); }

} // namespace vellumo::SyntaxDefinitionCache
