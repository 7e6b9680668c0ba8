/*
 * Reads and writes property lists by picking the reader or writer for the format. Reading checks
 * the size, then looks at the bytes to choose binary or XML. For binary output, writeBinaryNode
 * walks the value, adds each piece to one BinaryPropertyListWriter and gets back a reference, and
 * finish is called with the top one. XML output is handed over whole. The file functions wrap the
 * byte functions.
 */
#include "PropertyList.h"

#include "AtomicFile.h"
#include "BinaryPropertyListReader.h"
#include "BinaryPropertyListWriter.h"
#include "ReferenceDate.h"
#include "XmlPropertyListReader.h"
#include "XmlPropertyListWriter.h"

#include <QFile>

#include <vector>

namespace vellumo {

namespace {

// Deep enough for any list the program meets, shallow enough for the stack.
constexpr int maxDepth = 512;
// Far beyond any list the program reads; outside input beyond it is refused.
constexpr qsizetype maxBytes = qsizetype(1) << 31;

// Keeps the first message, so the innermost failure is the one reported. Returning false lets
// callers fail in one statement.
bool setError(QString *error, const QString &message)
{
    if (error && error->isEmpty())
        *error = message;
    return false;
}

bool writeBinaryNode(BinaryPropertyListWriter &w, const Value &value, int depth, BinaryPropertyListWriter::Ref *out,
                     QString *error)
{
    if (depth > maxDepth)
        return setError(error, QStringLiteral("nesting too deep"));
    switch (value.type()) {
    case Value::Type::Text:
        *out = w.addString(value.text());
        return true;
    case Value::Type::Integer:
        *out = w.addInteger(value.toInteger());
        return true;
    case Value::Type::Real:
        *out = w.addReal(value.toReal());
        return true;
    case Value::Type::Boolean:
        *out = w.addBoolean(value.toBool());
        return true;
    case Value::Type::Date:
        if (!value.date().isValid())
            return setError(error, QStringLiteral("invalid date"));
        *out = w.addDate(ReferenceDate::secondsFromDate(value.date()));
        return true;
    case Value::Type::Data:
        *out = w.addData(value.data());
        return true;
    case Value::Type::Array: {
        const auto array = value.array();
        // A null array leaves the switch and is reported as none, as a null dictionary is below.
        if (!array)
            break;
        // The children go in before the array, since addArray needs their references. Sizing refs
        // up front keeps each slot's address fixed while the recursion writes through it.
        std::vector<BinaryPropertyListWriter::Ref> refs(size_t(array->size()));
        for (qsizetype i = 0; i < array->size(); ++i)
            if (!writeBinaryNode(w, array->at(i), depth + 1, &refs[size_t(i)], error))
                return false;
        *out = w.addArray(refs);
        return true;
    }
    case Value::Type::Dictionary: {
        const auto dict = value.dictionary();
        if (!dict)
            break;
        // Both vectors follow the order of dict->keys(), so keys[i] and values[i] belong together.
        std::vector<BinaryPropertyListWriter::Ref> keys, values(size_t(dict->size()));
        keys.reserve(size_t(dict->size()));
        for (const QString &key : dict->keys())
            keys.push_back(w.addKey(key));
        for (qsizetype i = 0; i < dict->size(); ++i)
            if (!writeBinaryNode(w, dict->value(dict->keys().at(i)), depth + 1, &values[size_t(i)], error))
                return false;
        *out = w.addDictionary(keys, values);
        return true;
    }
    case Value::Type::Picture:
    case Value::Type::Object:
        return setError(error, QStringLiteral("pictures and objects need a keyed archive"));
    case Value::Type::None:
        break;
    }
    return setError(error, QStringLiteral("none cannot be stored in a property list"));
}

} // namespace

ReadResult PropertyList::read(const QByteArray &bytes)
{
    if (bytes.size() > maxBytes)
        return {Value(), QStringLiteral("property list too large")};
    if (BinaryPropertyListReader::looksBinary(bytes)) {
        BinaryPropertyListReader reader;
        QString error;
        if (!reader.open(bytes, &error))
            return {Value(), error};
        return reader.toValue(maxDepth);
    }
    return XmlPropertyListReader::read(bytes, maxDepth);
}

ReadResult PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Value(), file.errorString()};
    // Tested before readAll so that an oversized file is not loaded; read() tests again for bytes
    // that come from elsewhere.
    if (file.size() > maxBytes)
        return {Value(), QStringLiteral("property list too large")};
    return read(file.readAll());
}

QByteArray PropertyList::write(const Value &value, Format format, QString *error)
{
    // Needed because setError leaves a message that is already there, and an old one would hide
    // the new reason.
    if (error)
        error->clear();
    if (format == Format::Binary) {
        BinaryPropertyListWriter writer;
        BinaryPropertyListWriter::Ref top = 0;
        if (!writeBinaryNode(writer, value, 0, &top, error))
            return {};
        return writer.finish(top);
    }
    return XmlPropertyListWriter::write(value, maxDepth, error);
}

bool PropertyList::writeFile(const QString &path, const Value &value, Format format, QString *error)
{
    const QByteArray bytes = write(value, format, error);
    // Empty bytes are how write() reports failure; returning here leaves whatever is at path
    // untouched.
    if (bytes.isEmpty())
        return false;
    return AtomicFile::write(path, bytes, error);
}

} // namespace vellumo
