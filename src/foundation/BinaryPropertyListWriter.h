#pragma once

#include <QByteArray>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace vellumo {

// Writes the binary property list format object by object: each add… call
// returns the new object's reference, containers take the references of their
// elements. Scalars go straight into the output; containers wait until finish()
// knows how wide a reference must be. The keyed archiver drives it directly, so a
// large library is written without an intermediate tree.
class BinaryPropertyListWriter final {
public:
    using Ref = quint32;

    BinaryPropertyListWriter();

    Ref addBoolean(bool value);
    Ref addInteger(qint64 value);
    Ref addReal(double value);
    Ref addDate(double secondsSince2001);
    Ref addData(QByteArrayView bytes);
    // Keeps a reference to large data instead of copying it.
    Ref addData(const QByteArray &bytes);
    // ASCII when every character allows it, else UTF-16.
    Ref addString(QStringView text);
    // One object per distinct key text, however often it is used.
    Ref addKey(QLatin1StringView key);
    Ref addKey(const QString &key);
    Ref addUid(quint64 uid);
    Ref addArray(std::span<const Ref> elements);
    // An array of UID objects, one per uid taken from every stride-th entry.
    Ref addUidArray(const quint64 *uids, qsizetype count, qsizetype stride = 1);
    Ref addDictionary(std::span<const Ref> keys, std::span<const Ref> values);

    qsizetype objectCount() const { return qsizetype(m_offsets.size()); }
    void reserve(qsizetype objects, qsizetype bytes);

    QByteArray finish(Ref top);

private:
    // Large data is not copied while writing: it is kept by reference and put in
    // place once, when finish() knows the final size.
    static constexpr qsizetype externalThreshold = 1024;

    Ref newObject();
    qsizetype position() const { return qsizetype(m_bytes.size) + m_externalBytes; }
    // Room for n more bytes, left uninitialised for the caller to fill.
    char *grow(size_t n)
    {
        if (m_bytes.size + n > m_bytes.capacity)
            m_bytes.reserve(std::max(m_bytes.capacity * 2, m_bytes.size + n));
        char *at = m_bytes.data + m_bytes.size;
        m_bytes.size += n;
        return at;
    }
    void writeMarker(quint8 high, quint64 length);
    void writeBigEndian(quint64 v, int size);

    struct Buffer {
        char *data = nullptr;
        size_t size = 0;
        size_t capacity = 0;
        Buffer() = default;
        Buffer(const Buffer &) = delete;
        Buffer &operator=(const Buffer &) = delete;
        ~Buffer() { std::free(data); }
        void reserve(size_t c);
    };
    Buffer m_bytes;
    struct External {
        qsizetype at; // position in m_bytes before which it goes
        QByteArray bytes;
    };
    std::vector<External> m_external;
    qsizetype m_externalBytes = 0;
    std::vector<quint64> m_offsets; // per object; containers get theirs in finish()
    struct Container {
        Ref ref;
        bool dictionary;
        quint32 first; // into m_refs
        quint32 count; // elements, or pairs for dictionaries
    };
    std::vector<Container> m_containers;
    std::vector<Ref> m_refs;
    QHash<QString, Ref> m_keys;
    static constexpr Ref noObject = 0xFFFFFFFFu;
    std::vector<Ref> m_uids; // the UID object of each uid value, or noObject
};

} // namespace vellumo
