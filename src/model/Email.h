#pragma once

#include "TaggedRecord.h"

namespace vellumo {

// A snippet: a named text with tags and a syntax flag ("syntax" read as an integer, 1 = coloured).
class Email final : public TaggedRecord {
public:
    // A new entry with its creation fields.
    Email();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Email(const KeyedUnarchiver &coder);
    static std::shared_ptr<Email> make() { return std::make_shared<Email>(); }

    QString className() const override { return QStringLiteral("Email"); }
    void setProperties(const DictionaryRef &properties) override;

};

} // namespace vellumo
