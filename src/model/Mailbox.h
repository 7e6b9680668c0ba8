#pragma once

#include "EmailListRecord.h"

namespace vellumo {

// A clipping: text that passed through the clipboard. Its emails list stays empty.
class Mailbox final : public EmailListRecord {
public:
    // A new entry with its creation fields.
    Mailbox();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Mailbox(const KeyedUnarchiver &coder)
        : EmailListRecord(coder)
    {
    }
    static std::shared_ptr<Mailbox> make() { return std::make_shared<Mailbox>(); }

    QString className() const override { return QStringLiteral("Mailbox"); }

    // Fills the clipping with copied text: its body and the copy the watcher
    // compares with, the title shown in the list, and the clipping icon.
    void setClippedText(const QString &text, const QString &title);
};

} // namespace vellumo
