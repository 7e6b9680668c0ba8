#pragma once

#include "ClipboardPort.h"

#include <QObject>
#include <QPointer>

class QClipboard;

namespace vellumo {

// The system clipboard through QClipboard. The change count is counted here from
// QClipboard's change notifications for the clipboard (not the selection), so
// it can be read without a round trip to the program that owns the contents;
// only the types, the data and the text go to the owner.
class QtClipboardPort final : public QObject, public ClipboardPort {
    Q_OBJECT
public:
    // The application's clipboard when none is given.
    explicit QtClipboardPort(QClipboard *clipboard = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    bool heardOnlyWithFocus() const override;
    void requestTypes(const QStringList &types, TypesReply reply) override;
    void requestData(const QString &type, DataReply reply) override;
    void requestText(TextReply reply) override;

    void connectAndClear() override;
    void setText(const QString &text) override;

    // The same, waited for.
    QStringList availableTypes(const QStringList &types) const;
    QByteArray data(const QString &type) const;
    QString text() const;

private:
    QPointer<QClipboard> m_clipboard;
    qint64 m_changeCount = 0;
};

} // namespace vellumo
