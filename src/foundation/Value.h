#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "MutationCount.h"

#include <memory>
#include <variant>

namespace vellumo {

class Value;
class ArrayObject;
class DictionaryObject;
class Picture;
class Object;

// Arrays, dictionaries and objects are shared by reference: one record may sit in
// two collections, and a File entry shares the dictionary it was given.
using ArrayRef = std::shared_ptr<ArrayObject>;
using DictionaryRef = std::shared_ptr<DictionaryObject>;
using PictureRef = std::shared_ptr<const Picture>;
using ObjectRef = std::shared_ptr<Object>;

// Anything that is not a plain property value but can stand in a collection or an
// archive: the records, index sets. Key paths such as "properties.date" go through
// valueForKey.
class Object {
public:
    virtual ~Object() = default;
    virtual QString className() const = 0;
    virtual Value valueForKey(const QString &key) const;
};

class Value {
public:
    enum class Type { None, Text, Integer, Real, Boolean, Date, Data, Picture, Array, Dictionary, Object };

    Value() = default;
    Value(const QString &text) { setText(text); }
    Value(const char *text) { setText(QString::fromUtf8(text)); }
    Value(int number) : m_data(qint64(number)) {}
    Value(qint64 number) : m_data(number) {}
    Value(double number) : m_data(number) {}
    Value(bool flag) : m_data(flag) {}
    Value(const QDateTime &date) : m_data(date) {}
    Value(const QByteArray &data) : m_data(data) {}
    Value(PictureRef picture) : m_data(std::move(picture)) {}
    Value(ArrayRef array) : m_data(std::move(array)) {}
    Value(DictionaryRef dictionary) : m_data(std::move(dictionary)) {}
    Value(ObjectRef object) : m_data(std::move(object)) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> object) : m_data(ObjectRef(std::move(object))) {}

    // A long text whose characters are all Latin-1 (most copied text) is held
    // as one byte a character, half its UTF-16 size; text() gives it back as a
    // string. Texts shorter than this stay strings, so keys and titles cost no
    // conversion when read.
    static constexpr qsizetype compactTextFrom = 128;
    // The text from Latin-1 bytes, held as they are when it is long enough.
    static Value fromLatin1(const QByteArray &latin1);

    Type type() const { return m_data.index() == compactTextIndex ? Type::Text : Type(m_data.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real || type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Exact accessors: an empty/null result when the value has another type.
    QString text() const;
    QDateTime date() const;
    QByteArray data() const;
    PictureRef picture() const;
    ArrayRef array() const;
    DictionaryRef dictionary() const;
    ObjectRef object() const;
    // The Latin-1 bytes of a text held as such; null for every other value.
    QByteArray latin1Text() const;
    template <class T> std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    // Loose readings, as the program reads settings and properties: a number from
    // text reads its leading integer ("12abc" is 12, "abc" is 0), booleans are 0/1.
    qint64 toInteger() const;
    double toReal() const;
    bool toBool() const;
    // Text of a text value, or the decimal form of a number; empty otherwise.
    QString toText() const;

    // "properties.date": each component is looked up in a dictionary or an object.
    Value valueForKeyPath(const QString &keyPath) const;

    // Same kind and same content, arrays and dictionaries compared element by
    // element (dictionaries regardless of key order), objects by identity.
    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const { return !(*this == other); }
    // Same shared object (arrays, dictionaries, pictures, objects) or equal plain value.
    bool isSameAs(const Value &other) const;

    // Orders values for sort descriptors: texts by localized case-insensitive
    // comparison, numbers and dates by value; none sorts first.
    static int compare(const Value &a, const Value &b);

    // A new mutable copy: arrays and dictionaries are copied all the way down,
    // objects and pictures stay shared.
    Value deepCopy() const;

    // For debugging and golden output.
    QString debugDescription() const;

private:
    struct CompactText {
        QByteArray latin1;
        bool operator==(const CompactText &other) const { return latin1 == other.latin1; }
    };
    static constexpr size_t compactTextIndex = 11;
    void setText(const QString &text);

    std::variant<std::monostate, QString, qint64, double, bool, QDateTime, QByteArray, PictureRef, ArrayRef,
                 DictionaryRef, ObjectRef, CompactText>
        m_data;
};

class ArrayObject {
public:
    ArrayObject() = default;
    explicit ArrayObject(QList<Value> items) : m_items(std::move(items)) {}
    static ArrayRef make(QList<Value> items = {}) { return std::make_shared<ArrayObject>(std::move(items)); }
    static ArrayRef fromStrings(const QStringList &strings);

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const Value &at(qsizetype i) const { return m_items.at(i); }
    // Every way in that can change the list moves MutationCount on, the
    // non-const accessors included: what is done through them is not known.
    Value &operator[](qsizetype i) { MutationCount::note(); return m_items[i]; }
    void append(const Value &v) { MutationCount::note(); m_items.append(v); }
    void append(Value &&v) { MutationCount::note(); m_items.append(std::move(v)); }
    void insert(qsizetype i, const Value &v) { MutationCount::note(); m_items.insert(i, v); }
    void removeAt(qsizetype i) { MutationCount::note(); m_items.removeAt(i); }
    void clear() { MutationCount::note(); m_items.clear(); }
    // Index of the identical element (identity for shared kinds), or -1.
    qsizetype indexOfIdentical(const Value &v) const;
    bool removeIdentical(const Value &v);
    const QList<Value> &items() const { return m_items; }
    // Reading through a non-const list? std::as_const keeps MutationCount still.
    QList<Value> &items() { MutationCount::note(); return m_items; }
    QStringList toStringList() const;
    ArrayRef deepCopy() const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QList<Value> m_items;
};

// Keys keep the order in which they were first set. Records hold a few dozen
// keys at most, so values sit beside their keys and are found by a scan; a hash
// index is added only for large dictionaries.
class DictionaryObject {
public:
    static DictionaryRef make() { return std::make_shared<DictionaryObject>(); }
    static DictionaryRef make(std::initializer_list<std::pair<QString, Value>> entries);

    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // None when absent.
    Value value(const QString &key) const;
    void set(const QString &key, const Value &value);
    void set(const QString &key, Value &&value);
    void remove(const QString &key);
    const QStringList &keys() const { return m_keys; }
    // The values in the order of keys(), for walking a dictionary without lookups.
    const QList<Value> &values() const { return m_values; }
    void reserve(qsizetype size);
    DictionaryRef deepCopy() const;

private:
    static constexpr qsizetype indexedFrom = 48;
    qsizetype indexOf(const QString &key) const;
    void rebuildIndex();

    QStringList m_keys;
    QList<Value> m_values;             // parallel to m_keys
    QHash<QString, qsizetype> m_index; // only from indexedFrom keys on
};

} // namespace vellumo
