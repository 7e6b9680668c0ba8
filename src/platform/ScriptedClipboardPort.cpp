/*
 * Plays a clipboard held in memory. Every change of contents raises the change count before
 * noticeChange(), so a listener reading the count already sees the new value. Each request works
 * out its result first and passes it to respond(), which counts the request and then replies,
 * holds the reply in m_pending until answer(), or replies with nullopt.
 */
#include "ScriptedClipboardPort.h"

namespace vellumo {

void ScriptedClipboardPort::offer(const Contents &contents)
{
    // Even an empty offer, as from connectAndClear(), resets the flag that ownerQuits() set.
    m_ownerWentAway = false;
    m_contents = contents;
    ++m_changeCount;
    noticeChange();
}

void ScriptedClipboardPort::ownerQuits()
{
    m_contents.clear();
    m_ownerWentAway = true;
    ++m_changeCount;
    noticeChange();
}

void ScriptedClipboardPort::offerText(const QString &text) { offer({{plainTextType(), text.toUtf8()}}); }

void ScriptedClipboardPort::offerSecretText(const QString &text)
{
    offer({{plainTextType(), text.toUtf8()}, {passwordManagerHintType(), QByteArrayLiteral("secret")}});
}

void ScriptedClipboardPort::offerPicture()
{
    // The eight-byte PNG signature stands in for a picture: nobody decodes it.
    offer({{QStringLiteral("image/png"), QByteArray::fromHex("89504e470d0a1a0a")}});
}

// The pointer leads into m_contents, so it holds only until the contents next change.
const QByteArray *ScriptedClipboardPort::find(const QString &type) const
{
    for (const auto &[offered, bytes] : m_contents)
        if (offered == type)
            return &bytes;
    return nullptr;
}

template <class Reply, class Result>
void ScriptedClipboardPort::respond(Reply reply, Result result)
{
    ++m_requests;
    switch (m_answering) {
    case Answering::AtOnce:
        // In each mode a new request drops a reply still held back, whose callback then never
        // runs.
        m_pending = {};
        reply(std::move(result));
        break;
    case Answering::Later:
        // The contents as they are now: the owner answers about what it held
        // when it was asked.
        m_pending = [reply = std::move(reply), result = std::move(result)] { reply(result); };
        break;
    case Answering::Fails:
        m_pending = {};
        reply(std::nullopt);
        break;
    }
}

bool ScriptedClipboardPort::answer()
{
    if (!m_pending)
        return false;
    // Emptied before the call, so that a reply which makes another request can leave its own
    // answer pending.
    const auto pending = std::exchange(m_pending, {});
    pending();
    return true;
}

void ScriptedClipboardPort::requestTypes(const QStringList &types, TypesReply reply)
{
    QStringList result;
    for (const QString &type : types)
        if (find(type))
            result.append(type);
    respond(std::move(reply), result);
}

void ScriptedClipboardPort::requestData(const QString &type, DataReply reply)
{
    const QByteArray *bytes = find(type);
    respond(std::move(reply), bytes ? *bytes : QByteArray());
}

QString ScriptedClipboardPort::text() const
{
    const QByteArray *bytes = find(plainTextType());
    if (!bytes)
        return {};
    const QString text = QString::fromUtf8(*bytes);
    // Text offered with zero bytes comes back empty but not null; null means no text was offered.
    return text.isNull() ? QStringLiteral("") : text;
}

void ScriptedClipboardPort::requestText(TextReply reply) { respond(std::move(reply), text()); }

void ScriptedClipboardPort::connectAndClear() { offer({}); }

void ScriptedClipboardPort::setText(const QString &text) { offerText(text); }

} // namespace vellumo
