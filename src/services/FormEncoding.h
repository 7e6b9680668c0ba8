#pragma once

#include <QByteArray>
#include <QString>

namespace vellumo {

class DictionaryObject;

namespace FormEncoding {

// Percent-escapes, as UTF-8 bytes, every character that a URL does not allow
// (spaces, quotes, angle brackets, "%", "#", control and non-ASCII characters),
// and "?", "=", "&" and "+" as well, so that a value never splits a form into
// extra fields. Letters, digits and "/:@;,$-_.!~*'()" pass unchanged.
QByteArray urlEncodeValue(const QString &value);

// "key=value&key=value" in the dictionary's own order, keys as they are,
// values escaped as above.
QByteArray formBody(const DictionaryObject &fields);

} // namespace FormEncoding
} // namespace vellumo
