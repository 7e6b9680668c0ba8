/*
 * Walks a value depth first and builds the matching libplist tree, one node per value. A
 * container's node is created first and takes ownership of each child as it is added. When a child
 * fails, each level frees its own partly filled node and returns null, so the caller gets either a
 * whole tree or null with the first error.
 */
#include "PlistNodeBuilder.h"

#include "ReferenceDate.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellumo {

namespace {

// XML 1.0 cannot carry most control characters at all, not even as references;
// they become U+FFFD so that the file stays readable. Everything else is kept.
QByteArray xmlSafeUtf8(const QString &text)
{
    // For example, U+0001 is replaced while tab, line feed and carriage return stay. Surrogates
    // pass too, since pairs of them encode valid characters.
    auto unsafe = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) { return unsafe(c.unicode()); }))
        return text.toUtf8();
    QString safe = text;
    for (QChar &c : safe)
        if (unsafe(c.unicode()))
            c = QChar(0xFFFD);
    return safe.toUtf8();
}

plist_t buildNode(const Value &value, int depth, int maxDepth, QString *error)
{
    auto fail = [error](const QString &message) -> plist_t {
        // The first message wins; a text already in error is not overwritten.
        if (error && error->isEmpty())
            *error = message;
        return nullptr;
    };
    // The top value has depth 0, and one at exactly maxDepth is still built; the limit bounds the
    // recursion.
    if (depth > maxDepth)
        return fail(QStringLiteral("nesting too deep"));
    switch (value.type()) {
    case Value::Type::Text:
        return plist_new_string(xmlSafeUtf8(value.text()).constData());
    case Value::Type::Integer:
        // libplist keeps integers unsigned; its writer prints the two's complement back as negative.
        return plist_new_uint(quint64(value.toInteger()));
    case Value::Type::Real:
        return plist_new_real(value.toReal());
    case Value::Type::Boolean:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case Value::Type::Date: {
        if (!value.date().isValid())
            return fail(QStringLiteral("invalid date"));
        const double seconds = ReferenceDate::secondsFromDate(value.date());
        // Rounding down keeps the microseconds from going negative for dates before 2001: -1.25
        // seconds becomes -2 whole seconds plus 750000 microseconds.
        const double whole = std::floor(seconds);
        // Checked before the cast, as converting a double outside qint32 is undefined; the range
        // reaches about 68 years either side of 2001.
        if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
            return fail(QStringLiteral("date out of the range an XML list can hold here"));
        return plist_new_date(qint32(whole), qint32(std::lround((seconds - whole) * 1e6)) % 1000000);
    }
    case Value::Type::Data: {
        const QByteArray bytes = value.data();
        return plist_new_data(bytes.constData(), quint64(bytes.size()));
    }
    case Value::Type::Array: {
        const auto array = value.array();
        if (!array)
            return fail(QStringLiteral("none cannot be stored in a property list"));
        plist_t node = plist_new_array();
        for (const Value &item : *array) {
            plist_t child = buildNode(item, depth + 1, maxDepth, error);
            if (!child) {
                // Frees the children already appended along with the node; the failed child has
                // cleaned up after itself.
                plist_free(node);
                return nullptr;
            }
            plist_array_append_item(node, child);
        }
        return node;
    }
    case Value::Type::Dictionary: {
        const auto dict = value.dictionary();
        if (!dict)
            return fail(QStringLiteral("none cannot be stored in a property list"));
        plist_t node = plist_new_dict();
        for (const QString &key : dict->keys()) {
            plist_t child = buildNode(dict->value(key), depth + 1, maxDepth, error);
            if (!child) {
                plist_free(node);
                return nullptr;
            }
            // The node owns child from here on, while the key is copied, so its temporary buffer
            // may go.
            plist_dict_set_item(node, xmlSafeUtf8(key).constData(), child);
        }
        return node;
    }
    case Value::Type::None:
        return fail(QStringLiteral("none cannot be stored in a property list"));
    case Value::Type::Picture:
    case Value::Type::Object:
        return fail(QStringLiteral("pictures and objects need a keyed archive"));
    }
    return nullptr;
}

} // namespace

void *PlistNodeBuilder::build(const Value &value, int maxDepth, QString *error)
{
    return buildNode(value, 0, maxDepth, error);
}

} // namespace vellumo
