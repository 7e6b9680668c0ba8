#pragma once

#include "Value.h"

#include <QByteArray>
#include <QString>

namespace vellumo {

// What a reader hands back: the value, or none and a reason.
struct ReadResult {
    Value value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// XML and binary property lists. Only plain values travel in them: text, integer,
// real, boolean, date, data, array, dictionary (pictures and objects do not).
// Keyed archives use binary lists with UID references through the Node interface
// of the archiver, not through this one.
namespace PropertyList {

enum class Format { Xml, Binary };

// Either format, detected from the bytes. Malformed input gives an error, never a crash.
ReadResult read(const QByteArray &bytes);
ReadResult readFile(const QString &path);

// An empty result and an error when the value holds something a list cannot carry.
QByteArray write(const Value &value, Format format, QString *error = nullptr);
// Atomically, with the user-only permissions of AtomicFile::write.
bool writeFile(const QString &path, const Value &value, Format format, QString *error = nullptr);

} // namespace PropertyList
} // namespace vellumo
