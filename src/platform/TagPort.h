#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

// The tags a file carries in the file system, where the desktop's file managers
// and tools see them too. Tags are only ever added: the program never takes one
// off a file.
class TagPort {
public:
    virtual ~TagPort() = default;

    // The names on the file, in their stored order; empty when it has none or
    // they cannot be read.
    virtual QStringList tags(const QString &path) const = 0;
    // Attaches each name the file does not have yet, in order. False with the
    // reason when the file system refuses (no such file, no extended attributes).
    virtual bool addTags(const QString &path, const QStringList &names, QString *error = nullptr) = 0;
};

} // namespace vellumo
