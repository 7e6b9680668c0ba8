#include "KeyedArchiver.h"

#include "AtomicFile.h"
#include "BinaryPropertyListWriter.h"
#include "IndexSet.h"
#include "Picture.h"
#include "ReferenceDate.h"

#include <QHash>

#include <vector>

namespace vellumo {

using Ref = BinaryPropertyListWriter::Ref;

struct KeyedArchiver::Private {
    BinaryPropertyListWriter w;
    // The plist object behind each UID; UID 0 is "$null".
    std::vector<Ref> objects;
    QHash<const void *, quint64> shared;
    QHash<QString, quint64> texts;
    QHash<QString, quint64> classes;
    struct Frame {
        std::vector<Ref> keys;
        std::vector<Ref> values;
    };
    std::vector<Frame> frames;
    int depth = 0;
    QString error;
    KeyedArchiver *owner = nullptr;

    Ref kClass, kKeys, kObjects, kTime, kName, kPng, kRangeCount, kLocation, kLength, kRangeData;

    Private()
    {
        objects.reserve(1024);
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

    // A dictionary object of the archive: the given fields and its "$class".
    Ref objectDictionary(std::vector<Ref> keys, std::vector<Ref> values, quint64 cls)
    {
        keys.push_back(kClass);
        values.push_back(w.addUid(cls));
        return w.addDictionary(keys, values);
    }

    Ref uidArray(const std::vector<quint64> &uids)
    {
        std::vector<Ref> refs;
        refs.reserve(uids.size());
        for (quint64 u : uids)
            refs.push_back(w.addUid(u));
        return w.addArray(refs);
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
            const QString text = value.text();
            auto it = texts.constFind(text);
            if (it != texts.constEnd())
                return it.value();
            const quint64 uid = newUid(w.addString(text));
            texts.insert(text, uid);
            return uid;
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
            objects[uid] = objectDictionary({kTime}, {time}, classUid(QStringLiteral("NSDate"), {}));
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
            const quint64 cls = classUid(QStringLiteral("NSImage"), {});
            if (picture->isNamed())
                return objectDictionary({kName}, {w.addUid(encode(Value(picture->name())))}, cls);
            return objectDictionary({kPng}, {w.addData(picture->png())}, cls);
        }
        case Value::Type::Array: {
            const ArrayRef array = value.array();
            std::vector<quint64> uids;
            uids.reserve(size_t(array->size()));
            for (const Value &item : *array)
                uids.push_back(encode(item));
            static const QString name = QStringLiteral("NSMutableArray");
            return objectDictionary({kObjects}, {uidArray(uids)}, classUid(name, {"NSArray"}));
        }
        case Value::Type::Dictionary: {
            const DictionaryRef dict = value.dictionary();
            std::vector<quint64> keys, values;
            keys.reserve(size_t(dict->size()));
            values.reserve(size_t(dict->size()));
            for (const QString &key : dict->keys()) {
                keys.push_back(encode(Value(key)));
                values.push_back(encode(dict->value(key)));
            }
            static const QString name = QStringLiteral("NSMutableDictionary");
            return objectDictionary({kKeys, kObjects}, {uidArray(keys), uidArray(values)},
                                    classUid(name, {"NSDictionary"}));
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
        std::vector<Ref> keys{kRangeCount}, values{w.addInteger(ranges.size())};
        if (ranges.size() == 1) {
            keys.insert(keys.end(), {kLocation, kLength});
            values.insert(values.end(), {w.addInteger(ranges.first().first), w.addInteger(ranges.first().second)});
        } else if (ranges.size() > 1) {
            QByteArray packed;
            for (const auto &[location, length] : ranges) {
                appendVarint(packed, quint64(location));
                appendVarint(packed, quint64(length));
            }
            keys.push_back(kRangeData);
            values.push_back(w.addData(packed));
        }
        return objectDictionary(std::move(keys), std::move(values), classUid(set->className(), {}));
    }
    auto archivable = std::dynamic_pointer_cast<Archivable>(object);
    if (!archivable) {
        fail(QStringLiteral("%1 cannot be archived").arg(object->className()));
        return 0;
    }
    // The record's encode() calls land in this frame; nested records push their own.
    frames.emplace_back();
    archivable->encodeWithCoder(*owner);
    Frame frame = std::move(frames.back());
    frames.pop_back();
    return objectDictionary(std::move(frame.keys), std::move(frame.values), classUid(archivable->className(), {}));
}

void KeyedArchiver::encode(const QString &key, const Value &value)
{
    if (d->frames.empty())
        return;
    const quint64 uid = d->encode(value);
    auto &frame = d->frames.back();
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
