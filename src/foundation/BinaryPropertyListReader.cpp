/*
 * Decodes binary property lists directly from the file's bytes. Opening checks the trailer and
 * fixes the bounds that later reads depend on; after that, objects are looked up by index through
 * the offset table, and their descriptions point into the bytes instead of copying them. Text and
 * data are extracted from such a description on request. The conversion to a Value walks from the
 * top object downwards, building each shared object once and refusing cycles. open() must have
 * succeeded before anything else is called.
 */
#include "BinaryPropertyListReader.h"

#include "BigEndianUtf16.h"
#include "ReferenceDate.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace vellumo {

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

bool fail(QString *error, const char *message)
{
    if (error)
        *error = QString::fromLatin1(message);
    return false;
}

} // namespace

bool BinaryPropertyListReader::open(const QByteArray &bytes, QString *error)
{
    // Keeping the array in a member keeps the memory behind m_data alive for as long as the reader
    // uses it.
    m_bytes = bytes;
    m_data = reinterpret_cast<const uchar *>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    // The smallest acceptable file has 41 bytes: 8 of header, 1 of objects and 32 of trailer.
    if (size < headerSize + 1 + trailerSize || !looksBinary(m_bytes))
        return fail(error, "not a binary property list");

    const qsizetype t = size - trailerSize;
    m_offsetSize = m_data[t + 6];
    m_refSize = m_data[t + 7];
    m_objectCount = readUnsigned(t + 8, 8);
    m_topObject = readUnsigned(t + 16, 8);
    const quint64 tableOffset = readUnsigned(t + 24, 8);

    // Besides refusing odd files, this rules out a zero size before the sizes are used as
    // divisors.
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
        return fail(error, "bad integer sizes in the trailer");
    if (m_objectCount == 0 || m_topObject >= m_objectCount)
        return fail(error, "bad object count or top object");
    // The upper limit also keeps the subtraction in the next check from wrapping below zero.
    if (tableOffset < quint64(headerSize + 1) || tableOffset > quint64(t))
        return fail(error, "offset table outside the file");
    // Dividing avoids the overflow that count times size could cause. With the table at 900, the
    // trailer at 1000 and 2-byte offsets, at most 50 objects fit.
    if (m_objectCount > (quint64(t) - tableOffset) / quint64(m_offsetSize))
        return fail(error, "offset table runs past the trailer");
    // References narrower than the object count could not reach every object.
    if (m_refSize < 8 && m_objectCount - 1 > (quint64(1) << (8 * m_refSize)) - 1)
        return fail(error, "references too narrow for the object count");

    m_offsetTable = qsizetype(tableOffset);
    // Objects must end where the offset table begins; later bounds checks measure against this.
    m_objectsEnd = m_offsetTable;
    return true;
}

// Reads the count held in a marker's low four bits, or in an integer object after it when those
// bits are all set. 0x53 means 3 characters; 0x5F 0x10 0x20 means 32. The cursor ends on the first
// payload byte.
bool BinaryPropertyListReader::readLength(qsizetype &cursor, quint8 marker, quint64 *length, QString *error) const
{
    const quint8 low = marker & 0x0F;
    if (low != 0x0F) {
        *length = low;
        return true;
    }
    if (cursor >= m_objectsEnd)
        return fail(error, "object runs past the end");
    const quint8 intMarker = m_data[cursor++];
    if ((intMarker & 0xF0) != 0x10)
        return fail(error, "bad length marker");
    const int bytes = 1 << (intMarker & 0x0F);
    // The exponent can be as high as 15, so sizes above 8 bytes are refused before anything is
    // read.
    if (bytes > 8 || cursor + bytes > m_objectsEnd)
        return fail(error, "bad length");
    *length = readUnsigned(cursor, bytes);
    cursor += bytes;
    return true;
}

// Describes one object without following its references. For strings, data and containers only the
// position and count are stored, after checking that the payload fits, and the extracting methods
// rely on that check. A description must therefore come from a successful call on this reader.
bool BinaryPropertyListReader::object(quint64 index, Object *out, QString *error) const
{
    if (index >= m_objectCount)
        return fail(error, "object reference out of range");
    // The index check above keeps this inside the table: index 3 with 2-byte offsets and a table
    // at 100 reads bytes 106 and 107.
    const quint64 offset = readUnsigned(m_offsetTable + qsizetype(index) * m_offsetSize, m_offsetSize);
    if (offset < quint64(headerSize) || offset >= quint64(m_objectsEnd))
        return fail(error, "object offset out of range");

    qsizetype cursor = qsizetype(offset);
    const quint8 marker = m_data[cursor++];
    const quint8 high = marker >> 4;
    const quint8 low = marker & 0x0F;
    const qsizetype available = m_objectsEnd - cursor;
    *out = Object();

    switch (high) {
    case 0x0:
        if (marker == 0x00) {
            out->kind = Kind::Null;
            return true;
        }
        if (marker == 0x08 || marker == 0x09) {
            out->kind = Kind::Boolean;
            out->boolean = marker == 0x09;
            return true;
        }
        return fail(error, "unknown object marker");
    case 0x1: {
        const int bytes = 1 << low;
        if (low > 4 || bytes > available)
            return fail(error, "bad integer");
        out->kind = Kind::Integer;
        // 1, 2 and 4 bytes are unsigned, 8 bytes signed; of 16 bytes the low 8 count.
        const quint64 v = readUnsigned(cursor + (bytes == 16 ? 8 : 0), bytes == 16 ? 8 : bytes);
        // The single byte 0xFF gives 255, while eight bytes of 0xFF give -1.
        out->integer = qint64(v);
        return true;
    }
    case 0x2: {
        if ((low != 2 && low != 3) || (1 << low) > available)
            return fail(error, "bad real");
        out->kind = Kind::Real;
        if (low == 2) {
            const quint32 bits = quint32(readUnsigned(cursor, 4));
            float f;
            // The bytes are copied as a bit pattern; a cast would convert the integer's numeric
            // value instead.
            std::memcpy(&f, &bits, 4);
            out->real = f;
        } else {
            const quint64 bits = readUnsigned(cursor, 8);
            std::memcpy(&out->real, &bits, 8);
        }
        return true;
    }
    case 0x3: {
        if (marker != 0x33 || available < 8)
            return fail(error, "bad date");
        out->kind = Kind::Date;
        const quint64 bits = readUnsigned(cursor, 8);
        // A date is stored as a real number of seconds and stays one here; turning it into a date
        // is left to the conversion.
        std::memcpy(&out->real, &bits, 8);
        return true;
    }
    case 0x4:
    case 0x5:
    case 0x6: {
        quint64 length = 0;
        if (!readLength(cursor, marker, &length, error))
            return false;
        // The length of a UTF-16 string counts units of two bytes, so with 10 bytes left at most 5
        // units are accepted.
        const quint64 unit = high == 0x6 ? 2 : 1;
        if (length > quint64(m_objectsEnd - cursor) / unit)
            return fail(error, "data or string runs past the end");
        out->kind = high == 0x4 ? Kind::Data : (high == 0x5 ? Kind::AsciiString : Kind::Utf16String);
        out->count = length;
        out->payload = cursor;
        return true;
    }
    case 0x8: {
        // The low bits hold the byte count less one: 0x80 is followed by one byte, 0x81 by two.
        const int bytes = low + 1;
        if (bytes > 8 || bytes > available)
            return fail(error, "bad UID");
        out->kind = Kind::Uid;
        out->uid = readUnsigned(cursor, bytes);
        return true;
    }
    case 0xA:
    case 0xD: {
        quint64 length = 0;
        if (!readLength(cursor, marker, &length, error))
            return false;
        // A dictionary needs two references for each entry. With 20 bytes left and 2-byte
        // references, an array may have 10 items but a dictionary only 5 entries.
        const quint64 refs = quint64(m_objectsEnd - cursor) / quint64(m_refSize);
        if (length > (high == 0xD ? refs / 2 : refs))
            return fail(error, "container runs past the end");
        out->kind = high == 0xA ? Kind::Array : Kind::Dictionary;
        out->count = length;
        out->payload = cursor;
        return true;
    }
    default:
        return fail(error, "unsupported object marker");
    }
}

QString BinaryPropertyListReader::string(const Object &object) const
{
    const char *p = reinterpret_cast<const char *>(m_data + object.payload);
    if (object.kind == Kind::AsciiString)
        return QString::fromLatin1(p, qsizetype(object.count));
    if (object.kind != Kind::Utf16String)
        return {};
    const qsizetype n = qsizetype(object.count);
    QString s(n, Qt::Uninitialized);
    // A lone half of a surrogate pair reads as the replacement character, as
    // the writer writes it, so what is read can be saved unchanged.
    BigEndianUtf16::read(m_data + object.payload, reinterpret_cast<char16_t *>(s.data()), n);
    return s;
}

Value BinaryPropertyListReader::textValue(const Object &object) const
{
    // Short texts become ordinary strings. Longer ones are kept as Latin-1, one byte per
    // character, when their content allows it.
    const qsizetype n = qsizetype(object.count);
    if (n < Value::compactTextFrom)
        return Value(string(object));
    const char *p = reinterpret_cast<const char *>(m_data + object.payload);
    if (object.kind == Kind::AsciiString)
        return Value::fromLatin1(QByteArray(p, n));
    if (object.kind != Kind::Utf16String)
        return {};
    // Latin-1 when every unit's high byte is zero: the low bytes are the text.
    QByteArray latin1(n, Qt::Uninitialized);
    // Filled optimistically: the first unit outside Latin-1 discards the buffer and decodes the
    // whole text through string().
    char *out = latin1.data();
    const uchar *in = m_data + object.payload;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    for (; i + 16 <= n; i += 16) {
        // Two loads of 16 bytes cover 16 units, which pack into 16 Latin-1 bytes.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i + 16));
        // Big-endian: the high byte of each unit comes first.
        const __m128i highs = _mm_and_si128(lowBytes, _mm_or_si128(a, b));
        // Joining both halves with OR lets a nonzero high byte in either show up. The masked low
        // bytes are zero and compare equal, so 0xFFFF means that all 16 units are Latin-1.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(highs, _mm_setzero_si128())) != 0xFFFF)
            return Value(string(object));
        // The shift leaves values of at most 255, so packing does not clip them.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#endif
    // Takes the last units, fewer than 16, or the whole text where SSE2 is not available.
    for (; i < n; ++i) {
        if (in[2 * i] != 0)
            return Value(string(object));
        out[i] = char(in[2 * i + 1]);
    }
    return Value::fromLatin1(latin1);
}

bool BinaryPropertyListReader::stringEquals(const Object &object, QLatin1StringView text) const
{
    // Both sides count characters rather than bytes, so texts of different lengths are told apart
    // without decoding.
    if (!object.isString() || object.count != quint64(text.size()))
        return false;
    const uchar *in = m_data + object.payload;
    if (object.kind == Kind::AsciiString)
        return std::memcmp(in, text.data(), text.size()) == 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (in[2 * i] != 0 || in[2 * i + 1] != uchar(text[i].toLatin1()))
            return false;
    return true;
}

bool BinaryPropertyListReader::stringEquals(const Object &object, QStringView text) const
{
    if (!object.isString() || object.count != quint64(text.size()))
        return false;
    const uchar *in = m_data + object.payload;
    const char16_t *t = text.utf16();
    // The single-byte form is compared as Latin-1, the same way string() decodes it.
    if (object.kind == Kind::AsciiString) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (t[i] != in[i])
                return false;
        return true;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        if (t[i] != char16_t((in[2 * i] << 8) | in[2 * i + 1]))
            return false;
    return true;
}

QByteArray BinaryPropertyListReader::data(const Object &object) const
{
    if (object.kind != Kind::Data)
        return {};
    // The bytes are copied, so the result does not depend on the reader's buffer.
    return QByteArray(reinterpret_cast<const char *>(m_data + object.payload), qsizetype(object.count));
}

namespace {

// Converts one object tree by recursion. Finished results are kept by object index for reuse, and
// a flag per object marks the containers now being built. The first failure leaves its message in
// error and ends the whole conversion.
class ValueBuilder {
public:
    // One flag per object stays in proportion to the file, since open() checked that the offset
    // table holds that many entries.
    ValueBuilder(const BinaryPropertyListReader &reader, int maxDepth)
        : r(reader), maxDepth(maxDepth), inProgress(reader.objectCount(), false)
    {
    }

    bool build(quint64 index, int depth, Value *out)
    {
        // Bounds the recursion, and with it the call stack. The top object has depth 0, so a limit
        // of 2 admits its children and grandchildren and nothing deeper.
        if (depth > maxDepth)
            return fail(&error, "nesting too deep");
        BinaryPropertyListReader::Object o;
        if (!r.object(index, &o, &error))
            return false;
        using Kind = BinaryPropertyListReader::Kind;
        switch (o.kind) {
        case Kind::Null:
            return fail(&error, "null objects are not property list values");
        case Kind::Boolean:
            *out = Value(o.boolean);
            return true;
        case Kind::Integer:
            *out = Value(o.integer);
            return true;
        case Kind::Real:
            *out = Value(o.real);
            return true;
        case Kind::Date: {
            const QDateTime date = ReferenceDate::dateFromSeconds(o.real);
            if (!date.isValid())
                return fail(&error, "date out of range");
            *out = Value(date);
            return true;
        }
        case Kind::Data:
        case Kind::AsciiString:
        case Kind::Utf16String:
            // Read once however often referenced: a thousand references to one
            // large text must not become a thousand copies.
            if (auto it = shared.constFind(index); it != shared.constEnd()) {
                *out = it.value();
                return true;
            }
            *out = o.kind == Kind::Data ? Value(r.data(o)) : r.textValue(o);
            shared.insert(index, *out);
            return true;
        case Kind::Uid:
            return fail(&error, "UID outside a keyed archive");
        case Kind::Array:
        case Kind::Dictionary:
            break;
        }

        // Without this reuse, a chain of 30 arrays each naming the next one twice would need about
        // a billion builds at its end.
        if (auto it = shared.constFind(index); it != shared.constEnd()) {
            *out = it.value();
            return true;
        }
        // A flag still set means this container lies on the path from the top object to here, as
        // when array 5 lists object 5. Following it would never end.
        if (inProgress[index])
            return fail(&error, "a container contains itself");
        inProgress[index] = true;
        bool ok = true;
        if (o.kind == Kind::Array) {
            auto array = ArrayObject::make();
            // object() has already checked that this many references fit in the file, so a forged
            // count cannot ask for more.
            array->items().reserve(qsizetype(o.count));
            for (quint64 i = 0; ok && i < o.count; ++i) {
                quint64 child = 0;
                Value v;
                ok = r.reference(o, i, &child, &error) && build(child, depth + 1, &v);
                if (ok)
                    array->append(std::move(v));
            }
            *out = Value(array);
        } else {
            auto dict = DictionaryObject::make();
            for (quint64 i = 0; ok && i < o.count; ++i) {
                quint64 keyIndex = 0, valueIndex = 0;
                BinaryPropertyListReader::Object key;
                Value v;
                // All key references come first, then all values in the same order. With 3
                // entries, entry 1 has its key at reference 1 and its value at reference 4.
                ok = r.reference(o, i, &keyIndex, &error) && r.reference(o, o.count + i, &valueIndex, &error)
                     && r.object(keyIndex, &key, &error);
                if (ok && !key.isString())
                    ok = fail(&error, "dictionary key is not a string");
                // The value is built only once its key has proved to be a string.
                if (ok)
                    ok = build(valueIndex, depth + 1, &v);
                if (ok)
                    dict->set(r.string(key), std::move(v));
            }
            *out = Value(dict);
        }
        // Cleared so that another branch may name this container again without being taken for a
        // cycle.
        inProgress[index] = false;
        // A container cut short by an error is not kept for reuse.
        if (ok)
            shared.insert(index, *out);
        return ok;
    }

    const BinaryPropertyListReader &r;
    const int maxDepth;
    std::vector<bool> inProgress;
    QHash<quint64, Value> shared;
    QString error;
};

} // namespace

ReadResult BinaryPropertyListReader::toValue(int maxDepth) const
{
    ValueBuilder builder(*this, maxDepth);
    ReadResult result;
    if (!builder.build(m_topObject, 0, &result.value)) {
        // A failed build may have stored a partly filled container here, so it is dropped and the
        // caller gets the error with an empty value.
        result.value = Value();
        result.error = builder.error;
    }
    return result;
}

} // namespace vellumo
