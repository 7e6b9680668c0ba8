/*
 * Turns a binary keyed archive back into a graph of Values. unarchive checks the outer layout,
 * sizes the per-UID tables and hands the root UID to decodeUid, which recurses through
 * decodeObject; that picks a branch by class and comes back to decodeUid for elements, or through
 * field for named values. Record factories re-enter through decode, decodeCopy and contains, which
 * look at the innermost dictionary in scopes. A read has one sticky error: the first failure is
 * kept, decodeUid yields none from then on, and unarchive returns the message instead of a value.
 * Record classes must be registered before a read that meets them.
 */
#include "KeyedArchiver.h"

#include "BinaryPropertyListReader.h"
#include "IndexSet.h"
#include "Picture.h"
#include "ReferenceDate.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <vector>

#include <sys/mman.h>

namespace vellumo {

namespace {

using PlistObject = BinaryPropertyListReader::Object;
using Kind = BinaryPropertyListReader::Kind;

// Drags and files name rows by the thousand; anything far beyond is not ours.
constexpr qint64 maxIndexSetMembers = qint64(1) << 20;
constexpr qsizetype maxArchiveBytes = KeyedArchiver::maxBytes;

// Keys of the archive layout.
const QString keyArchiver = QStringLiteral("$archiver");
// These keys share static literal data, so their capacity() is 0 and intern can find them by
// address instead of hashing.
const QString keyClass = QStringLiteral("$class");
const QString keyClassName = QStringLiteral("$classname");
const QString keyObjectTable = QStringLiteral("$objects");
const QString keyTop = QStringLiteral("$top");
const QString keyData = QStringLiteral("NS.data");
const QString keyKeys = QStringLiteral("NS.keys");
const QString keyObjects = QStringLiteral("NS.objects");
const QString keyString = QStringLiteral("NS.string");
const QString keyTime = QStringLiteral("NS.time");
const QString keyLength = QStringLiteral("NSLength");
const QString keyLocation = QStringLiteral("NSLocation");
const QString keyName = QStringLiteral("NSName");
const QString keyPng = QStringLiteral("NSPNGData");
// The range count decides where an index set's ranges are: 1 reads NSLocation and NSLength, more
// than 1 reads the packed NSRangeData.
const QString keyRangeCount = QStringLiteral("NSRangeCount");
const QString keyRangeData = QStringLiteral("NSRangeData");
const QString keyRoot = QStringLiteral("root");

// Mutable and immutable classes share a kind. Registered stands for every class that is found in
// registry() rather than in the fixed table.
enum class ClassKind { Dictionary, Array, String, Number, Date, Data, IndexSet, Image, Registered };

struct ClassEntry {
    ClassKind kind;
    QString name;
    // Left empty for the foundation classes; decodeObject calls it only for Registered.
    KeyedUnarchiver::Factory factory;
};

// A function-local static is built on first use, so a class can register from a static initialiser
// in another source file whatever the initialisation order. Nothing locks the table, hence
// registration has to be over before reads begin.
QHash<QString, KeyedUnarchiver::Factory> &registry()
{
    static QHash<QString, KeyedUnarchiver::Factory> classes;
    return classes;
}

// On false, *kind is left untouched and the caller must set it.
bool foundationClass(const QString &name, ClassKind *kind)
{
    static const QHash<QString, ClassKind> known{
        {QStringLiteral("NSDictionary"), ClassKind::Dictionary},
        {QStringLiteral("NSMutableDictionary"), ClassKind::Dictionary},
        {QStringLiteral("NSArray"), ClassKind::Array},
        {QStringLiteral("NSMutableArray"), ClassKind::Array},
        {QStringLiteral("NSString"), ClassKind::String},
        {QStringLiteral("NSMutableString"), ClassKind::String},
        {QStringLiteral("NSNumber"), ClassKind::Number},
        {QStringLiteral("NSDate"), ClassKind::Date},
        {QStringLiteral("NSData"), ClassKind::Data},
        {QStringLiteral("NSMutableData"), ClassKind::Data},
        {QStringLiteral("NSIndexSet"), ClassKind::IndexSet},
        {QStringLiteral("NSMutableIndexSet"), ClassKind::IndexSet},
        {QStringLiteral("NSImage"), ClassKind::Image},
    };
    auto it = known.constFind(name);
    if (it == known.constEnd())
        return false;
    *kind = it.value();
    return true;
}

} // namespace

// The state of a single read. Tables indexed by UID have one slot per $objects entry, while keyIds
// has one per plist object, which is a different numbering.
struct KeyedUnarchiver::Private {
    BinaryPropertyListReader r;
    PlistObject objects; // the $objects array
    // Per UID: 0 not yet read, inProgress while being read, else 1 + index into values.
    static constexpr quint32 inProgress = 0xFFFFFFFFu;
    // The offset of 1 keeps 0 free for "not read": the value at values[0] is recorded as state 1.
    std::vector<quint32> uidState;
    std::vector<bool> taken; // handed over by fieldCopy; see there
    std::vector<Value> values;
    // Class descriptions met so far, and per UID 1 + its entry there (0: none yet).
    std::vector<ClassEntry> classes;
    std::vector<quint32> classOfUid;
    std::vector<PlistObject> scopes; // the record dictionaries being decoded, innermost last
    std::vector<quint64> scratch;    // UIDs of the containers being decoded, innermost last
    int depth = 0;
    QString error;
    const KeyedUnarchiver *owner = nullptr;

    // Keeps only the first message, so the cause is not overwritten by the failures it sets off in
    // the callers. It returns false so that it can end a condition or stand before a comma, as in
    // "return fail(...), Value()".
    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }
    bool fail(const char *message) { return fail(QString::fromLatin1(message)); }

    // The reader may have written its own message into error; fail then leaves that one in place
    // and merely guarantees that some message is set.
    bool objectAt(quint64 index, PlistObject *out) { return r.object(index, out, &error) || fail("bad object"); }

    // Keys repeat in every object of a kind, so each key object is read once and
    // then compared by a small number: per plist object 0 = not yet read,
    // -1 = not text, otherwise 1 + its entry in the interned key texts.
    std::vector<qint32> keyIds;
    QHash<QString, qint32> interned;

    // Keys are mostly the same few string objects (literals of this file and of
    // the record classes), so a small cache by address spares hashing them.
    struct RecentKey {
        // The size of -1 matches no string, so an unused slot is never taken for a hit.
        const QChar *data = nullptr;
        qsizetype size = -1;
        qint32 id = 0;
    };
    // Large enough that the few dozen literals rarely share a slot, so they are
    // resolved by address without hashing.
    RecentKey recentKeys[256];

    // Gives equal texts equal numbers, so that find can compare keys as integers.
    qint32 intern(const QString &key)
    {
        const quintptr address = quintptr(key.constData());
        // Mixes two parts of the address into one of 256 slots. Address 0x1040 gives 0x208 ^ 0x2 =
        // 0x20A, and the low eight bits pick slot 10. A collision only costs a hash lookup,
        // because pointer and size are compared before the id is used.
        RecentKey &slot = recentKeys[((address >> 3) ^ (address >> 11)) & 255];
        // The capacity test keeps out heap strings, whose address can later hold another text.
        if (slot.data == key.constData() && slot.size == key.size() && key.capacity() == 0)
            return slot.id;
        const qint32 id = internSlow(key);
        if (key.capacity() == 0) // literals: their text never changes or goes away
            slot = {key.constData(), key.size(), id};
        return id;
    }

    qint32 internSlow(const QString &key)
    {
        auto it = interned.constFind(key);
        if (it != interned.constEnd())
            return it.value();
        // Numbers start at 1, since 0 means "not yet read" in keyIds.
        const qint32 id = qint32(interned.size()) + 1;
        interned.insert(key, id);
        return id;
    }

    // Returns 0 only when the key object cannot be read. A key that is not text gets -1, which
    // equals no interned id, so find passes over it instead of failing.
    qint32 keyIdOf(quint64 index)
    {
        qint32 &id = keyIds[size_t(index)];
        if (id == 0) {
            PlistObject k;
            if (!r.object(index, &k, &error))
                return 0;
            id = k.isString() ? intern(r.string(k)) : -1;
        }
        return id;
    }

    // The plist object index of a key's value in an archive dictionary, or false when absent.
    bool find(const PlistObject &dict, const QString &key, quint64 *valueIndex)
    {
        // A dictionary's references hold its count keys first and then its count values. With 3
        // pairs, the key at reference 1 has its value at reference 3 + 1 = 4. The first matching
        // key wins if one is repeated.
        const qint32 wanted = intern(key);
        for (quint64 i = 0; i < dict.count; ++i) {
            quint64 keyIndex = 0;
            if (!r.reference(dict, i, &keyIndex, &error))
                return fail("bad dictionary");
            const qint32 id = keyIdOf(keyIndex);
            if (id == 0)
                return fail("bad dictionary");
            if (id == wanted)
                return r.reference(dict, dict.count + i, valueIndex, &error) || fail("bad dictionary");
        }
        // Absence sets no error, whereas a damaged dictionary does. Callers that treat a missing
        // key as normal have to look at error to tell the two apart.
        return false;
    }

    // A field of an archive object: an inline scalar, or a UID to follow.
    Value field(const PlistObject &dict, const QString &key, bool *present = nullptr)
    {
        quint64 index = 0;
        // *present tells that the key exists, not that it holds something: a key that refers to
        // "$null" sets it to true and still yields none.
        const bool found = find(dict, key, &index);
        if (present)
            *present = found;
        if (!found || !error.isEmpty())
            return {};
        PlistObject o;
        if (!objectAt(index, &o))
            return {};
        if (o.kind == Kind::Uid)
            return decodeUid(o.uid);
        // Within this layout a nested container is reached through a UID, so one stored inline
        // ends the read.
        if (o.kind == Kind::Array || o.kind == Kind::Dictionary) {
            fail("container where a value was expected");
            return {};
        }
        return scalar(o);
    }

    Value scalar(const PlistObject &o)
    {
        switch (o.kind) {
        case Kind::Null:
            return {};
        case Kind::Boolean:
            return Value(o.boolean);
        case Kind::Integer:
            return Value(o.integer);
        case Kind::Real:
            return Value(o.real);
        case Kind::Date: {
            const QDateTime date = ReferenceDate::dateFromSeconds(o.real);
            // The invalid date is still returned below; the error set here is what makes the read
            // fail.
            if (!date.isValid())
                fail("date out of range");
            return Value(date);
        }
        case Kind::Data:
            return Value(r.data(o));
        case Kind::AsciiString:
        case Kind::Utf16String:
            return r.textValue(o);
        // Reached by UIDs and containers, among others; callers that expect those kinds deal with
        // them beforehand.
        default:
            fail("unexpected object");
            return {};
        }
    }

    // The entry stays valid only until the next class is met; callers copy what
    // they need before decoding anything else.
    const ClassEntry *classOf(const PlistObject &dict)
    {
        quint64 index = 0;
        if (!find(dict, keyClass, &index))
            return fail("object without a class"), nullptr;
        PlistObject ref;
        if (!objectAt(index, &ref))
            return nullptr;
        if (ref.kind != Kind::Uid)
            return fail("class reference is not a UID"), nullptr;
        // Objects of one class normally refer to the same description, so its name is read and
        // looked up once per class UID. The range test must come first because the UID comes
        // straight from the archive.
        if (ref.uid < objects.count && classOfUid[size_t(ref.uid)] != 0)
            return &classes[classOfUid[size_t(ref.uid)] - 1];
        quint64 descIndex = 0;
        PlistObject desc, nameObject;
        if (ref.uid >= objects.count)
            return fail("UID out of range"), nullptr;
        if (!r.reference(objects, ref.uid, &descIndex, &error) || !objectAt(descIndex, &desc))
            return fail("bad class reference"), nullptr;
        quint64 nameIndex = 0;
        if (desc.kind != Kind::Dictionary || !find(desc, keyClassName, &nameIndex) || !objectAt(nameIndex, &nameObject)
            || !nameObject.isString())
            return fail("bad class description"), nullptr;
        ClassEntry entry;
        entry.name = r.string(nameObject);
        // The foundation table is asked first, so a record class registered under one of its names
        // would not be reached.
        if (!foundationClass(entry.name, &entry.kind)) {
            auto it = registry().constFind(entry.name);
            if (it == registry().constEnd())
                return fail(QStringLiteral("unknown class %1").arg(entry.name)), nullptr;
            entry.kind = ClassKind::Registered;
            entry.factory = it.value();
        }
        classes.push_back(std::move(entry));
        // The entry was just appended, so the new size is its index plus 1, as classOfUid expects.
        classOfUid[size_t(ref.uid)] = quint32(classes.size());
        return &classes.back();
    }

    // NS.keys / NS.objects: an inline array of UIDs, appended to the scratch stack.
    bool uidList(const PlistObject &dict, const QString &key, qsizetype *count)
    {
        quint64 index = 0;
        PlistObject array;
        *count = 0;
        // A missing list counts as an empty one and returns true with a count of 0; only an error
        // makes it false.
        if (!find(dict, key, &index))
            return error.isEmpty();
        if (!objectAt(index, &array) || array.kind != Kind::Array)
            return fail("element list is not an array");
        for (quint64 i = 0; i < array.count; ++i) {
            quint64 elementIndex = 0, uid = 0;
            if (!r.reference(array, i, &elementIndex, &error))
                return fail("bad element list");
            // Checks every element while collecting, so the decoding loops can rely on scratch
            // holding plain UIDs.
            if (!r.uidAt(elementIndex, &uid))
                return fail("element is not a UID");
            scratch.push_back(uid);
        }
        *count = qsizetype(array.count);
        return true;
    }

    // Every reference between archived objects comes through here, so cycles, depth and sharing
    // are dealt with in this one place. UID 0 is "$null" and gives none. After an error it gives
    // none at once, which lets the recursion unwind without reading further.
    Value decodeUid(quint64 uid)
    {
        if (!error.isEmpty() || uid == 0)
            return {};
        if (uid >= objects.count)
            return fail("UID out of range"), Value();
        // uidState keeps its size during a read, so this reference survives the recursion below.
        quint32 &state = uidState[size_t(uid)];
        if (state == inProgress)
            return fail("an object contains itself"), Value();
        if (state != 0) {
            if (taken[size_t(uid)]) {
                // Its first reader took it as a copy of its own; everybody after
                // shares a copy as it was read.
                taken[size_t(uid)] = false;
                values[state - 1] = values[state - 1].deepCopy();
            }
            return values[state - 1];
        }

        quint64 index = 0;
        PlistObject o;
        if (!r.reference(objects, uid, &index, &error) || !objectAt(index, &o))
            return fail("bad object"), Value();
        Value v;
        if (o.kind == Kind::Dictionary) {
            // Only objects nest; the limit keeps the recursion off the end of the stack.
            if (depth >= maxDepth)
                return fail("nesting too deep"), Value();
            // Marked before decoding, so that a path leading back to this UID meets the mark
            // instead of recursing. Depth counts the dictionaries being decoded: the root enters
            // at 0, the 256th nested one at 255, and the 257th is refused.
            uidState[size_t(uid)] = inProgress;
            ++depth;
            v = decodeObject(o);
            --depth;
        } else if (o.kind == Kind::Uid || o.kind == Kind::Array) {
            return fail("bad object"), Value();
        } else {
            v = scalar(o);
        }
        // Leaves before storing, so a half-decoded value never gets into values.
        if (!error.isEmpty())
            return {};
        // Shared kinds must come back as the same object; texts (keys) and data
        // are kept so that a thousand references to one big value cost nothing.
        // Numbers and dates are simply read again if reached again.
        switch (v.type()) {
        case Value::Type::Text:
        case Value::Type::Data:
        case Value::Type::Picture:
        case Value::Type::Array:
        case Value::Type::Dictionary:
        case Value::Type::Object:
            values.push_back(std::move(v));
            uidState[size_t(uid)] = quint32(values.size());
            return values.back();
        default:
            // A date object was marked inProgress above. Without this reset, a second reference to
            // it would be reported as an object containing itself.
            uidState[size_t(uid)] = 0;
            return v;
        }
    }

    // A field as a copy nobody else holds. A dictionary of plain values is
    // handed over as read, marked so that a later reader gets a copy instead:
    // the same outcome as copying it now, without the copy in the usual case.
    Value fieldCopy(const PlistObject &dict, const QString &key)
    {
        quint64 index = 0;
        PlistObject o;
        if (!find(dict, key, &index) || !error.isEmpty() || !objectAt(index, &o))
            return {};
        // An inline value has no UID and so no entry in taken; it goes through field, which also
        // refuses inline containers.
        if (o.kind != Kind::Uid)
            return field(dict, key).deepCopy();
        // Must be worked out before decodeUid changes the state. The range test is needed here
        // because decodeUid has not yet checked the UID.
        const bool firstReach = o.uid < objects.count && uidState[size_t(o.uid)] == 0;
        const Value v = decodeUid(o.uid);
        const DictionaryRef d = v.dictionary();
        // If the value was read before, others may hold it already; only a dictionary read by this
        // very call can be handed over.
        if (!firstReach || !d || taken[size_t(o.uid)])
            return v.deepCopy();
        // Inner containers have UIDs of their own and may be shared with other objects, while the
        // mark in taken covers the outer dictionary alone. One such item therefore means a full
        // copy.
        for (const Value &item : d->values())
            if (item.isArray() || item.isDictionary())
                return v.deepCopy();
        taken[size_t(o.uid)] = true;
        return v;
    }

    Value decodeObject(const PlistObject &dict)
    {
        const ClassEntry *cls = classOf(dict);
        if (!cls)
            return {};
        switch (cls->kind) {
        case ClassKind::Dictionary: {
            const size_t base = scratch.size();
            qsizetype keys = 0, objs = 0;
            // The order of these two calls fixes the layout in scratch: keys from base, values
            // right after them. With base 5 and 3 pairs, keys are at 5 to 7 and values at 8 to 10,
            // so pair 1 is read from 6 and 9.
            if (!uidList(dict, keyKeys, &keys) || !uidList(dict, keyObjects, &objs))
                return {};
            if (keys != objs)
                return fail("dictionary keys and values differ in number"), Value();
            auto result = DictionaryObject::make();
            result->reserve(keys);
            for (qsizetype i = 0; i < keys && error.isEmpty(); ++i) {
                // Decoding may grow the scratch stack; index it afresh each time.
                const Value key = decodeUid(scratch[base + size_t(i)]);
                if (!key.isText())
                    return fail("dictionary key is not text"), Value();
                result->set(key.text(), decodeUid(scratch[base + size_t(keys + i)]));
            }
            // Drops this container's UIDs, so the enclosing one finds scratch as it left it.
            // Failing paths skip this, since no list is read after an error.
            scratch.resize(base);
            return Value(std::move(result));
        }
        case ClassKind::Array: {
            const size_t base = scratch.size();
            qsizetype objs = 0;
            if (!uidList(dict, keyObjects, &objs))
                return {};
            auto result = ArrayObject::make();
            result->items().reserve(objs);
            for (qsizetype i = 0; i < objs && error.isEmpty(); ++i)
                result->append(decodeUid(scratch[base + size_t(i)]));
            scratch.resize(base);
            return Value(std::move(result));
        }
        case ClassKind::String: {
            const Value v = field(dict, keyString);
            if (!v.isText())
                return fail("string object without text"), Value();
            return v;
        }
        case ClassKind::Number:
            // Numbers are read by scalar from the plain plist value, so a dictionary claiming this
            // class ends the read.
            return fail("number objects are stored inline"), Value();
        case ClassKind::Date: {
            const Value t = field(dict, keyTime);
            // Whole seconds may be stored as an integer, so both number types are accepted.
            if (t.type() != Value::Type::Real && t.type() != Value::Type::Integer)
                return fail("date without a time"), Value();
            const QDateTime date = ReferenceDate::dateFromSeconds(t.toReal());
            if (!date.isValid())
                return fail("date out of range"), Value();
            return Value(date);
        }
        case ClassKind::Data: {
            const Value v = field(dict, keyData);
            if (v.type() != Value::Type::Data)
                return fail("data object without bytes"), Value();
            return v;
        }
        case ClassKind::IndexSet:
            return decodeIndexSet(dict);
        case ClassKind::Image: {
            bool named = false;
            const Value name = field(dict, keyName, &named);
            // The presence of the key decides, not its value: a name of "$null" fails here and
            // does not fall back to the PNG bytes.
            if (named) {
                if (!name.isText() || name.text().isEmpty() || name.text().size() > 256)
                    return fail("bad picture name"), Value();
                return Value(Picture::named(name.text()));
            }
            const Value png = field(dict, keyPng);
            if (png.type() != Value::Type::Data)
                return fail("picture without a name or bytes"), Value();
            return Value(Picture::fromPng(png.data()));
        }
        case ClassKind::Registered: {
            // Copied, because the factory decodes further objects; meeting a new class then grows
            // classes and may move the entry cls points to.
            const Factory factory = cls->factory;
            const QString name = cls->name;
            // Makes this dictionary the one that decode, decodeCopy and contains look into.
            // Records nest, so popping it afterwards gives the enclosing factory its own
            // dictionary back.
            scopes.push_back(dict);
            std::shared_ptr<Archivable> object = factory(*owner);
            scopes.pop_back();
            // Checked before the object, as a factory can return one even though a decode inside
            // it failed.
            if (!error.isEmpty())
                return {};
            if (!object)
                return fail(QStringLiteral("%1 could not be read").arg(name)), Value();
            return Value(ObjectRef(std::move(object)));
        }
        }
        return {};
    }

    // Reads the ranges in one of two forms, then expands them into single indexes. A count of 0
    // reads no range fields and gives an empty set.
    Value decodeIndexSet(const PlistObject &dict)
    {
        const Value count = field(dict, keyRangeCount);
        if (count.type() != Value::Type::Integer || count.toInteger() < 0)
            return fail("index set without a range count"), Value();
        QList<std::pair<qint64, qint64>> ranges;
        if (count.toInteger() == 1) {
            const Value location = field(dict, keyLocation), length = field(dict, keyLength);
            if (location.type() != Value::Type::Integer || length.type() != Value::Type::Integer)
                return fail("index set range is not a number"), Value();
            ranges.append({location.toInteger(), length.toInteger()});
        } else if (count.toInteger() > 1) {
            const Value packed = field(dict, keyRangeData);
            if (packed.type() != Value::Type::Data)
                return fail("index set without range data"), Value();
            const QByteArray bytes = packed.data();
            qsizetype i = 0;
            // Reads one number stored seven bits to a byte, lowest first, where a set top bit
            // means more follow. Bytes AC 02 give 44 + (2 << 7) = 300. It fails when the bytes run
            // out or when the tenth byte still asks for another.
            auto next = [&](qint64 *out) {
                quint64 v = 0;
                for (int shift = 0; i < bytes.size() && shift < 64; shift += 7) {
                    const quint8 b = quint8(bytes[i++]);
                    v |= quint64(b & 0x7F) << shift;
                    if (!(b & 0x80)) {
                        *out = qint64(v);
                        return true;
                    }
                }
                return false;
            };
            while (i < bytes.size()) {
                qint64 location = 0, length = 0;
                // Numbers come in pairs, so data that ends after a location fails here.
                if (!next(&location) || !next(&length))
                    return fail("bad index set range data"), Value();
                ranges.append({location, length});
            }
            if (ranges.size() != count.toInteger())
                return fail("index set range count does not match"), Value();
        }
        QList<qint64> indexes;
        for (const auto &[location, length] : ranges) {
            // Tested by subtraction so that the sums cannot overflow, and before appending, so
            // that a huge length costs nothing. The member limit covers all ranges together: with
            // 1048570 indexes collected, a length of 6 still fits and 7 does not. A tenth packed
            // byte can set the sign bit, and the tests for negative numbers catch that.
            if (location < 0 || length < 0 || length > maxIndexSetMembers - indexes.size()
                || location > std::numeric_limits<qint64>::max() - length)
                return fail("index set range out of bounds"), Value();
            for (qint64 k = 0; k < length; ++k)
                indexes.append(location + k);
        }
        return Value(IndexSet::make(std::move(indexes)));
    }
};

// Factories receive the unarchiver itself, not Private, so Private needs the way back.
KeyedUnarchiver::KeyedUnarchiver() : d(std::make_unique<Private>()) { d->owner = this; }
KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::registerClass(const QString &className, Factory factory)
{
    // Registering a name again replaces the earlier factory.
    registry().insert(className, std::move(factory));
}

Value KeyedUnarchiver::decode(const QString &key) const
{
    // Outside a factory there is no current record, so the answer is none and no error is set.
    if (d->scopes.empty())
        return {};
    // Copied, since decoding a nested record pushes onto scopes and may move its elements.
    const PlistObject scope = d->scopes.back();
    return d->field(scope, key);
}

Value KeyedUnarchiver::decodeCopy(const QString &key) const
{
    if (d->scopes.empty())
        return {};
    const PlistObject scope = d->scopes.back();
    return d->fieldCopy(scope, key);
}

// Looks for the key without decoding its value, so a key stored as "$null" counts as contained,
// though decode gives none for it.
bool KeyedUnarchiver::contains(const QString &key) const
{
    if (d->scopes.empty())
        return false;
    quint64 index = 0;
    return d->find(d->scopes.back(), key, &index);
}

ReadResult KeyedUnarchiver::unarchive(const QByteArray &bytes)
{
    if (!BinaryPropertyListReader::looksBinary(bytes))
        return {Value(), QStringLiteral("not a binary keyed archive")};
    if (bytes.size() > maxArchiveBytes)
        return {Value(), QStringLiteral("archive too large")};
    KeyedUnarchiver coder;
    Private &d = *coder.d;
    QString error;
    if (!d.r.open(bytes, &error))
        return {Value(), error};
    // Has to come before the first find, which indexes keyIds by plist object number.
    d.keyIds.assign(size_t(d.r.objectCount()), 0);

    PlistObject top, archiver, objects, topDict, root;
    quint64 index = 0;
    auto bad = [](const char *message) { return ReadResult{Value(), QString::fromLatin1(message)}; };
    if (!d.objectAt(d.r.topObject(), &top) || top.kind != Kind::Dictionary)
        return bad("not a keyed archive");
    if (!d.find(top, keyArchiver, &index) || !d.objectAt(index, &archiver)
        || !d.r.stringEquals(archiver, QLatin1StringView("NSKeyedArchiver")))
        return bad("not a keyed archive");
    if (!d.find(top, keyObjectTable, &index) || !d.objectAt(index, &objects) || objects.kind != Kind::Array
        || objects.count == 0)
        return bad("archive without objects");
    // $top is a plain dictionary whose values are UIDs, so the root is looked up here by hand and
    // only its UID goes to decodeUid.
    if (!d.find(top, keyTop, &index) || !d.objectAt(index, &topDict) || topDict.kind != Kind::Dictionary
        || !d.find(topDict, keyRoot, &index) || !d.objectAt(index, &root) || root.kind != Kind::Uid)
        return bad("archive without a root object");

    d.objects = objects;
    // Sized from $objects, the same count decodeUid and classOf test a UID against before
    // indexing.
    d.uidState.assign(size_t(objects.count), 0);
    d.taken.assign(size_t(objects.count), false);
    d.classOfUid.assign(size_t(objects.count), 0);
    // Only a head start, capped at 1048576 entries so that a large object count does not claim
    // memory up front; values grows past it if needed.
    d.values.reserve(std::min<size_t>(size_t(objects.count), size_t(1) << 20));
    ReadResult result;
    result.value = d.decodeUid(root.uid);
    // The root may have come back partly built or as none, so the error is what decides.
    if (!d.error.isEmpty())
        return {Value(), d.error};
    return result;
}

namespace {

// Memory for reading a whole file into, in pages of 2 MiB where the system
// offers them: a large data file read into ordinary pages spends a good part of
// its loading on faulting in thousands of fresh pages. Everything read from the
// archive is copied out of it, so it goes as soon as the archive is read.
class ReadBuffer {
public:
    explicit ReadBuffer(qsizetype size)
    {
        constexpr size_t huge = size_t(2) << 20;
        // The size rounded up to whole 2 MiB pages, plus one spare page to allow for alignment. A
        // size of 3 MiB maps 4 + 2 = 6 MiB.
        m_length = (size_t(size) + 2 * huge - 1) / huge * huge;
        void *p = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Leaves data() null, which the caller has to test before reading into it.
        if (p == MAP_FAILED)
            return;
        m_mapping = p;
        // Moves up to the next 2 MiB boundary, which uses up less than the spare page, so size
        // bytes still fit. The huge page request after it is a hint; if it is refused, the memory
        // works with ordinary pages.
        m_data = reinterpret_cast<char *>((quintptr(p) + huge - 1) & ~quintptr(huge - 1));
        ::madvise(m_data, m_length - size_t(m_data - static_cast<char *>(p)), MADV_HUGEPAGE);
    }
    ~ReadBuffer()
    {
        if (m_mapping)
            ::munmap(m_mapping, m_length);
    }
    // A copy would unmap the same memory a second time.
    ReadBuffer(const ReadBuffer &) = delete;
    ReadBuffer &operator=(const ReadBuffer &) = delete;
    char *data() const { return m_data; }

private:
    void *m_mapping = nullptr;
    char *m_data = nullptr;
    size_t m_length = 0;
};

} // namespace

ReadResult KeyedUnarchiver::unarchiveFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Value(), file.errorString()};
    const qint64 size = file.size();
    if (size > maxArchiveBytes)
        return {Value(), QStringLiteral("archive too large")};
    // Small files and special ones (a size of 0 says nothing) are read plainly.
    if (size < (qint64(1) << 20))
        return unarchive(file.readAll());
    ReadBuffer buffer(size);
    // Without the mapping the file is still read, just into an ordinary byte array.
    if (!buffer.data())
        return unarchive(file.readAll());
    qint64 got = 0;
    // A single read may return less than was asked for, so it goes on until the buffer is full,
    // the file ends or an error occurs.
    while (got < size) {
        const qint64 n = file.read(buffer.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    // Catches a file that became shorter as well as one that grew after its size was taken; a read
    // error ends up here too.
    if (got != size || !file.atEnd())
        return {Value(), QStringLiteral("the file changed while it was read")};
    // fromRawData makes no copy, so buffer has to outlive the call; as a local of this function it
    // does.
    return unarchive(QByteArray::fromRawData(buffer.data(), qsizetype(size)));
}

} // namespace vellumo
