#include "KeyedArchiver.h"

#include "AtomicFile.h"
#include "BinaryPropertyListWriter.h"
#include "IndexSet.h"
#include "Picture.h"
#include "ReferenceDate.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellumo {

using Ref = BinaryPropertyListWriter::Ref;

namespace {

// Addresses to UIDs, for the objects already written: one flat table with
// linear probing, since a large library asks it tens of thousands of times.
// A text's entry also keeps the length it was found by, since a string's
// address is its identity only together with its length. Object references in
// the list are 32 bits wide, so UIDs and the lengths of texts that fit an
// archive fit them too.
class AddressMap {
public:
    struct Entry {
        quint32 uid = 0; // 0: not there
        quint32 length = 0;
    };
    Entry find(const void *key) const
    {
        if (m_slots.empty())
            return {};
        for (size_t i = slot(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return m_slots[i].entry;
            if (!m_slots[i].key)
                return {};
        }
    }
    void insert(const void *key, quint64 uid, qsizetype length = 0)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        size_t i = slot(key);
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        m_count += m_slots[i].key ? 0 : 1;
        m_slots[i] = {key, {quint32(uid), quint32(length)}};
    }

private:
    struct Slot {
        const void *key = nullptr;
        Entry entry;
    };
    size_t slot(const void *key) const { return size_t((quintptr(key) >> 4) * 0x9E3779B97F4A7C15ULL >> 20) & m_mask; }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(1024, old.size() * 2), Slot());
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (const Slot &s : old)
            if (s.key)
                insert(s.key, s.entry.uid, s.entry.length);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

} // namespace

struct KeyedArchiver::Private {
    BinaryPropertyListWriter w;
    // The plist object behind each UID; UID 0 is "$null".
    std::vector<Ref> objects;
    AddressMap shared;
    // Texts are written once each: short ones found by value, long ones by the
    // address of their string data (a clipping's body and its "bodystring" copy
    // share it), which spares hashing every body on every save.
    QHash<QString, quint64> texts;
    AddressMap textData; // by the address of the first character, for owned strings
    quint64 emptyText = 0;
    // The same key texts come round in every record; a small table by address
    // answers them without hashing.
    struct RecentText {
        const void *data = nullptr;
        qsizetype size = -1;
        quint64 uid = 0;
    };
    RecentText recentTexts[256];
    QByteArray lastLatin1[4];
    size_t nextLatin1 = 0;
    // Identity lookups need every object to stay where it is until the archive is
    // done: the root holds its graph, and what records hand to encode() is held
    // here, so no address is freed and reused for something else meanwhile.
    std::vector<Value> keepAlive;
    QHash<QString, quint64> classes;
    // UIDs of the containers being written, innermost last.
    std::vector<quint64> scratch;
    struct Frame {
        std::vector<Ref> keys;
        std::vector<Ref> values;
    };
    std::vector<Frame> frames; // kept between records, for their capacity
    size_t frameDepth = 0;
    int depth = 0;
    QString error;
    KeyedArchiver *owner = nullptr;

    // The layout's keys, each written once and only when an archive needs it.
    static constexpr Ref noKey = 0xFFFFFFFFu;
    Ref keyRefs[10];
    Ref key(int slot, const char *text)
    {
        if (keyRefs[slot] == noKey)
            keyRefs[slot] = w.addKey(QLatin1StringView(text));
        return keyRefs[slot];
    }
    Ref kClass() { return key(0, "$class"); }
    Ref kKeys() { return key(1, "NS.keys"); }
    Ref kObjects() { return key(2, "NS.objects"); }
    Ref kTime() { return key(3, "NS.time"); }
    Ref kName() { return key(4, "NSName"); }
    Ref kPng() { return key(5, "NSPNGData"); }
    Ref kRangeCount() { return key(6, "NSRangeCount"); }
    Ref kLocation() { return key(7, "NSLocation"); }
    Ref kLength() { return key(8, "NSLength"); }
    Ref kRangeData() { return key(9, "NSRangeData"); }
    quint64 dateClass = 0, arrayClass = 0, dictionaryClass = 0, imageClass = 0;

    explicit Private(BinaryPropertyListWriter::Sink sink = {}) : w(std::move(sink))
    {
        objects.reserve(4096);
        texts.reserve(1024);
        scratch.reserve(1024);
        std::fill(std::begin(keyRefs), std::end(keyRefs), noKey);
        w.setLimit(KeyedArchiver::maxBytes);
        objects.push_back(w.addString(u"$null"));
    }

    quint64 newUid(Ref ref = 0)
    {
        objects.push_back(ref);
        return objects.size() - 1;
    }

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }
    QString tooLarge() const
    {
        return w.exceededLimit()
                   ? QStringLiteral("the archive would be larger than the %1 MiB that can be read back")
                         .arg(KeyedArchiver::maxBytes >> 20)
                   : QStringLiteral("the archive could not be written");
    }

    // Written once per class, on first use.
    quint64 classUid(const QString &name, std::initializer_list<const char *> ancestors)
    {
        auto it = classes.constFind(name);
        if (it != classes.constEnd())
            return it.value();
        std::vector<Ref> chain;
        chain.push_back(w.addString(name));
        for (const char *a : ancestors)
            chain.push_back(w.addString(QString::fromLatin1(a)));
        chain.push_back(w.addString(u"NSObject"));
        const Ref keys[] = {w.addKey(QLatin1StringView("$classname")), w.addKey(QLatin1StringView("$classes"))};
        const Ref values[] = {chain.front(), w.addArray(chain)};
        const quint64 uid = newUid(w.addDictionary(keys, values));
        classes.insert(name, uid);
        return uid;
    }
    quint64 knownClass(quint64 &cache, const char *name, std::initializer_list<const char *> ancestors)
    {
        if (!cache)
            cache = classUid(QString::fromLatin1(name), ancestors);
        return cache;
    }

    // An archive object: up to seven fields and its "$class".
    Ref objectDictionary(std::initializer_list<Ref> keys, std::initializer_list<Ref> values, quint64 cls)
    {
        Ref k[8], v[8];
        const size_t n = std::min<size_t>(keys.size(), 7);
        std::copy_n(keys.begin(), n, k);
        std::copy_n(values.begin(), n, v);
        k[n] = kClass();
        v[n] = w.addUid(cls);
        return w.addDictionary(std::span<const Ref>(k, n + 1), std::span<const Ref>(v, n + 1));
    }

    quint64 encodeText(const QString &text)
    {
        if (text.isEmpty()) {
            if (!emptyText)
                emptyText = newUid(w.addString(u""));
            return emptyText;
        }
        // Only strings that own their data (a capacity) are found by address:
        // raw, unowned data could change under us, so it is looked up by value.
        const bool owned = text.capacity() > 0;
        const void *identity = text.constData();
        RecentText &recent = recentTexts[(quintptr(identity) >> 4) & 255];
        if (owned) {
            if (recent.data == identity && recent.size == text.size())
                return recent.uid;
            // A string's address is its identity only together with its length.
            if (const auto found = textData.find(identity); found.uid && found.length == quint64(text.size())) {
                const quint64 uid = found.uid;
                recent = {identity, text.size(), uid};
                return uid;
            }
        }
        // Equal short texts made apart (a kind, a keep mark, a tag) are written
        // once by value. Longer owned texts (titles) are found by address only:
        // they are rarely equal without sharing their data, and hashing each one
        // on every save costs more than the few bytes a duplicate would.
        const bool byValue = text.size() <= (owned ? 16 : 64);
        quint64 uid = 0;
        if (byValue) {
            auto it = texts.constFind(text);
            if (it != texts.constEnd())
                uid = it.value();
        }
        if (!uid) {
            uid = newUid(w.addString(text));
            if (byValue)
                texts.insert(text, uid);
        }
        if (owned) {
            textData.insert(identity, uid, text.size());
            recent = {identity, text.size(), uid};
        }
        return uid;
    }

    // A text held as Latin-1 bytes is written from them, found by their address
    // as a string's data is (a clipping's body and its copy share them).
    quint64 encodeLatin1(const QByteArray &latin1)
    {
        const void *identity = latin1.constData();
        RecentText &recent = recentTexts[(quintptr(identity) >> 4) & 255];
        if (recent.data == identity && recent.size == latin1.size())
            return recent.uid;
        if (const auto found = textData.find(identity); found.uid && found.length == quint64(latin1.size())) {
            const quint64 uid = found.uid;
            recent = {identity, latin1.size(), uid};
            return uid;
        }
        // Two values made from one string each hold their own bytes; a record's
        // body and its copy come one after the other, so the last few texts
        // written are compared by content before one is written again.
        quint64 uid = 0;
        for (const QByteArray &written : lastLatin1)
            if (written.size() == latin1.size() && std::memcmp(written.constData(), latin1.constData(), size_t(latin1.size())) == 0) {
                uid = textData.find(written.constData()).uid;
                break;
            }
        if (!uid) {
            uid = newUid(w.addLatin1String(latin1));
            lastLatin1[nextLatin1++ % std::size(lastLatin1)] = latin1;
        }
        textData.insert(identity, uid, latin1.size());
        recent = {identity, latin1.size(), uid};
        return uid;
    }

    // The UID that stands for the value; the same shared object always gets the same one.
    quint64 encode(const Value &value)
    {
        if (!error.isEmpty())
            return 0;
        switch (value.type()) {
        case Value::Type::None:
            return 0;
        case Value::Type::Text: {
            const QByteArray latin1 = value.latin1Text();
            return latin1.isNull() ? encodeText(value.text()) : encodeLatin1(latin1);
        }
        case Value::Type::Integer:
            return newUid(w.addInteger(value.toInteger()));
        case Value::Type::Real:
            return newUid(w.addReal(value.toReal()));
        case Value::Type::Boolean:
            return newUid(w.addBoolean(value.toBool()));
        case Value::Type::Data:
            return newUid(w.addData(value.data()));
        case Value::Type::Date: {
            if (!value.date().isValid())
                return fail(QStringLiteral("invalid date")), 0;
            if (depth >= KeyedUnarchiver::maxDepth)
                return fail(QStringLiteral("nesting too deep")), 0;
            const quint64 uid = newUid();
            const Ref time = w.addReal(ReferenceDate::secondsFromDate(value.date()));
            objects[uid] = objectDictionary({kTime()}, {time}, knownClass(dateClass, "NSDate", {}));
            return uid;
        }
        default:
            break;
        }
        return encodeShared(value);
    }

    quint64 encodeShared(const Value &value)
    {
        const void *identity = nullptr;
        switch (value.type()) {
        case Value::Type::Picture: identity = value.picture().get(); break;
        case Value::Type::Array: identity = value.array().get(); break;
        case Value::Type::Dictionary: identity = value.dictionary().get(); break;
        case Value::Type::Object: identity = value.object().get(); break;
        default: break;
        }
        if (!identity)
            return 0;
        if (const quint64 uid = shared.find(identity).uid)
            return uid;
        // Every object written as a dictionary counts, as the reader counts them.
        if (depth >= KeyedUnarchiver::maxDepth)
            return fail(QStringLiteral("nesting too deep")), 0;
        ++depth;
        // The UID is taken before the contents, so an object that reaches itself
        // refers to its own entry instead of recursing for ever.
        const quint64 uid = newUid();
        shared.insert(identity, uid);
        objects[uid] = encodeContents(value);
        --depth;
        return uid;
    }

    Ref encodeContents(const Value &value)
    {
        switch (value.type()) {
        case Value::Type::Picture: {
            const PictureRef picture = value.picture();
            const quint64 cls = knownClass(imageClass, "NSImage", {});
            if (picture->isNamed())
                return objectDictionary({kName()}, {w.addUid(encodeText(picture->name()))}, cls);
            return objectDictionary({kPng()}, {w.addData(picture->png())}, cls);
        }
        case Value::Type::Array: {
            const ArrayRef array = value.array();
            const size_t base = scratch.size();
            for (const Value &item : *array) {
                const quint64 uid = encode(item);
                scratch.push_back(uid);
            }
            const Ref list = w.addUidArray(scratch.data() + base, qsizetype(scratch.size() - base));
            scratch.resize(base);
            return objectDictionary({kObjects()}, {list}, knownClass(arrayClass, "NSMutableArray", {"NSArray"}));
        }
        case Value::Type::Dictionary: {
            const DictionaryRef dict = value.dictionary();
            const size_t base = scratch.size();
            const QStringList &keys = dict->keys();
            const QList<Value> &values = dict->values();
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const quint64 k = encodeText(keys.at(i));
                const quint64 v = encode(values.at(i));
                scratch.push_back(k);
                scratch.push_back(v);
            }
            const qsizetype n = qsizetype(scratch.size() - base) / 2;
            const Ref keyList = w.addUidArray(scratch.data() + base, n, 2);
            const Ref valueList = w.addUidArray(scratch.data() + base + 1, n, 2);
            scratch.resize(base);
            return objectDictionary({kKeys(), kObjects()}, {keyList, valueList},
                                    knownClass(dictionaryClass, "NSMutableDictionary", {"NSDictionary"}));
        }
        case Value::Type::Object:
            return encodeObject(value.object());
        default:
            return 0;
        }
    }

    Ref encodeObject(const ObjectRef &object);
};

namespace {

void appendVarint(QByteArray &out, quint64 v)
{
    do {
        char byte = char(v & 0x7F);
        v >>= 7;
        if (v)
            byte = char(byte | 0x80);
        out.append(byte);
    } while (v);
}

} // namespace

KeyedArchiver::~KeyedArchiver() = default;

Ref KeyedArchiver::Private::encodeObject(const ObjectRef &object)
{
    auto *archivable = dynamic_cast<const Archivable *>(object.get());
    if (!archivable) {
        const auto *set = dynamic_cast<const IndexSet *>(object.get());
        if (!set) {
            fail(QStringLiteral("%1 cannot be archived").arg(object->className()));
            return 0;
        }
        // One range as NSLocation/NSLength; several as NSRangeData, a run of
        // (location, length) pairs each written as a little-endian base-128 number.
        const auto ranges = set->ranges();
        const quint64 cls = classUid(set->className(), {});
        const Ref count = w.addInteger(ranges.size());
        if (ranges.size() == 1)
            return objectDictionary({kRangeCount(), kLocation(), kLength()},
                                    {count, w.addInteger(ranges.first().first), w.addInteger(ranges.first().second)},
                                    cls);
        if (ranges.isEmpty())
            return objectDictionary({kRangeCount()}, {count}, cls);
        QByteArray packed;
        for (const auto &[location, length] : ranges) {
            appendVarint(packed, quint64(location));
            appendVarint(packed, quint64(length));
        }
        return objectDictionary({kRangeCount(), kRangeData()}, {count, w.addData(packed)}, cls);
    }
    // Past the limit already: the rest would only be counted.
    if (w.failed()) {
        fail(tooLarge());
        return 0;
    }
    // The record's encode() calls land in this frame; nested records use the next.
    if (frames.size() <= frameDepth)
        frames.emplace_back();
    const size_t mine = frameDepth++;
    frames[mine].keys.clear();
    frames[mine].values.clear();
    archivable->encodeWithCoder(*owner);
    --frameDepth;
    Frame &frame = frames[mine];
    frame.keys.push_back(kClass());
    frame.values.push_back(w.addUid(classUid(archivable->className(), {})));
    return w.addDictionary(frame.keys, frame.values);
}

void KeyedArchiver::encode(const QString &key, const Value &value)
{
    if (d->frameDepth == 0)
        return;
    if (value.type() >= Value::Type::Text)
        d->keepAlive.push_back(value);
    const quint64 uid = d->encode(value);
    // encode() may have grown the frame list for nested records; look it up again.
    Private::Frame &frame = d->frames[d->frameDepth - 1];
    frame.keys.push_back(d->w.addKey(key));
    frame.values.push_back(d->w.addUid(uid));
}

namespace {

// The top of the archive around the root object's UID.
QByteArray finishArchive(BinaryPropertyListWriter &w, const std::vector<Ref> &objects, quint64 rootUid)
{
    const Ref topKeys[] = {w.addKey(QLatin1StringView("root"))};
    const Ref topValues[] = {w.addUid(rootUid)};
    const Ref top = w.addDictionary(topKeys, topValues);
    const Ref table = w.addArray(objects);
    const Ref keys[] = {w.addKey(QLatin1StringView("$version")), w.addKey(QLatin1StringView("$archiver")),
                        w.addKey(QLatin1StringView("$top")), w.addKey(QLatin1StringView("$objects"))};
    const Ref values[] = {w.addInteger(100000), w.addString(u"NSKeyedArchiver"), top, table};
    return w.finish(w.addDictionary(keys, values));
}

} // namespace

KeyedArchiver::KeyedArchiver(BinaryPropertyListWriter::Sink sink) : d(std::make_unique<Private>(std::move(sink))) {}

QByteArray KeyedArchiver::run(const Value &root, QString *error)
{
    d->owner = this;
    const quint64 rootUid = d->encode(root);
    if (d->error.isEmpty() && d->w.failed())
        d->fail(d->tooLarge());
    if (error)
        *error = d->error;
    if (!d->error.isEmpty())
        return {};
    QByteArray bytes = finishArchive(d->w, d->objects, rootUid);
    if (d->w.failed()) {
        if (error)
            *error = d->tooLarge();
        return {};
    }
    return bytes;
}

QByteArray KeyedArchiver::archivedData(const Value &root, QString *error)
{
    KeyedArchiver archiver;
    return archiver.run(root, error);
}

bool KeyedArchiver::archiveToDevice(const Value &root, QIODevice *device, QString *error)
{
    KeyedArchiver archiver([device](const char *data, qsizetype size) { return device->write(data, size) == size; });
    QString message;
    archiver.run(root, &message);
    if (error)
        *error = message;
    return message.isEmpty();
}

bool KeyedArchiver::archiveRootObject(const Value &root, const QString &path, QString *error)
{
    return AtomicFile::writeStreamed(
        path,
        [&](const AtomicFile::Pieces &write) {
            KeyedArchiver archiver([&write](const char *data, qsizetype size) { return write(data, size); });
            QString message;
            archiver.run(root, &message);
            if (!message.isEmpty() && error)
                *error = message;
            return message.isEmpty();
        },
        error);
}

} // namespace vellumo
