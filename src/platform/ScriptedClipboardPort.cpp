#include "ScriptedClipboardPort.h"

namespace vellumo {

void ScriptedClipboardPort::offer(const Contents &contents)
{
    m_contents = contents;
    ++m_changeCount;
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

const QByteArray *ScriptedClipboardPort::find(const QString &type) const
{
    for (const auto &[offered, bytes] : m_contents)
        if (offered == type)
            return &bytes;
    return nullptr;
}

QStringList ScriptedClipboardPort::availableTypes(const QStringList &types) const
{
    ++m_requests;
    QStringList result;
    for (const QString &type : types)
        if (find(type))
            result.append(type);
    return result;
}

QByteArray ScriptedClipboardPort::data(const QString &type) const
{
    ++m_requests;
    const QByteArray *bytes = find(type);
    return bytes ? *bytes : QByteArray();
}

QString ScriptedClipboardPort::text() const
{
    ++m_requests;
    const QByteArray *bytes = find(plainTextType());
    if (!bytes)
        return {};
    const QString text = QString::fromUtf8(*bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

void ScriptedClipboardPort::connectAndClear() { offer({}); }

void ScriptedClipboardPort::setText(const QString &text) { offerText(text); }

} // namespace vellumo
