#pragma once

#include "Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellumo {

// The used-documents file: an XML property list whose root is the list of the
// document paths that the recent list has taken, replaced whole at each write.
namespace UsedDocuments {

// "usedDocs.plist" beside the data file.
QString defaultPath();

// None when the file is missing, unreadable or holds no list; items that are
// not texts are passed over.
std::optional<QStringList> read(const QString &path);
// Atomically; false (and the old file left) when it could not be written.
bool write(const QString &path, const QStringList &paths);

// The "path" of each entry, in order. An entry without one (read from an old
// or damaged data file) is left out: the file can only hold texts, and one
// hole would keep the whole list from being written.
QStringList pathsOf(const QList<Value> &entries);

} // namespace UsedDocuments
} // namespace vellumo
