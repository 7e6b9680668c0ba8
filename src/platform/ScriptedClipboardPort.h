#pragma once

#include "ClipboardPort.h"

#include <QList>
#include <QPair>

namespace vellumo {

// The clipboard of tests. What "another program" copies is put in place with
// offer...(); every change raises the change count and gives the notice as the
// system's does, and the port counts the requests that would have gone to the
// owner of the contents, so a test can see that an idle watcher asks for
// nothing. The owner answers at once unless told to answer later (the test
// then calls answer()) or to fail every question, as a broken one does.
class ScriptedClipboardPort final : public ClipboardPort {
public:
    using Contents = QList<QPair<QString, QByteArray>>;
    enum class Answering { AtOnce, Later, Fails };

    // Types and their bytes, in the owner's order; empty contents empty it.
    void offer(const Contents &contents);
    void offerText(const QString &text);
    // Text that a password manager marks as secret.
    void offerSecretText(const QString &text);
    // A picture with no plain-text form.
    void offerPicture();

    // The owner quits: the clipboard is left empty.
    void ownerQuits();
    // Who the next offers come from.
    void setOwner(qint64 owner) { m_owner = owner; }
    void setAnswering(Answering answering) { m_answering = answering; }
    // Gives the answer held back under Answering::Later; false when none was waiting.
    bool answer();

    const Contents &contents() const { return m_contents; }
    // Requests for types, data or text since the last resetRequests().
    int requests() const { return m_requests; }
    void resetRequests() { m_requests = 0; }
    // The plain text, as another program would paste it.
    QString text() const;

    qint64 changeCount() const override { return m_changeCount; }
    qint64 owner() const override { return m_owner; }
    bool ownerWentAway() const override { return m_ownerWentAway; }
    void requestTypes(const QStringList &types, TypesReply reply) override;
    void requestData(const QString &type, DataReply reply) override;
    void requestText(TextReply reply) override;

    void connectAndClear() override;
    void setText(const QString &text) override;

private:
    const QByteArray *find(const QString &type) const;
    // Gives the answer at once, later, or as a failure, as the owner is told to.
    template <class Reply, class Result>
    void respond(Reply reply, Result result);

    Contents m_contents;
    qint64 m_changeCount = 0;
    qint64 m_owner = 0;
    bool m_ownerWentAway = false;
    Answering m_answering = Answering::AtOnce;
    std::function<void()> m_pending;
    int m_requests = 0;
};

} // namespace vellumo
