#pragma once

#include <QByteArray>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <span>
#include <vector>

namespace vellumo {

// Writes the binary property list format object by object: each add… call
// returns the new object's reference, containers take the references of their
// elements, which must exist already. Everything goes straight into the output;
// finish() adds the offset table. The keyed archiver drives it directly, so a
// large library is written without an intermediate tree.
//
// With a sink, the bytes are handed over in chunks as they are made (objects may
// come in any order in the format; only the offset table must come last), so a
// data file is written without ever holding it whole in memory.
class BinaryPropertyListWriter final {
public:
    using Ref = quint32;
    // Takes the next bytes of the list; false stops the writing.
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    explicit BinaryPropertyListWriter(Sink sink = {});

    Ref addBoolean(bool value);
    Ref addInteger(qint64 value);
    Ref addReal(double value);
    Ref addDate(double secondsSince2001);
    Ref addData(QByteArrayView bytes);
    // ASCII when every character allows it, else UTF-16.
    Ref addString(QStringView text);
    // The same for a text given as Latin-1 bytes.
    Ref addLatin1String(QByteArrayView latin1);
    // One object per distinct key text, however often it is used.
    Ref addKey(QLatin1StringView key);
    Ref addKey(const QString &key);
    Ref addUid(quint64 uid);
    Ref addArray(std::span<const Ref> elements);
    // An array of UID objects, one per uid taken from every stride-th entry.
    Ref addUidArray(const quint64 *uids, qsizetype count, qsizetype stride = 1);
    Ref addDictionary(std::span<const Ref> keys, std::span<const Ref> values);

    qsizetype objectCount() const { return qsizetype(m_offsets.size()); }

    // The whole list; with a sink, the rest goes to the sink and the result is empty.
    QByteArray finish(Ref top);
    // The sink refused some bytes, or the list outgrew its limit.
    bool failed() const { return m_failed; }

    // A list that would grow past this many bytes is abandoned as soon as it
    // does: nothing more reaches the sink or memory, and failed() says so.
    void setLimit(qsizetype bytes) { m_limit = bytes; }
    bool exceededLimit() const { return m_exceededLimit; }

private:
    static constexpr qsizetype chunkSize = qsizetype(1) << 20;

    Ref newObject();
    qsizetype position() const { return m_flushed + m_used; }
    // Room for n more bytes, left uninitialised for the caller to fill.
    char *grow(qsizetype n)
    {
        if (m_used + n > m_buffer.size())
            makeRoom(n);
        char *at = m_data + m_used;
        m_used += n;
        return at;
    }
    // Makes sure the next n bytes fit without a flush in between.
    void makeRoom(qsizetype n);
    // False, and the list abandoned, when n more bytes would pass the limit.
    bool fits(qsizetype n)
    {
        if (m_limit <= 0 || position() + n <= m_limit)
            return true;
        exceed();
        return false;
    }
    void exceed();
    void flush();
    void writeMarker(quint8 high, quint64 length);
    void writeRefs(const Ref *refs, qsizetype n);
    void writeBigEndian(quint64 v, int size);

    Sink m_sink;
    bool m_failed = false;
    qsizetype m_limit = 0; // none
    bool m_exceededLimit = false;
    // The buffer's size is its capacity; m_used bytes of it are written. Without
    // a sink it grows geometrically and becomes the result as it is.
    QByteArray m_buffer;
    char *m_data = nullptr;
    qsizetype m_used = 0;
    qsizetype m_flushed = 0; // bytes already given to the sink
    std::vector<quint64> m_offsets; // per object; containers get theirs in finish()
    std::vector<Ref> m_scratch; // UID references of the array being written
    QHash<QString, Ref> m_keys;
    static constexpr Ref noObject = 0xFFFFFFFFu;
    std::vector<Ref> m_uids; // the UID object of each uid value, or noObject
};

} // namespace vellumo
