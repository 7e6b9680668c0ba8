/*
 * Serialises a Value tree as an XML property list in UTF-8. write() puts down the fixed header,
 * lets Writer::value append to one growing buffer while it recurses through arrays and
 * dictionaries, and closes the plist element only if that succeeded. A failure deep down travels
 * up as false through each level, and the partial buffer is dropped for an empty result. Strings
 * and keys pass through escaped(); the other leaves consist of characters that need no escaping.
 */
#include "XmlPropertyListWriter.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace vellumo {

namespace {

// The moments the form's four-digit years can name; a date outside (only a
// value made by another program can be one) is written as the nearest of them,
// so that one odd value never stops the whole list from being written.
const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
// Dates are written in whole seconds, so a moment within this last second still comes out with the
// same text.
const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);

class Writer {
public:
    Writer(int maxDepth, QString *error) : maxDepth(maxDepth), error(error) {}

    bool value(const Value &v, int depth)
    {
        // Checked before anything is written for the value. Arrays and dictionaries are shared by
        // reference and can end up containing themselves; this limit is what ends the recursion
        // then.
        if (depth > maxDepth)
            return fail(QStringLiteral("nesting too deep"));
        switch (v.type()) {
        case Value::Type::Text:
            indent(depth);
            out += "<string>";
            escaped(v.text());
            out += "</string>\n";
            return true;
        case Value::Type::Integer:
            element(depth, "integer", QByteArray::number(v.toInteger()));
            return true;
        case Value::Type::Real:
            element(depth, "real", real(v.toReal()));
            return true;
        case Value::Type::Boolean:
            indent(depth);
            out += v.toBool() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::Date:
            // Clamping in date() helps only real moments. An invalid date has no calendar fields
            // to write, so it fails the whole list.
            if (!v.date().isValid())
                return fail(QStringLiteral("invalid date"));
            element(depth, "date", date(v.date()));
            return true;
        case Value::Type::Data:
            element(depth, "data", v.data().toBase64());
            return true;
        case Value::Type::Array: {
            const auto array = v.array();
            // A null reference still has the type Array. Leaving the switch treats it like none,
            // which ends in the error at the bottom; dictionaries do the same.
            if (!array)
                break;
            if (array->isEmpty()) {
                indent(depth);
                out += "<array/>\n";
                return true;
            }
            indent(depth);
            out += "<array>\n";
            for (const Value &item : *array)
                if (!value(item, depth + 1))
                    return false;
            indent(depth);
            out += "</array>\n";
            return true;
        }
        case Value::Type::Dictionary: {
            const auto dict = v.dictionary();
            if (!dict)
                break;
            if (dict->isEmpty()) {
                indent(depth);
                out += "<dict/>\n";
                return true;
            }
            indent(depth);
            out += "<dict>\n";
            // Entries go out in the order their keys were first set, not sorted, so equal
            // dictionaries built in a different order give different bytes.
            for (qsizetype i = 0; i < dict->size(); ++i) {
                indent(depth + 1);
                out += "<key>";
                escaped(dict->keys().at(i));
                out += "</key>\n";
                if (!value(dict->values().at(i), depth + 1))
                    return false;
            }
            indent(depth);
            out += "</dict>\n";
            return true;
        }
        case Value::Type::Picture:
        case Value::Type::Object:
            return fail(QStringLiteral("pictures and objects need a keyed archive"));
        case Value::Type::None:
            break;
        }
        return fail(QStringLiteral("none cannot be stored in a property list"));
    }

    QByteArray out;

private:
    bool fail(const QString &message)
    {
        // The caller may pass no string at all. A message already in it is kept, so it has to be
        // empty beforehand for this one to show.
        if (error && error->isEmpty())
            *error = message;
        return false;
    }

    void indent(int depth)
    {
        // The top value sits directly inside <plist>, as other writers put it.
        for (int i = 1; i < depth; ++i)
            out += '\t';
    }

    void element(int depth, const char *name, const QByteArray &text)
    {
        indent(depth);
        out += '<';
        out += name;
        out += '>';
        out += text;
        out += "</";
        out += name;
        out += ">\n";
    }

    static QByteArray real(double d)
    {
        if (std::isnan(d))
            return "nan";
        if (std::isinf(d))
            return d > 0 ? "inf" : "-inf";
        // With 17 significant digits any finite double reads back as the same value, at the price
        // of longer forms: 0.1 is written as 0.10000000000000001.
        return QByteArray::number(d, 'g', 17);
    }

    static QByteArray date(QDateTime when)
    {
        // The conversion comes first because the fields are written with a Z: 01:30 at +02:00 goes
        // out as 23:30:00Z of the day before.
        when = std::clamp(when.toUTC(), earliest, latest);
        const QDate day = when.date();
        const QTime time = when.time();
        // Padding keeps each field at its fixed width, so the year 33 is written as 0033.
        return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
            .arg(day.year(), 4, 10, QLatin1Char('0'))
            .arg(day.month(), 2, 10, QLatin1Char('0'))
            .arg(day.day(), 2, 10, QLatin1Char('0'))
            .arg(time.hour(), 2, 10, QLatin1Char('0'))
            .arg(time.minute(), 2, 10, QLatin1Char('0'))
            .arg(time.second(), 2, 10, QLatin1Char('0'))
            .toLatin1();
    }

    // XML 1.0 cannot carry most control characters, not even as references, nor
    // half a surrogate pair: they become U+FFFD so that the list stays readable.
    // A carriage return is written as a reference, since readers turn a literal
    // one into a line feed.
    void escaped(const QString &text)
    {
        QString safe;
        safe.reserve(text.size());
        const qsizetype n = text.size();
        // A single pass over the source, so the ampersands of the references it inserts are not
        // escaped again.
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c == u'&')
                safe += u"&amp;";
            else if (c == u'<')
                safe += u"&lt;";
            else if (c == u'>')
                safe += u"&gt;";
            else if (c == u'\r')
                safe += u"&#13;";
            else if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF)
                safe += QChar(0xFFFD);
            else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                // Copies both halves and moves the index past the second, which would otherwise be
                // met again on its own and replaced by U+FFFD.
                safe += text.at(i);
                safe += text.at(++i);
            } else if (QChar::isSurrogate(c))
                safe += QChar(0xFFFD);
            else
                safe += QChar(c);
        }
        // Converted only once the string is whole: a character outside the basic plane takes two
        // UTF-16 units, and neither half can be turned into UTF-8 alone.
        out += safe.toUtf8();
    }

    const int maxDepth;
    QString *error;
};

} // namespace

QByteArray XmlPropertyListWriter::write(const Value &value, int maxDepth, QString *error)
{
    Writer w(maxDepth, error);
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
    // Starting at 1 counts nesting just as XmlPropertyListReader does inside a plist element, so
    // one maxDepth means the same to both.
    if (!w.value(value, 1))
        return {};
    w.out += "</plist>\n";
    return w.out;
}

} // namespace vellumo
