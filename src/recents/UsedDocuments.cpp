/*
 * Keeps document paths in a property list on disk: pathsOf() draws them from list entries, write()
 * stores them and read() gives them back.
 */
#include "UsedDocuments.h"

#include "AtomicFile.h"
#include "PropertyList.h"
#include "XdgPaths.h"

#include <QFileInfo>

namespace vellumo::UsedDocuments {

QString defaultPath() { return XdgPaths::dataHome() + QStringLiteral("/Vellumo/usedDocs.plist"); }

std::optional<QStringList> read(const QString &path)
{
    const ReadResult result = PropertyList::readFile(path);
    // A root of another type leaves list null and so ends as none; a file with an empty list gives
    // an empty QStringList instead.
    const ArrayRef list = result.ok() ? result.value.array() : ArrayRef();
    if (!list)
        return std::nullopt;
    QStringList paths;
    paths.reserve(list->size());
    for (const Value &item : *list)
        if (item.isText())
            paths.append(item.text());
    return paths;
}

bool write(const QString &path, const QStringList &paths)
{
    QString error;
    // The folder has to exist before the file is written; || stops at the first failure, so error
    // tells of that step.
    if (!AtomicFile::ensurePrivateFolder(QFileInfo(path).path(), &error)
        || !PropertyList::writeFile(path, ArrayObject::fromStrings(paths), PropertyList::Format::Xml, &error)) {
        qWarning("Vellumo: the used-documents list could not be written: %s", qPrintable(error));
        return false;
    }
    return true;
}

// Three entries with no path in the second give two paths, so positions no longer match the
// entries.
QStringList pathsOf(const QList<Value> &entries)
{
    QStringList paths;
    paths.reserve(entries.size());
    for (const Value &entry : entries) {
        const Value path = entry.valueForKeyPath(QStringLiteral("properties.path"));
        if (path.isText() && !path.text().isEmpty())
            paths.append(path.text());
    }
    return paths;
}

} // namespace vellumo::UsedDocuments
