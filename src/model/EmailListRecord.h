#pragma once

#include "Record.h"

namespace vellumo {

// A record that carries an emails list beside its dictionary: snippet groups,
// whose list holds their snippets, and clippings, whose list stays empty. Both
// take a copy of a dictionary they are given.
class EmailListRecord : public Record {
public:
    void setProperties(const DictionaryRef &properties) override { takeCopyOfProperties(properties); }

    const ArrayRef &emails() const { return m_emails; }
    // Stores a new mutable copy of the list, unless it is the list already held.
    void setEmails(const ArrayRef &emails);

    Value valueForKey(const QString &key) const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;

protected:
    // A new entry: an empty list, and the starting fields of its kind.
    explicit EmailListRecord(DictionaryRef properties);
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit EmailListRecord(const KeyedUnarchiver &coder);

private:
    ArrayRef m_emails;
};

} // namespace vellumo
