#include "BinaryPropertyListWriter.h"

#include <cstring>

namespace vellumo {

BinaryPropertyListWriter::BinaryPropertyListWriter() { m_bytes.append("bplist00", 8); }

void BinaryPropertyListWriter::reserve(qsizetype objects, qsizetype bytes)
{
    m_offsets.reserve(size_t(objects));
    m_bytes.reserve(bytes);
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::newObject()
{
    m_offsets.push_back(quint64(m_bytes.size()));
    return Ref(m_offsets.size() - 1);
}

void BinaryPropertyListWriter::writeBigEndian(quint64 v, int size)
{
    char buf[8];
    for (int i = size - 1; i >= 0; --i) {
        buf[i] = char(v & 0xFF);
        v >>= 8;
    }
    m_bytes.append(QByteArrayView(buf, size));
}

void BinaryPropertyListWriter::writeMarker(quint8 high, quint64 length)
{
    if (length < 15) {
        m_bytes.append(char((high << 4) | length));
        return;
    }
    m_bytes.append(char((high << 4) | 0x0F));
    if (length <= 0xFF) {
        m_bytes.append(char(0x10));
        writeBigEndian(length, 1);
    } else if (length <= 0xFFFF) {
        m_bytes.append(char(0x11));
        writeBigEndian(length, 2);
    } else if (length <= 0xFFFFFFFFULL) {
        m_bytes.append(char(0x12));
        writeBigEndian(length, 4);
    } else {
        m_bytes.append(char(0x13));
        writeBigEndian(length, 8);
    }
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addBoolean(bool value)
{
    const Ref r = newObject();
    m_bytes.append(char(value ? 0x09 : 0x08));
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addInteger(qint64 value)
{
    const Ref r = newObject();
    // Negative numbers take the signed eight-byte form, as other readers expect.
    if (value < 0) {
        m_bytes.append(char(0x13));
        writeBigEndian(quint64(value), 8);
    } else if (value <= 0xFF) {
        m_bytes.append(char(0x10));
        writeBigEndian(quint64(value), 1);
    } else if (value <= 0xFFFF) {
        m_bytes.append(char(0x11));
        writeBigEndian(quint64(value), 2);
    } else if (value <= 0xFFFFFFFFLL) {
        m_bytes.append(char(0x12));
        writeBigEndian(quint64(value), 4);
    } else {
        m_bytes.append(char(0x13));
        writeBigEndian(quint64(value), 8);
    }
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addReal(double value)
{
    const Ref r = newObject();
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    m_bytes.append(char(0x23));
    writeBigEndian(bits, 8);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addDate(double secondsSince2001)
{
    const Ref r = newObject();
    quint64 bits;
    std::memcpy(&bits, &secondsSince2001, 8);
    m_bytes.append(char(0x33));
    writeBigEndian(bits, 8);
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addData(QByteArrayView bytes)
{
    const Ref r = newObject();
    writeMarker(0x4, quint64(bytes.size()));
    m_bytes.append(bytes.data(), bytes.size());
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addString(QStringView text)
{
    const Ref r = newObject();
    const qsizetype n = text.size();
    const char16_t *in = text.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= in[i];
    if (any < 0x80) {
        writeMarker(0x5, quint64(n));
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + n);
        char *out = m_bytes.data() + start;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(in[i]);
    } else {
        writeMarker(0x6, quint64(n));
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + 2 * n);
        char *out = m_bytes.data() + start;
        for (qsizetype i = 0; i < n; ++i) {
            out[2 * i] = char(in[i] >> 8);
            out[2 * i + 1] = char(in[i] & 0xFF);
        }
    }
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addKey(const QString &key)
{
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
    if (uid < (quint64(1) << 31)) {
        if (uid >= m_uids.size()) {
            m_uids.resize(size_t(uid) + 1 + m_uids.size() / 2, 0);
            m_uidWritten.resize(m_uids.size(), false);
        }
        if (m_uidWritten[size_t(uid)])
            return m_uids[size_t(uid)];
    }
    const Ref r = newObject();
    int bytes = 1;
    while (bytes < 8 && (uid >> (8 * bytes)) != 0)
        bytes = bytes * 2;
    m_bytes.append(char(0x80 | (bytes - 1)));
    writeBigEndian(uid, bytes);
    if (uid < m_uids.size()) {
        m_uids[size_t(uid)] = r;
        m_uidWritten[size_t(uid)] = true;
    }
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addArray(std::span<const Ref> elements)
{
    m_offsets.push_back(0);
    const Ref r = Ref(m_offsets.size() - 1);
    m_containers.push_back({r, false, quint32(m_refs.size()), quint32(elements.size())});
    m_refs.insert(m_refs.end(), elements.begin(), elements.end());
    return r;
}

BinaryPropertyListWriter::Ref BinaryPropertyListWriter::addDictionary(std::span<const Ref> keys,
                                                                      std::span<const Ref> values)
{
    m_offsets.push_back(0);
    const Ref r = Ref(m_offsets.size() - 1);
    const size_t n = std::min(keys.size(), values.size());
    m_containers.push_back({r, true, quint32(m_refs.size()), quint32(n)});
    m_refs.insert(m_refs.end(), keys.begin(), keys.begin() + n);
    m_refs.insert(m_refs.end(), values.begin(), values.begin() + n);
    return r;
}

QByteArray BinaryPropertyListWriter::finish(Ref top)
{
    const quint64 count = m_offsets.size();
    const int refSize = count <= 0x100 ? 1 : (count <= 0x10000 ? 2 : 4);

    m_bytes.reserve(m_bytes.size() + qsizetype(m_refs.size()) * refSize + qsizetype(m_containers.size()) * 3
                    + qsizetype(count) * 4 + 32);
    for (const Container &c : m_containers) {
        m_offsets[c.ref] = quint64(m_bytes.size());
        writeMarker(c.dictionary ? 0xD : 0xA, c.count);
        const quint32 n = c.dictionary ? c.count * 2 : c.count;
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + qsizetype(n) * refSize);
        uchar *out = reinterpret_cast<uchar *>(m_bytes.data() + start);
        const Ref *in = m_refs.data() + c.first;
        for (quint32 i = 0; i < n; ++i) {
            const Ref v = in[i];
            for (int b = refSize - 1; b >= 0; --b)
                *out++ = uchar(v >> (8 * b));
        }
    }

    const quint64 tableOffset = quint64(m_bytes.size());
    const quint64 maxOffset = tableOffset;
    const int offsetSize = maxOffset <= 0xFF ? 1 : (maxOffset <= 0xFFFF ? 2 : (maxOffset <= 0xFFFFFFFFULL ? 4 : 8));
    {
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + qsizetype(count) * offsetSize);
        uchar *out = reinterpret_cast<uchar *>(m_bytes.data() + start);
        for (quint64 o : m_offsets)
            for (int b = offsetSize - 1; b >= 0; --b)
                *out++ = uchar(o >> (8 * b));
    }

    char trailer[6] = {0, 0, 0, 0, 0, 0};
    m_bytes.append(trailer, 6);
    m_bytes.append(char(offsetSize));
    m_bytes.append(char(refSize));
    writeBigEndian(count, 8);
    writeBigEndian(top, 8);
    writeBigEndian(tableOffset, 8);

    QByteArray result = std::move(m_bytes);
    m_bytes = QByteArray("bplist00", 8);
    m_offsets.clear();
    m_containers.clear();
    m_refs.clear();
    m_keys.clear();
    m_uids.clear();
    m_uidWritten.clear();
    return result;
}

} // namespace vellumo
