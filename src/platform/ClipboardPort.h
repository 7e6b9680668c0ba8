#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vellumo {

// The system clipboard as the history watcher and paste-back use it: a change
// count that moves on every change of the contents, the types on offer, and the
// plain text. Reading the change count never asks another program anything, so
// a watcher that finds it unchanged costs nothing.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;

    // The MIME name of plain text.
    static QString plainTextType() { return QStringLiteral("text/plain"); }
    // Password managers offer this type beside a password they put on the
    // clipboard, with the value "secret", so that clipboard histories keep out.
    static QString passwordManagerHintType() { return QStringLiteral("x-kde-passwordManagerHint"); }

    // Raised on every change of the contents, by this program or another.
    virtual qint64 changeCount() const = 0;
    // Those of the given types that the clipboard offers, in the given order.
    virtual QStringList availableTypes(const QStringList &types) const = 0;
    // The bytes offered for one type; empty when it is not offered.
    virtual QByteArray data(const QString &type) const = 0;
    // The plain text; a null string when the clipboard holds none.
    virtual QString text() const = 0;

    // Plain text as the only type, with no data: empties the clipboard.
    virtual void connectAndClear() = 0;
    // Plain text as the only type, holding text.
    virtual void setText(const QString &text) = 0;
};

} // namespace vellumo
