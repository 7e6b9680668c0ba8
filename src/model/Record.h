#pragma once

#include "KeyedArchiver.h"
#include "Value.h"

namespace vellumo {

// What every kind of entry shares: its fields live in one mutable dictionary that
// lists, sort orders and bindings reach through "properties.<key>".
class Record : public Archivable {
public:
    // The dictionary itself, changed in place by everybody; null for a record read
    // from an archive that had none.
    const DictionaryRef &properties() const { return m_properties; }
    // Does nothing for the dictionary already held; otherwise the kinds differ in
    // whether they copy it or share it with the caller.
    virtual void setProperties(const DictionaryRef &properties) = 0;

    Value valueForKey(const QString &key) const override;

    // The dictionary of any record a list holds; null for other values.
    static DictionaryRef propertiesOf(const Value &record);

    // Makes the list icons (":/images/…") reachable; every record does it on
    // creation, start-up may do it earlier.
    static void ensureImages();

protected:
    Record();
    // The moment a new record is made.
    static QDateTime creationDate();
    // Each list setter stores a copy of what it is given; none stays none.
    static ArrayRef copyOf(const ArrayRef &list);
    // The 22 keys a new File or Recent entry starts with: "date", then 21 that
    // start as "" ("image" and the tag list come later). One list for all
    // entries, so every entry's keys share their text.
    static const QStringList &shelfEntryKeys();
    // The dictionary a new shelf or recent entry starts with: "date" now, every other key "".
    static DictionaryRef newShelfEntryProperties();
    // The two ways of taking a dictionary; both ignore the one already held.
    void takeCopyOfProperties(const DictionaryRef &properties);
    void shareProperties(const DictionaryRef &properties);

    DictionaryRef m_properties;
};

} // namespace vellumo
