#include "QtClipboardPort.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vellumo {

QtClipboardPort::QtClipboardPort(QClipboard *clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
    if (m_clipboard)
        connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            ++m_changeCount;
            noticeChange();
        });
}

// Wayland tells a window of clipboard changes only while it has the focus.
bool QtClipboardPort::heardOnlyWithFocus() const { return QGuiApplication::platformName().startsWith(u"wayland"); }

// QClipboard waits for the owner itself (up to its own time limit) and gives
// nothing for an owner that did not answer, so every question is answered at
// once and none is known to have failed. Used where the platform offers no
// clipboard of our own to read.
void QtClipboardPort::requestTypes(const QStringList &types, TypesReply reply) { reply(availableTypes(types)); }

void QtClipboardPort::requestData(const QString &type, DataReply reply) { reply(data(type)); }

void QtClipboardPort::requestText(TextReply reply) { reply(text()); }

QStringList QtClipboardPort::availableTypes(const QStringList &types) const
{
    const QMimeData *mime = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime)
        return {};
    // One list of formats from the owner answers every type asked for.
    const QStringList offered = mime->formats();
    QStringList result;
    for (const QString &type : types)
        if (offered.contains(type))
            result.append(type);
    return result;
}

QByteArray QtClipboardPort::data(const QString &type) const
{
    const QMimeData *mime = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mime ? mime->data(type) : QByteArray();
}

QString QtClipboardPort::text() const
{
    const QMimeData *mime = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mime || !mime->hasText())
        return {};
    const QString text = mime->text();
    // Offered but empty is still text: an empty string, not a null one.
    return text.isNull() ? QStringLiteral("") : text;
}

// Giving up the clipboard with no owner taking it empties it for every program,
// which is what declaring plain text without data amounts to on X11.
void QtClipboardPort::connectAndClear()
{
    if (m_clipboard)
        m_clipboard->clear(QClipboard::Clipboard);
}

void QtClipboardPort::setText(const QString &text)
{
    if (m_clipboard)
        m_clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace vellumo
