#pragma once

#include "EmailListRecord.h"

namespace vellumo {

// A snippet group; its emails list holds the group's snippets in their stored order.
class Archiv final : public EmailListRecord {
public:
    // A new entry with its creation fields.
    Archiv();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Archiv(const KeyedUnarchiver &coder)
        : EmailListRecord(coder)
    {
    }
    static std::shared_ptr<Archiv> make() { return std::make_shared<Archiv>(); }

    QString className() const override { return QStringLiteral("Archiv"); }
};

} // namespace vellumo
