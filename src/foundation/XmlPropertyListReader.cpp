/*
 * Turns the bytes of an XML property list into a Value by recursive descent over a streaming
 * parser. read() steps to the first element, enters the plist wrapper if there is one, and hands
 * over to parseValue, which calls itself for the children of arrays and dictionaries. Everything
 * hangs on the position of the one shared reader: parseValue begins on a start element and on
 * success leaves it at the matching end element, so that nextElement can go on to the next
 * sibling. A failure anywhere discards the whole value.
 */
#include "XmlPropertyListReader.h"

#include <QXmlStreamReader>

namespace vellumo {

namespace {

class Parser {
public:
    Parser(const QByteArray &bytes, int maxDepth) : xml(bytes), maxDepth(maxDepth) {}

    // At a start element: reads it whole, leaving the reader at its end element.
    bool parseValue(int depth, Value *out)
    {
        // The top value has depth 1 inside a plist element and 0 without one, and a value at
        // maxDepth itself still passes. With a limit of 2, an array inside the plist's array is
        // read, but any child of that inner array fails the read.
        if (depth > maxDepth)
            return fail(QStringLiteral("nesting too deep"));
        const QStringView name = xml.name();
        if (name == u"string") {
            *out = Value(readText());
        } else if (name == u"integer") {
            const QString t = readText().trimmed();
            bool ok = false;
            qint64 v = t.toLongLong(&ok, 10);
            if (!ok) {
                // Values past the signed range keep their bits, as unsigned writers mean them.
                const quint64 u = t.toULongLong(&ok, 10);
                // 18446744073709551615 fails as signed, reads as unsigned and becomes -1 here.
                v = qint64(u);
            }
            // Base 10 refuses the prefix, so hexadecimal is tried last: "0x1F" is cut to "1F" and
            // gives 31. With a sign before the prefix it is a bad integer.
            if (!ok && (t.startsWith(u"0x") || t.startsWith(u"0X")))
                v = qint64(t.mid(2).toULongLong(&ok, 16));
            if (!ok)
                return fail(QStringLiteral("bad integer"));
            *out = Value(v);
        } else if (name == u"real") {
            bool ok = false;
            const double d = readText().trimmed().toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("bad real"));
            *out = Value(d);
        } else if (name == u"true" || name == u"false") {
            const bool flag = name == u"true";
            // The text is not used, but the call moves the reader to this element's end. Without
            // it, nextElement would meet that end tag and take it for the end of the enclosing
            // array or dictionary.
            readText();
            *out = Value(flag);
        } else if (name == u"date") {
            // A date written without a zone is taken as local time, then converted to UTC below.
            QDateTime date = QDateTime::fromString(readText().trimmed(), Qt::ISODate);
            if (!date.isValid())
                return fail(QStringLiteral("bad date"));
            *out = Value(date.toUTC());
        } else if (name == u"data") {
            QByteArray base64 = readText().toLatin1();
            // The strict decoding below refuses characters outside the Base64 alphabet, so the
            // line breaks and indentation of wrapped data have to go first.
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("bad data"));
            *out = Value(*decoded);
        } else if (name == u"array") {
            auto array = ArrayObject::make();
            while (nextElement()) {
                Value v;
                if (!parseValue(depth + 1, &v))
                    return false;
                array->append(v);
            }
            *out = Value(array);
        } else if (name == u"dict") {
            auto dict = DictionaryObject::make();
            while (nextElement()) {
                if (xml.name() != u"key")
                    return fail(QStringLiteral("dictionary entry without a key"));
                const QString key = readText();
                if (!nextElement())
                    return fail(QStringLiteral("dictionary key without a value"));
                Value v;
                if (!parseValue(depth + 1, &v))
                    return false;
                dict->set(key, v);
            }
            *out = Value(dict);
        } else {
            return fail(QStringLiteral("unknown element <%1>").arg(name));
        }
        // Catches what readText could not return, such as a string cut off by the end of the
        // input.
        return !xml.hasError() || fail(xml.errorString());
    }

    // Moves to the next child start element; false at the parent's end (or an error).
    bool nextElement()
    {
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!xml.isWhitespace()) {
                    fail(QStringLiteral("text outside a value"));
                    return false;
                }
                break;
            // The XML declaration, document type and comments are passed over, so the first call
            // from read() lands on the root element.
            default:
                break;
            }
        }
        return false;
    }

    // A child element inside the text is an error, which shows only in the reader's error state
    // and not in the returned string.
    QString readText() { return xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    QXmlStreamReader xml;
    const int maxDepth;
    QString error;
};

} // namespace

ReadResult XmlPropertyListReader::read(const QByteArray &bytes, int maxDepth)
{
    Parser p(bytes, maxDepth);
    ReadResult result;
    if (!p.nextElement()) {
        result.error = p.error.isEmpty() ? (p.xml.hasError() ? p.xml.errorString() : QStringLiteral("no property list"))
                                         : p.error;
        return result;
    }
    bool ok = true;
    int depth = 0;
    if (p.xml.name() == u"plist") {
        // An empty <plist/> holds no value; anything else holds exactly one.
        if (!p.nextElement()) {
            ok = p.error.isEmpty() && !p.xml.hasError();
            if (ok)
                return result;
        }
        depth = 1;
    }
    if (ok)
        ok = p.parseValue(depth, &result.value);
    if (ok) {
        // Nothing but closing tags, comments and white space may follow.
        while (ok && !p.xml.atEnd()) {
            const auto token = p.xml.readNext();
            if (token == QXmlStreamReader::StartElement
                || (token == QXmlStreamReader::Characters && !p.xml.isWhitespace()))
                ok = p.fail(QStringLiteral("more than one value"));
        }
        // Reading on to the end is also what brings out damage behind the value, such as a plist
        // element that is never closed.
        if (ok && p.xml.hasError())
            ok = p.fail(p.xml.errorString());
    }
    // The error text is tested even when ok is true: stray text in an array makes nextElement
    // record a message and return false, which parseValue takes for the end of the array and
    // reports as success.
    if (!ok || !p.error.isEmpty()) {
        result.value = Value();
        result.error = p.error.isEmpty() ? p.xml.errorString() : p.error;
    }
    return result;
}

} // namespace vellumo
