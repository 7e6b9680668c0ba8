/*
 * Encodes values as a binary property list in one forward pass: the magic, the objects in the
 * order they were added, then the offset table and trailer. Each object notes its offset and takes
 * the next index as its reference, so callers add leaves before the containers that hold them and
 * pass the root's reference to finish() last. Bytes are placed through grow(), which turns to
 * makeRoom() when the buffer is full; there, chunks leave for the sink and the limit is tested.
 * Delivered and dropped bytes both count in m_flushed, so position() stays an offset into the
 * whole list.
 */
#include "BinaryPropertyListWriter.h"

#include "BigEndianUtf16.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumo {

namespace {
constexpr char magic[] = "bplist00";
} // namespace

BinaryPropertyListWriter::BinaryPropertyListWriter(Sink sink) : m_sink(std::move(sink))
{
    // Only the eight letters, not the terminating zero, so the first object starts at offset 8,
    // the lowest offset the reader accepts.
    std::memcpy(grow(8), magic, 8);
}

void BinaryPropertyListWriter::exceed()
{
    // What is buffered is dropped and only counted from now on, so an archive
    // that is too large costs no more memory than one that fits.
    m_exceededLimit = true;
    // Setting this also keeps flush() and addData() from calling the sink again.
    m_failed = true;
    m_flushed += m_used;
    m_used = 0;
}

void BinaryPropertyListWriter::makeRoom(qsizetype n)
{
    // Once the limit is passed the buffer is mere scratch space: its contents are counted and
    // overwritten, so callers can go on writing through grow() without testing for failure.
    if (m_exceededLimit || !fits(n)) {
        m_flushed += m_used;
        m_used = 0;
    }
    // A single request larger than a chunk is still given one contiguous stretch; the buffer grows
    // to hold it.
    if (m_sink && m_used > 0 && m_used + n > chunkSize)
        flush();
    if (m_used + n > m_buffer.size()) {
        // With 65536 bytes of buffer, 65530 used and 100 wanted, the need is 65630 and doubling
        // wins with 131072. Resizing may move the bytes, so m_data is fetched again, and a pointer
        // from an earlier grow() must not be used after another one.
        m_buffer.resize(std::max({m_buffer.size() * 2, m_used + n, qsizetype(64 * 1024)}));
        m_data = m_buffer.data();
    }
}

void BinaryPropertyListWriter::flush()
{
    // Callers make sure there is a sink. After a refusal the sink is not called again, but the
    // bytes are still counted below so that later offsets stay consistent.
    if (m_used > 0 && !m_failed && !m_sink(m_data, m_used))
        m_failed = true;
    m_flushed += m_used;
    m_used = 0;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::newObject()
{
    // Must run before the object's marker is written, because the offset has to point at that
    // marker. This holds for containers too.
    m_offsets.push_back(quint64(position()));
    return Ref(m_offsets.size() - 1);
}

void BinaryPropertyListWriter::writeBigEndian(quint64 v, int size)
{
    uchar *out = reinterpret_cast<uchar *>(grow(size));
    switch (size) {
    case 1: *out = uchar(v); break;
    case 2: qToBigEndian<quint16>(quint16(v), out); break;
    case 4: qToBigEndian<quint32>(quint32(v), out); break;
    case 8: qToBigEndian<quint64>(v, out); break;
    default:
        for (int i = size - 1; i >= 0; --i) {
            out[i] = uchar(v & 0xFF);
            v >>= 8;
        }
    }
}

void BinaryPropertyListWriter::writeMarker(quint8 high, quint64 length)
{
    // Lengths up to 14 fit in the low four bits; 15 there means that an integer object with the
    // length follows. An ASCII string of 20 units starts 5F 10 14, one of 10 units just 5A.
    if (length < 15) {
        *grow(1) = char((high << 4) | length);
        return;
    }
    *grow(1) = char((high << 4) | 0x0F);
    if (length <= 0xFF) {
        *grow(1) = char(0x10);
        writeBigEndian(length, 1);
    } else if (length <= 0xFFFF) {
        *grow(1) = char(0x11);
        writeBigEndian(length, 2);
    } else if (length <= 0xFFFFFFFFULL) {
        *grow(1) = char(0x12);
        writeBigEndian(length, 4);
    } else {
        *grow(1) = char(0x13);
        writeBigEndian(length, 8);
    }
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addBoolean(bool value)
{
    const Ref r = newObject();
    *grow(1) = char(value ? 0x09 : 0x08);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addInteger(qint64 value)
{
    const Ref r = newObject();
    // Negative numbers take the signed eight-byte form, as other readers expect.
    if (value < 0) {
        *grow(1) = char(0x13);
        writeBigEndian(quint64(value), 8);
    } else if (value <= 0xFF) {
        *grow(1) = char(0x10);
        // One-, two- and four-byte integers are unsigned in this format, so 200 is written as 10
        // C8 and does not turn negative.
        writeBigEndian(quint64(value), 1);
    } else if (value <= 0xFFFF) {
        *grow(1) = char(0x11);
        writeBigEndian(quint64(value), 2);
    } else if (value <= 0xFFFFFFFFLL) {
        *grow(1) = char(0x12);
        writeBigEndian(quint64(value), 4);
    } else {
        *grow(1) = char(0x13);
        writeBigEndian(quint64(value), 8);
    }
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addReal(double value)
{
    const Ref r = newObject();
    quint64 bits;
    // The bit pattern is copied unchanged, so the value survives exactly; only the byte order is
    // set when it is written.
    std::memcpy(&bits, &value, 8);
    *grow(1) = char(0x23);
    writeBigEndian(bits, 8);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addDate(double secondsSince2001)
{
    const Ref r = newObject();
    quint64 bits;
    std::memcpy(&bits, &secondsSince2001, 8);
    *grow(1) = char(0x33);
    writeBigEndian(bits, 8);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addData(QByteArrayView bytes)
{
    const Ref r = newObject();
    writeMarker(0x4, quint64(bytes.size()));
    if (!fits(bytes.size())) {
        // The skipped bytes are counted all the same, which keeps position() past the limit.
        m_flushed += bytes.size();
    } else if (m_sink && bytes.size() >= chunkSize) {
        // Large data goes to the sink as it is, without a copy.
        flush();
        // The flush has to come first: the marker just written is still in the buffer and must
        // reach the sink ahead of its payload.
        if (!m_failed && !m_sink(bytes.data(), bytes.size()))
            m_failed = true;
        m_flushed += bytes.size();
    } else if (!bytes.isEmpty()) {
        std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size()));
    }
    return r;
}

namespace {

// Narrows UTF-16 to one byte per unit while every unit is ASCII; returns how many
// units it wrote before meeting one that is not.
qsizetype narrowAscii(const char16_t *in, char *out, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Selects bits 7 to 15 of each unit; all of them are zero exactly when the unit is below 0x80.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        const __m128i outside = _mm_and_si128(_mm_or_si128(a, b), high);
        // All 16 mask bits are set only if all eight lanes are zero. Otherwise the block is left
        // unwritten and the loop below finds the exact unit that stops the run.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i) {
        if (in[i] >= 0x80)
            return i;
        out[i] = char(in[i]);
    }
    return n;
}

} // namespace

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addString(QStringView text)
{
    const Ref r = newObject();
    const qsizetype n = text.size();
    const char16_t *in = text.utf16();
    // At least one byte a unit; finish() settles the exact size.
    if (!fits(9 + n)) {
        m_flushed += 9 + n;
        return r;
    }
    // Room for the wider form first, so that no flush comes between trying
    // ASCII and going back for UTF-16.
    if (m_used + 9 + 2 * n > m_buffer.size())
        makeRoom(9 + 2 * n);
    // Taken after makeRoom(), since a flush there sets m_used back to 0. The marker is patched
    // through this index if the text proves not to be ASCII: 5F 10 14 becomes 6F 10 14.
    const qsizetype markerAt = m_used;
    writeMarker(0x5, quint64(n));
    char *out = m_data + m_used;
    const qsizetype ascii = narrowAscii(in, out, n);
    if (ascii == n) {
        m_used += n;
        return r;
    }
    // Not ASCII after all: big-endian UTF-16, whose marker counts the same
    // units in the same number of bytes. The ASCII part is widened again from
    // the text, and the rest is read only once.
    m_data[markerAt] = char((m_data[markerAt] & 0x0F) | 0x60);
    BigEndianUtf16::write(in, out, ascii);
    BigEndianUtf16::write(in + ascii, out + 2 * ascii, n - ascii);
    // The text was written past m_used without grow(), so the count is advanced by hand, here by
    // two bytes a unit.
    m_used += 2 * n;
    return r;
}

namespace {

// The length of the ASCII run at the start of Latin-1 bytes.
qsizetype asciiPrefix(const char *in, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i))) != 0)
            break;
#endif
    while (i < n && uchar(in[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addLatin1String(QByteArrayView latin1)
{
    const Ref r = newObject();
    const qsizetype n = latin1.size();
    if (!fits(9 + n)) {
        m_flushed += 9 + n;
        return r;
    }
    const char *in = latin1.data();
    // Scanned before anything is written, so the right marker is known at once and needs no
    // patching.
    if (asciiPrefix(in, n) == n) {
        writeMarker(0x5, quint64(n));
        std::memcpy(grow(n), in, size_t(n));
        return r;
    }
    // Latin-1 is the first 256 code points: each byte is one UTF-16 unit.
    writeMarker(0x6, quint64(n));
    char *out = grow(2 * n);
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        // Zero high bytes first: big-endian.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i), _mm_unpacklo_epi8(_mm_setzero_si128(), v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i + 16), _mm_unpackhi_epi8(_mm_setzero_si128(), v));
    }
#endif
    for (; i < n; ++i) {
        out[2 * i] = 0;
        out[2 * i + 1] = in[i];
    }
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addKey(const QString &key)
{
    // Both overloads share this table, so a key has one object whichever form it came in. Strings
    // added with addString() are not entered here.
    auto it = m_keys.constFind(key);
    if (it != m_keys.constEnd())
        return it.value();
    const Ref r = addString(key);
    m_keys.insert(key, r);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addKey(QLatin1StringView key)
{
    return addKey(QString(key));
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addUid(quint64 uid)
{
    const bool cached = uid < (quint64(1) << 31);
    if (cached) {
        // The table is indexed by the uid itself and grows by half its size beyond the need: with
        // 101 entries, uid 101 makes it 152. Values from 2^31 up are not cached and get a new
        // object at each call.
        if (uid >= m_uids.size())
            m_uids.resize(size_t(uid) + 1 + m_uids.size() / 2, noObject);
        if (m_uids[size_t(uid)] != noObject)
            return m_uids[size_t(uid)];
    }
    const Ref r = newObject();
    int bytes = 1;
    // Widths go 1, 2, 4, 8, and the marker holds the width less one: 300 becomes 81 01 2C, and
    // 70000 becomes 83 00 01 11 70.
    while (bytes < 8 && (uid >> (8 * bytes)) != 0)
        bytes = bytes * 2;
    *grow(1) = char(0x80 | (bytes - 1));
    writeBigEndian(uid, bytes);
    if (cached)
        m_uids[size_t(uid)] = r;
    return r;
}

void BinaryPropertyListWriter::writeRefs(const Ref *refs, qsizetype n)
{
    uchar *out = reinterpret_cast<uchar *>(grow(n * qsizetype(sizeof(Ref))));
    for (qsizetype i = 0; i < n; ++i, out += sizeof(Ref))
        qToBigEndian<Ref>(refs[i], out);
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addArray(std::span<const Ref> elements)
{
    const Ref r = newObject();
    writeMarker(0xA, elements.size());
    writeRefs(elements.data(), qsizetype(elements.size()));
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addUidArray(const quint64 *uids, qsizetype count,
                                                                     qsizetype stride)
{
    // The UID objects first: an array's references must follow its marker directly.
    m_scratch.clear();
    // With a stride of 2 and a count of 3, entries 0, 2 and 4 are read. Repeated uids below 2^31
    // yield the same reference.
    for (qsizetype i = 0; i < count; ++i)
        m_scratch.push_back(addUid(uids[i * stride]));
    return addArray(m_scratch);
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addDictionary(std::span<const Ref> keys,
                                                                      std::span<const Ref> values)
{
    // Surplus keys or values are dropped, so that the count in the marker matches both runs of
    // references.
    const size_t n = std::min(keys.size(), values.size());
    const Ref r = newObject();
    writeMarker(0xD, n);
    // All keys come first, then all values: the value of pair i is at position n + i, where the
    // reader's reference() looks for it.
    writeRefs(keys.data(), qsizetype(n));
    writeRefs(values.data(), qsizetype(n));
    return r;
}

QByteArray BinaryPropertyListWriter::finish(Ref top)
{
    const quint64 count = m_offsets.size();
    // References are always four bytes wide, so containers can be written as
    // they come; the few bytes this costs a small list do not matter.
    const int refSize = int(sizeof(Ref));

    const quint64 tableOffset = quint64(position());
    const quint64 maxOffset = tableOffset;
    // Objects all start before the table, so a width that holds the table's offset holds each
    // entry. A table at 70000 needs four bytes an entry.
    const int offsetSize = maxOffset <= 0xFF ? 1 : (maxOffset <= 0xFFFF ? 2 : (maxOffset <= 0xFFFFFFFFULL ? 4 : 8));
    {
        uchar *out = reinterpret_cast<uchar *>(grow(qsizetype(count) * offsetSize));
        for (quint64 o : m_offsets) {
            switch (offsetSize) {
            case 1: *out = uchar(o); break;
            case 2: qToBigEndian<quint16>(quint16(o), out); break;
            case 4: qToBigEndian<quint32>(quint32(o), out); break;
            default: qToBigEndian<quint64>(o, out); break;
            }
            out += offsetSize;
        }
    }

    // The trailer is 32 bytes: these six zeros, the two widths, then the object count, the top
    // reference and the table's offset, eight bytes each.
    std::memset(grow(6), 0, 6);
    *grow(1) = char(offsetSize);
    *grow(1) = char(refSize);
    writeBigEndian(count, 8);
    writeBigEndian(top, 8);
    writeBigEndian(tableOffset, 8);
    // grow() tests the limit only when the buffer is full, so a list that passed it within the
    // free room is caught here, before the last flush.
    if (m_limit > 0 && position() > m_limit)
        exceed();

    QByteArray result;
    if (m_sink) {
        flush();
    } else {
        // Cuts off the spare capacity, which holds uninitialised bytes.
        m_buffer.resize(m_used);
        result = std::move(m_buffer);
    }
    // The writer is set up for another list. Counters and tables must be cleared, because old
    // offsets and cached references would point into the finished list. The failure flags stay, so
    // failed() can be asked after this call, and should be before the result is used.
    m_buffer = QByteArray();
    m_data = nullptr;
    m_used = 0;
    m_flushed = 0;
    std::memcpy(grow(8), magic, 8);
    m_offsets.clear();
    m_keys.clear();
    m_uids.clear();
    return result;
}

} // namespace vellumo
