/*
 * Implements a value that can hold one of several kinds of data, and its two containers, a list
 * and a dictionary that keeps insertion order. Typed accessors return what is held or something
 * empty, while the conversions to number, truth and text always give an answer. Text has two
 * storage forms, which text() hides. Containers are held by reference, so equality, identity and
 * deepCopy treat them differently. Editing a container moves MutationCount on, which savers rely
 * on. Dictionaries keep keys and values in parallel lists and add a hash index once large enough.
 */
#include "Value.h"

#include "Picture.h"

#include <limits>

#include <cstring>

#include <cmath>

namespace vellumo {

Value Object::valueForKey(const QString &) const { return {}; }

// Long text that fits Latin-1 is kept at one byte a character instead of two; short text, or text
// with any other character, stays a QString.
void Value::setText(const QString &text)
{
    if (text.size() >= compactTextFrom && QtPrivate::isLatin1(QStringView(text)))
        m_data = CompactText{text.toLatin1()};
    else
        m_data = text;
}

Value Value::fromLatin1(const QByteArray &latin1)
{
    Value v;
    if (latin1.size() >= compactTextFrom)
        v.m_data = CompactText{latin1};
    else
        v.m_data = QString::fromLatin1(latin1);
    return v;
}

// Compact text is widened into a new QString on each call.
QString Value::text() const
{
    if (auto p = std::get_if<QString>(&m_data))
        return *p;
    if (auto p = std::get_if<CompactText>(&m_data))
        return QString::fromLatin1(p->latin1);
    return {};
}

// Returns the bytes only for the compact form. Text held as a QString also gives an empty result,
// so empty here does not mean that there is no text.
QByteArray Value::latin1Text() const
{
    if (auto p = std::get_if<CompactText>(&m_data))
        return p->latin1;
    return {};
}

// Like the accessors below, gives an empty result for any other kind of value instead of
// converting it.
QDateTime Value::date() const
{
    if (auto p = std::get_if<QDateTime>(&m_data))
        return *p;
    return {};
}

QByteArray Value::data() const
{
    if (auto p = std::get_if<QByteArray>(&m_data))
        return *p;
    return {};
}

PictureRef Value::picture() const
{
    if (auto p = std::get_if<PictureRef>(&m_data))
        return *p;
    return {};
}

ArrayRef Value::array() const
{
    if (auto p = std::get_if<ArrayRef>(&m_data))
        return *p;
    return {};
}

DictionaryRef Value::dictionary() const
{
    if (auto p = std::get_if<DictionaryRef>(&m_data))
        return *p;
    return {};
}

ObjectRef Value::object() const
{
    if (auto p = std::get_if<ObjectRef>(&m_data))
        return *p;
    return {};
}

namespace {

// The leading decimal integer of a text after white space and a sign, the way
// settings and properties stored as text are read as numbers.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 result = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tests before multiplying, so result cannot overflow. With 922337203685477580 so far, a
        // digit 7 passes and gives the largest qint64, while an 8 returns the limit for the sign.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        result = result * 10 + digit;
    }
    // No digits at all gives 0; "-12px" gives -12.
    return negative ? -result : result;
}

} // namespace

qint64 Value::toInteger() const
{
    switch (type()) {
    case Type::Text:
        return leadingInteger(text());
    case Type::Integer:
        return std::get<qint64>(m_data);
    case Type::Real: {
        const double d = std::get<double>(m_data);
        // NaN and doubles from 9.2e18 up or -9.2e18 down are settled first, since casting NaN or
        // an out-of-range double is undefined. The cast drops the fraction, so -2.7 becomes -2.
        if (std::isnan(d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case Type::Boolean:
        return std::get<bool>(m_data) ? 1 : 0;
    default:
        return 0;
    }
}

double Value::toReal() const
{
    switch (type()) {
    case Type::Text: {
        bool ok = false;
        const QString t = text();
        const double d = t.trimmed().toDouble(&ok);
        // A text that is not a number as a whole falls back to its leading integer: "2.5" gives
        // 2.5, but "2.5 cm" gives 2.
        return ok ? d : double(leadingInteger(t));
    }
    case Type::Integer:
        return double(std::get<qint64>(m_data));
    case Type::Real:
        return std::get<double>(m_data);
    case Type::Boolean:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool Value::toBool() const
{
    if (type() == Type::Text) {
        // "YES", "true", "1"…: the first significant character decides.
        const QString t = text().trimmed();
        // A sign and leading zeros are skipped: "007" is decided by the 7 and is true, "-0" has
        // nothing left and is false, "no" stops at the n and is false.
        qsizetype i = 0;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
            ++i;
        while (i < t.size() && t.at(i) == u'0')
            ++i;
        if (i >= t.size())
            return false;
        const QChar c = t.at(i).toLower();
        return c == u'y' || c == u't' || (c >= u'1' && c <= u'9');
    }
    if (type() == Type::Real)
        return std::get<double>(m_data) != 0.0;
    return toInteger() != 0;
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Text:
        return text();
    case Type::Integer:
        return QString::number(std::get<qint64>(m_data));
    case Type::Real:
        // 17 significant digits let any finite double be read back unchanged, at the price of 0.1
        // reading as 0.10000000000000001.
        return QString::number(std::get<double>(m_data), 'g', 17);
    case Type::Boolean:
        return std::get<bool>(m_data) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return {};
    }
}

Value Value::valueForKeyPath(const QString &keyPath) const
{
    Value current = *this;
    // For "properties.title" the first step fetches the dictionary under properties and the second
    // looks up title in it. A missing key yields none, and a step into none, text or an array
    // returns none.
    for (const QStringView key : QStringView(keyPath).split(u'.')) {
        if (auto dict = current.dictionary())
            current = dict->value(key.toString());
        else if (auto object = current.object())
            current = object->valueForKey(key.toString());
        else
            return {};
    }
    return current;
}

bool Value::operator==(const Value &other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::None:
        return true;
    case Type::Picture: {
        const auto a = picture(), b = other.picture();
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        return a->name() == b->name() && a->png() == b->png();
    }
    case Type::Array: {
        const auto a = array(), b = other.array();
        if (a == b)
            return true;
        if (!a || !b || a->size() != b->size())
            return false;
        for (qsizetype i = 0; i < a->size(); ++i)
            if (a->at(i) != b->at(i))
                return false;
        return true;
    }
    case Type::Dictionary: {
        const auto a = dictionary(), b = other.dictionary();
        if (a == b)
            return true;
        if (!a || !b || a->size() != b->size())
            return false;
        // With equal sizes, finding every key of a in b is enough, and the order of keys does not
        // count. contains() tells a missing key from one stored as none.
        for (const QString &key : a->keys())
            if (!b->contains(key) || a->value(key) != b->value(key))
                return false;
        return true;
    }
    case Type::Text:
        // Both forms of text may meet (one value made from a string, one read as bytes).
        if (m_data.index() != other.m_data.index())
            return text() == other.text();
        return m_data == other.m_data;
    default:
        return m_data == other.m_data;
    }
}

// Containers, pictures and objects are the same only if they are one shared instance; two arrays
// with equal contents are not. Other kinds have no identity and fall back to equality.
bool Value::isSameAs(const Value &other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::Picture:
        return picture() == other.picture();
    case Type::Array:
        return array() == other.array();
    case Type::Dictionary:
        return dictionary() == other.dictionary();
    case Type::Object:
        return object() == other.object();
    default:
        return *this == other;
    }
}

int Value::compare(const Value &a, const Value &b)
{
    // None sorts before everything else: if only a is none this is 0 - 1 = -1, and two nones tie.
    if (a.isNone() || b.isNone())
        return int(!a.isNone()) - int(!b.isNone());
    // Folding first makes the order ignore case, so "Apple" and "apple" tie.
    if (a.isText() && b.isText())
        return QString::localeAwareCompare(a.text().toCaseFolded(), b.text().toCaseFolded());
    if (a.isDate() && b.isDate()) {
        const auto x = a.date(), y = b.date();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Mixed kinds (a File entry's "" date placeholder beside real dates) sort by kind.
    return int(a.type()) < int(b.type()) ? -1 : (int(a.type()) > int(b.type()) ? 1 : 0);
}

// Copies nested containers at every depth; pictures and objects stay shared with the original.
Value Value::deepCopy() const
{
    if (auto a = array())
        return Value(a->deepCopy());
    if (auto d = dictionary())
        return Value(d->deepCopy());
    return *this;
}

QString Value::debugDescription() const
{
    switch (type()) {
    case Type::None:
        return QStringLiteral("none");
    case Type::Text:
        return u'"' + text() + u'"';
    case Type::Integer:
    case Type::Real:
        return toText();
    case Type::Boolean:
        return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Date:
        return date().toUTC().toString(Qt::ISODateWithMs);
    case Type::Data:
        return QStringLiteral("<%1 bytes>").arg(data().size());
    case Type::Picture:
        return picture() && picture()->isNamed() ? QStringLiteral("picture(%1)").arg(picture()->name())
                                                 : QStringLiteral("picture");
    case Type::Array: {
        QStringList parts;
        for (const Value &v : *array())
            parts << v.debugDescription();
        return u'(' + parts.join(QStringLiteral(", ")) + u')';
    }
    case Type::Dictionary: {
        QStringList parts;
        const auto d = dictionary();
        for (const QString &k : d->keys())
            parts << k + QStringLiteral(" = ") + d->value(k).debugDescription();
        return u'{' + parts.join(QStringLiteral("; ")) + u'}';
    }
    case Type::Object:
        return object() ? u'<' + object()->className() + u'>' : QStringLiteral("<null>");
    }
    return {};
}

ArrayRef ArrayObject::fromStrings(const QStringList &strings)
{
    auto array = make();
    array->m_items.reserve(strings.size());
    for (const QString &s : strings)
        array->m_items.append(Value(s));
    return array;
}

// For containers this finds the very element and not an equal twin. For plain kinds such as text
// it returns the first equal item.
qsizetype ArrayObject::indexOfIdentical(const Value &v) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).isSameAs(v))
            return i;
    return -1;
}

bool ArrayObject::removeIdentical(const Value &v)
{
    const qsizetype i = indexOfIdentical(v);
    if (i < 0)
        return false;
    // Noted only once something is found, so a miss does not look like a change to a saver.
    MutationCount::note();
    m_items.removeAt(i);
    return true;
}

QStringList ArrayObject::toStringList() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Value &v : m_items)
        out << v.toText();
    return out;
}

ArrayRef ArrayObject::deepCopy() const
{
    auto copy = make();
    copy->m_items.reserve(m_items.size());
    for (const Value &v : m_items)
        copy->m_items.append(v.deepCopy());
    return copy;
}

DictionaryRef DictionaryObject::make(std::initializer_list<std::pair<QString, Value>> entries)
{
    // Filled before anyone holds it: a new dictionary changes nothing of what exists.
    const quint64 before = MutationCount::now();
    auto d = make();
    for (const auto &[key, value] : entries)
        d->set(key, value);
    // Each set() noted a change; with three entries, a count of 40 went to 43 and goes back to 40
    // here.
    MutationCount::rewind(before);
    return d;
}

qsizetype DictionaryObject::indexOf(const QString &key) const
{
    // An empty index means that the dictionary is still small, and the keys are scanned in order.
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? -1 : it.value();
    }
    const qsizetype n = key.size();
    const QChar *data = key.constData();
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const QString &k = m_keys.at(i);
        // Keys read from one archive share their text, so identity settles most lookups.
        if (k.size() != n)
            continue;
        const QChar *other = k.constData();
        // Sizes are equal by now, so two empty keys match at once. Comparing the first character
        // spares a memcmp call for keys that differ there.
        if (other == data || (n > 0 && other[0] == data[0] && std::memcmp(other, data, size_t(n) * sizeof(QChar)) == 0)
            || n == 0)
            return i;
    }
    return -1;
}

void DictionaryObject::reserve(qsizetype size)
{
    m_keys.reserve(size);
    m_values.reserve(size);
}

// Fills the index again only from indexedFrom keys up, so after a removal that goes below the
// limit, lookups return to scanning.
void DictionaryObject::rebuildIndex()
{
    m_index.clear();
    if (m_keys.size() < indexedFrom)
        return;
    m_index.reserve(m_keys.size());
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys.at(i), i);
}

Value DictionaryObject::value(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? Value() : m_values.at(i);
}

void DictionaryObject::set(const QString &key, const Value &value)
{
    // Counts as a change even if the new value equals the old one.
    MutationCount::note();
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    m_keys.append(key);
    m_values.append(value);
    // Below the limit nothing is indexed; the key that reaches indexedFrom indexes all of them at
    // once, and later keys are added singly.
    if (!m_index.isEmpty())
        m_index.insert(key, m_keys.size() - 1);
    else if (m_keys.size() == indexedFrom)
        rebuildIndex();
}

void DictionaryObject::set(const QString &key, Value &&value)
{
    MutationCount::note();
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        m_values[i] = std::move(value);
        return;
    }
    m_keys.append(key);
    m_values.append(std::move(value));
    if (!m_index.isEmpty())
        m_index.insert(key, m_keys.size() - 1);
    else if (m_keys.size() == indexedFrom)
        rebuildIndex();
}

void DictionaryObject::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return;
    MutationCount::note();
    m_keys.removeAt(i);
    m_values.removeAt(i);
    // The positions after i have moved down by one, so dropping a single entry from the index
    // would not be enough.
    if (!m_index.isEmpty())
        rebuildIndex();
}

DictionaryRef DictionaryObject::deepCopy() const
{
    auto copy = make();
    copy->m_keys = m_keys;
    copy->m_values.reserve(m_values.size());
    for (const Value &v : m_values)
        copy->m_values.append(v.deepCopy());
    // The positions hold for the copy because its keys are in the same order.
    copy->m_index = m_index;
    return copy;
}

} // namespace vellumo
