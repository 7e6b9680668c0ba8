#include "KeyedArchiver.h"

#include "AtomicFile.h"
#include "BinaryPropertyListWriter.h"
#include "IndexSet.h"
#include "Picture.h"
#include "ReferenceDate.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace vellumo {

using Ref = BinaryPropertyListWriter::Ref;

struct KeyedArchiver::Private {
    BinaryPropertyListWriter w;
    // The plist object behind each UID; UID 0 is "$null".
    std::vector<Ref> objects;
    QHash<const void *, quint64> shared;
    // Texts are written once each: short ones found by value, and any by the
    // address of their string data, which spares hashing every body on every save.
    QHash<QString, quint64> texts;
    // Holding the string keeps its data alive, so an address is never reused
    // for another text while the archive is written.
    QHash<const void *, std::pair<QString, quint64>> textData;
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

    Ref kClass, kKeys, kObjects, kTime, kName, kPng, kRangeCount, kLocation, kLength, kRangeData;
    quint64 dateClass = 0, arrayClass = 0, dictionaryClass = 0, imageClass = 0;

    Private()
    {
        objects.reserve(4096);
        scratch.reserve(1024);
        objects.push_back(w.addString(u"$null"));
        kClass = w.addKey(QLatin1StringView("$class"));
        kKeys = w.addKey(QLatin1StringView("NS.keys"));
        kObjects = w.addKey(QLatin1StringView("NS.objects"));
        kTime = w.addKey(QLatin1StringView("NS.time"));
        kName = w.addKey(QLatin1StringView("NSName"));
        kPng = w.addKey(QLatin1StringView("NSPNGData"));
        kRangeCount = w.addKey(QLatin1StringView("NSRangeCount"));
        kLocation = w.addKey(QLatin1StringView("NSLocation"));
        kLength = w.addKey(QLatin1StringView("NSLength"));
        kRangeData = w.addKey(QLatin1StringView("NSRangeData"));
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
        k[n] = kClass;
        v[n] = w.addUid(cls);
        return w.addDictionary(std::span<const Ref>(k, n + 1), std::span<const Ref>(v, n + 1));
    }

    quint64 encodeText(const QString &text)
    {
        // The same string data (a key every record shares, a body and its copy in
        // "bodystring") is found by address; other short texts by value.
        // Only strings that own their data (a capacity) are found by address:
        // raw, unowned data could change under us.
        const bool owned = text.capacity() > 0;
        const void *identity = text.constData();
        if (owned) {
            if (auto it = textData.constFind(identity); it != textData.constEnd() && it->first.size() == text.size())
                return it->second;
        }
        quint64 uid;
        if (text.size() <= 64) {
            auto it = texts.constFind(text);
            if (it != texts.constEnd()) {
                uid = it.value();
            } else {
                uid = newUid(w.addString(text));
                texts.insert(text, uid);
            }
        } else {
            uid = newUid(w.addString(text));
        }
        if (owned)
            textData.insert(identity, {text, uid});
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
        case Value::Type::Text:
            return encodeText(value.text());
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
            objects[uid] = objectDictionary({kTime}, {time}, knownClass(dateClass, "NSDate", {}));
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
        if (auto it = shared.constFind(identity); it != shared.constEnd())
            return it.value();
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
                return objectDictionary({kName}, {w.addUid(encodeText(picture->name()))}, cls);
            return objectDictionary({kPng}, {w.addData(picture->png())}, cls);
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
            return objectDictionary({kObjects}, {list}, knownClass(arrayClass, "NSMutableArray", {"NSArray"}));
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
            return objectDictionary({kKeys, kObjects}, {keyList, valueList},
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

KeyedArchiver::KeyedArchiver() : d(std::make_unique<Private>()) {}
KeyedArchiver::~KeyedArchiver() = default;

Ref KeyedArchiver::Private::encodeObject(const ObjectRef &object)
{
    if (auto set = std::dynamic_pointer_cast<IndexSet>(object)) {
        // One range as NSLocation/NSLength; several as NSRangeData, a run of
        // (location, length) pairs each written as a little-endian base-128 number.
        const auto ranges = set->ranges();
        const quint64 cls = classUid(set->className(), {});
        const Ref count = w.addInteger(ranges.size());
        if (ranges.size() == 1)
            return objectDictionary({kRangeCount, kLocation, kLength},
                                    {count, w.addInteger(ranges.first().first), w.addInteger(ranges.first().second)},
                                    cls);
        if (ranges.isEmpty())
            return objectDictionary({kRangeCount}, {count}, cls);
        QByteArray packed;
        for (const auto &[location, length] : ranges) {
            appendVarint(packed, quint64(location));
            appendVarint(packed, quint64(length));
        }
        return objectDictionary({kRangeCount, kRangeData}, {count, w.addData(packed)}, cls);
    }
    auto archivable = std::dynamic_pointer_cast<Archivable>(object);
    if (!archivable) {
        fail(QStringLiteral("%1 cannot be archived").arg(object->className()));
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
    frame.keys.push_back(kClass);
    frame.values.push_back(w.addUid(classUid(archivable->className(), {})));
    return w.addDictionary(frame.keys, frame.values);
}

void KeyedArchiver::encode(const QString &key, const Value &value)
{
    if (d->frameDepth == 0)
        return;
    const quint64 uid = d->encode(value);
    // encode() may have grown the frame list for nested records; look it up again.
    Private::Frame &frame = d->frames[d->frameDepth - 1];
    frame.keys.push_back(d->w.addKey(key));
    frame.values.push_back(d->w.addUid(uid));
}

QByteArray KeyedArchiver::archivedData(const Value &root, QString *error)
{
    KeyedArchiver archiver;
    Private &d = *archiver.d;
    d.owner = &archiver;
    const quint64 rootUid = d.encode(root);
    if (!d.error.isEmpty()) {
        if (error)
            *error = d.error;
        return {};
    }
    BinaryPropertyListWriter &w = d.w;
    const Ref topKeys[] = {w.addKey(QLatin1StringView("root"))};
    const Ref topValues[] = {w.addUid(rootUid)};
    const Ref top = w.addDictionary(topKeys, topValues);
    const Ref objects = w.addArray(d.objects);
    const Ref keys[] = {w.addKey(QLatin1StringView("$version")), w.addKey(QLatin1StringView("$archiver")),
                        w.addKey(QLatin1StringView("$top")), w.addKey(QLatin1StringView("$objects"))};
    const Ref values[] = {w.addInteger(100000), w.addString(u"NSKeyedArchiver"), top, objects};
    if (error)
        error->clear();
    return w.finish(w.addDictionary(keys, values));
}

bool KeyedArchiver::archiveRootObject(const Value &root, const QString &path, QString *error)
{
    const QByteArray bytes = archivedData(root, error);
    if (bytes.isEmpty())
        return false;
    return AtomicFile::write(path, bytes, error);
}

} // namespace vellumo
