#pragma once

#include "Record.h"

namespace vellumo {

// A clipping: text that passed through the clipboard. Its emails list stays empty.
class Mailbox final : public Record {
public:
    // A new entry with its creation fields.
    Mailbox();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Mailbox(const KeyedUnarchiver &coder);
    static std::shared_ptr<Mailbox> make() { return std::make_shared<Mailbox>(); }

    QString className() const override { return QStringLiteral("Mailbox"); }
    void setProperties(const DictionaryRef &properties) override;

    const ArrayRef &emails() const { return m_emails; }
    // Stores a new mutable copy of the list, unless it is the list already held.
    void setEmails(const ArrayRef &emails);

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

    Value valueForKey(const QString &key) const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;

private:
    ArrayRef m_emails;
};

} // namespace vellumo
