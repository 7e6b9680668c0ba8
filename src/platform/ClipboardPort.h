#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vellumo {

// The system clipboard as the history watcher and paste-back use it: a change
// count that moves on every change of the contents, with a notice when it does,
// and the types, bytes and plain text of the contents. Reading the change count
// never asks another program anything, so a watcher that finds it unchanged
// costs nothing.
//
// Everything else comes from the program that owns the contents, which may be
// slow, busy or broken; so it is asked for and answered later, never waited
// for. An answer of nullopt means the owner did not answer in time, refused
// what it offered, or went away: nothing is known of the contents. A question
// asked while another is unanswered takes its place, and the earlier one is
// never answered.
class ClipboardPort {
public:
    using TypesReply = std::function<void(std::optional<QStringList>)>;
    using DataReply = std::function<void(std::optional<QByteArray>)>;
    // A null string: the clipboard holds no text.
    using TextReply = std::function<void(std::optional<QString>)>;

    virtual ~ClipboardPort() = default;

    // The MIME name of plain text.
    static QString plainTextType() { return QStringLiteral("text/plain"); }
    // Password managers offer this type beside a password they put on the
    // clipboard, with the value "secret", so that clipboard histories keep out.
    static QString passwordManagerHintType() { return QStringLiteral("x-kde-passwordManagerHint"); }

    // Raised on every change of the contents, by this program or another.
    virtual qint64 changeCount() const = 0;
    // Who made the latest change, as far as the platform tells (0: unknown or
    // nobody), so that an owner that keeps failing can be told from the next.
    virtual qint64 owner() const { return 0; }
    // Whether the latest change was the owner going away (it quit, or closed
    // the window that held the contents), which leaves the clipboard empty.
    virtual bool ownerWentAway() const { return false; }

    // Whether changes made while no window of ours has the focus go unheard,
    // as with a window's own clipboard on Wayland.
    virtual bool heardOnlyWithFocus() const { return false; }

    // Those of the given types that the clipboard offers, in the given order.
    virtual void requestTypes(const QStringList &types, TypesReply reply) = 0;
    // The bytes offered for one type; empty when it is not offered.
    virtual void requestData(const QString &type, DataReply reply) = 0;
    // The plain text.
    virtual void requestText(TextReply reply) = 0;

    // Plain text as the only type, with no data: empties the clipboard.
    virtual void connectAndClear() = 0;
    // Plain text as the only type, holding text.
    virtual void setText(const QString &text) = 0;

    // Called on the main thread after each rise of the change count; one listener.
    void setChangeNotice(std::function<void()> notice) { m_notice = std::move(notice); }

protected:
    void noticeChange() const
    {
        if (m_notice)
            m_notice();
    }

private:
    std::function<void()> m_notice;
};

} // namespace vellumo
