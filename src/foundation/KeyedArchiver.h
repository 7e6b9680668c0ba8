#pragma once

#include "PropertyList.h"
#include "Value.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace vellumo {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that writes itself into a keyed archive under fixed keys. Records
// implement it; the archiver stores each one once under its className().
class Archivable : public Object {
public:
    virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
};

// Writes the NSKeyedArchiver layout ($archiver, $version, $top, $objects with
// "$null" first, class descriptions) as a binary property list. An object reached
// twice is written once, so shared records stay shared after loading.
class KeyedArchiver final {
public:
    // The largest archive written, and the largest one read: one figure for
    // both, so that every file written is one that reads back. A root that
    // would make a larger one is not written at all.
    static constexpr qsizetype maxBytes = qsizetype(1) << 31;

    static QByteArray archivedData(const Value &root, QString *error = nullptr);
    // Atomic, user-only file (AtomicFile::write). The archive goes to the file
    // as it is made, never held whole in memory.
    static bool archiveRootObject(const Value &root, const QString &path, QString *error = nullptr);
    // Writes the archive to an open device as it is made; on failure the device
    // holds part of an archive.
    static bool archiveToDevice(const Value &root, QIODevice *device, QString *error = nullptr);

    // For Archivable::encodeWithCoder: none values are stored as "$null".
    void encode(const QString &key, const Value &value);

    ~KeyedArchiver();

private:
    explicit KeyedArchiver(std::function<bool(const char *, qsizetype)> sink = {});
    QByteArray run(const Value &root, QString *error);
    struct Private;
    std::unique_ptr<Private> d;
};

// Reads what KeyedArchiver writes, and the same layout from elsewhere. Only the
// registered record classes and the foundation classes (NSDictionary,
// NSMutableDictionary, NSArray, NSMutableArray, NSString, NSMutableString, NSNumber,
// NSDate, NSData, NSMutableData, NSIndexSet, NSMutableIndexSet, NSImage) are
// accepted. Unknown classes, bad references, wrong types, cycles and nesting
// deeper than maxDepth end the read with an error; never a crash.
class KeyedUnarchiver final {
public:
    static constexpr int maxDepth = 256;

    using Factory = std::function<std::shared_ptr<Archivable>(const KeyedUnarchiver &coder)>;
    // Record classes register themselves once at start-up (before any read).
    static void registerClass(const QString &className, Factory factory);

    // The root object ("root" under $top).
    static ReadResult unarchive(const QByteArray &bytes);
    static ReadResult unarchiveFile(const QString &path);

    // For factories: the value stored under key in the object being decoded;
    // none when absent or "$null". A failure inside marks the whole read failed.
    Value decode(const QString &key) const;
    // The same as decode(key).deepCopy(): a value nobody else holds. Cheaper,
    // since a dictionary read for this object alone is handed over as it is.
    Value decodeCopy(const QString &key) const;
    bool contains(const QString &key) const;

    ~KeyedUnarchiver();

private:
    KeyedUnarchiver();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vellumo
