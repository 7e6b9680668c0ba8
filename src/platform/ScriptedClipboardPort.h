#pragma once

#include "ClipboardPort.h"

#include <QList>
#include <QPair>

namespace vellumo {

// The clipboard of tests. What "another program" copies is put in place with
// offer...(); every change raises the change count as the system's does, and
// the port counts the requests that would have gone to the owner of the
// contents, so a test can see that an idle watcher asks for nothing.
class ScriptedClipboardPort final : public ClipboardPort {
public:
    using Contents = QList<QPair<QString, QByteArray>>;

    // Types and their bytes, in the owner's order; empty contents empty it.
    void offer(const Contents &contents);
    void offerText(const QString &text);
    // Text that a password manager marks as secret.
    void offerSecretText(const QString &text);
    // A picture with no plain-text form.
    void offerPicture();

    const Contents &contents() const { return m_contents; }
    // Requests for types, data or text since the last resetRequests().
    int requests() const { return m_requests; }
    void resetRequests() { m_requests = 0; }

    qint64 changeCount() const override { return m_changeCount; }
    QStringList availableTypes(const QStringList &types) const override;
    QByteArray data(const QString &type) const override;
    QString text() const override;

    void connectAndClear() override;
    void setText(const QString &text) override;

private:
    const QByteArray *find(const QString &type) const;

    Contents m_contents;
    qint64 m_changeCount = 0;
    mutable int m_requests = 0;
};

} // namespace vellumo
