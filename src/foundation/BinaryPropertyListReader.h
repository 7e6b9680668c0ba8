#pragma once

#include "PropertyList.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QtEndian>

namespace vellumo {

// Reads the binary property list format ("bplist00") with every offset, count and
// reference checked against the bytes, because data files, imported groups and
// drags from other programs are outside input. Objects are read on demand from
// the byte buffer, so the keyed unarchiver walks its $objects table without first
// building a second tree.
class BinaryPropertyListReader final {
public:
    enum class Kind { Null, Boolean, Integer, Real, Date, Data, AsciiString, Utf16String, Uid, Array, Dictionary };

    struct Object {
        Kind kind = Kind::Null;
        bool boolean = false;
        qint64 integer = 0;
        double real = 0.0; // reals, and dates in seconds since 2001
        quint64 uid = 0;
        // Data and ASCII: bytes; UTF-16: code units; arrays: elements; dictionaries: pairs.
        quint64 count = 0;
        qsizetype payload = 0; // offset of the first byte or reference

        bool isString() const { return kind == Kind::AsciiString || kind == Kind::Utf16String; }
    };

    static bool looksBinary(const QByteArray &bytes) { return bytes.startsWith("bplist00"); }

    // Checks the header, trailer and offset table; objects are checked as they are read.
    bool open(const QByteArray &bytes, QString *error);

    quint64 objectCount() const { return m_objectCount; }
    quint64 topObject() const { return m_topObject; }

    bool object(quint64 index, Object *out, QString *error) const;
    // The value of a UID object, or false when the object is anything else; the
    // keyed unarchiver reads many of these.
    bool uidAt(quint64 index, quint64 *uid) const
    {
        if (index >= m_objectCount)
            return false;
        const quint64 offset = readUnsigned(m_offsetTable + qsizetype(index) * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= quint64(m_objectsEnd))
            return false;
        const quint8 marker = m_data[offset];
        const int bytes = (marker & 0x0F) + 1;
        if ((marker & 0xF0) != 0x80 || bytes > 8 || qsizetype(offset) + 1 + bytes > m_objectsEnd)
            return false;
        *uid = readUnsigned(qsizetype(offset) + 1, bytes);
        return true;
    }
    // The object index at a position of an array, or of a dictionary's keys
    // (0 ≤ position < count) and values (count ≤ position < 2·count).
    bool reference(const Object &container, quint64 position, quint64 *index, QString *error) const
    {
        const quint64 limit = container.kind == Kind::Dictionary ? container.count * 2 : container.count;
        if ((container.kind != Kind::Array && container.kind != Kind::Dictionary) || position >= limit)
            return fail(error, "no such element");
        *index = readUnsigned(container.payload + qsizetype(position) * m_refSize, m_refSize);
        if (*index >= m_objectCount)
            return fail(error, "object reference out of range");
        return true;
    }

    QString string(const Object &object) const;
    // The text as a value: long texts that are Latin-1 become bytes without
    // passing through a string.
    Value textValue(const Object &object) const;
    bool stringEquals(const Object &object, QLatin1StringView text) const;
    bool stringEquals(const Object &object, QStringView text) const;
    QByteArray data(const Object &object) const;

    // The whole list as plain values. A container reached twice is one shared value;
    // a container that contains itself, or nesting past maxDepth, is an error.
    ReadResult toValue(int maxDepth) const;

private:
    static bool fail(QString *error, const char *message)
    {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    }
    quint64 readUnsigned(qsizetype offset, int size) const
    {
        const uchar *p = m_data + offset;
        switch (size) {
        case 1:
            return p[0];
        case 2:
            return qFromBigEndian<quint16>(p);
        case 4:
            return qFromBigEndian<quint32>(p);
        case 8:
            return qFromBigEndian<quint64>(p);
        default: {
            quint64 v = 0;
            for (int i = 0; i < size; ++i)
                v = (v << 8) | p[i];
            return v;
        }
        }
    }
    bool readLength(qsizetype &cursor, quint8 marker, quint64 *length, QString *error) const;

    QByteArray m_bytes;
    const uchar *m_data = nullptr;
    qsizetype m_objectsEnd = 0; // objects lie in [8, m_objectsEnd)
    qsizetype m_offsetTable = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
};

} // namespace vellumo
