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

    // The largest text a clipping keeps, in UTF-8 bytes. Far beyond anything
    // copied to be pasted again, and small enough that a full history still
    // makes a data file that reads back.
    static constexpr qsizetype maxTextBytes = qsizetype(64) << 20;
    // Whether text is small enough to become a clipping; a larger one is not
    // recorded at all.
    static bool canKeepText(QStringView text);
    // What the status line says (once) when a copied text was too large to keep.
    static QString textTooLargeMessage();
};

} // namespace vellumo
