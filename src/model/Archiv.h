#pragma once

#include "Record.h"

namespace vellumo {

// A snippet group; its emails list holds the group's snippets in their stored order.
class Archiv final : public Record {
public:
    // A new entry with its creation fields.
    Archiv();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Archiv(const KeyedUnarchiver &coder);
    static std::shared_ptr<Archiv> make() { return std::make_shared<Archiv>(); }

    QString className() const override { return QStringLiteral("Archiv"); }
    void setProperties(const DictionaryRef &properties) override;

    const ArrayRef &emails() const { return m_emails; }
    // Stores a new mutable copy of the list, unless it is the list already held.
    void setEmails(const ArrayRef &emails);

    Value valueForKey(const QString &key) const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;

private:
    ArrayRef m_emails;
};

} // namespace vellumo
