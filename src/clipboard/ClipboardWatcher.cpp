#include "ClipboardWatcher.h"

#include "ClipboardPort.h"
#include "Defaults.h"
#include "ListController.h"
#include "Mailbox.h"

#include <algorithm>

namespace vellumo {

namespace {

const QString allowInsertKey = QStringLiteral("allowInsert");

} // namespace

ClipboardWatcher::ClipboardWatcher(Defaults &defaults, ClipboardPort &clipboard, ListController &clippingsController,
                                   qint64 &pbCount)
    : m_defaults(defaults)
    , m_clipboard(clipboard)
    , m_clippings(clippingsController)
    , m_pbCount(pbCount)
{
}

qsizetype ClipboardWatcher::historyLength(qint64 rememberTag)
{
    switch (rememberTag) {
    case 1: return 24;
    case 2: return 49;
    case 3: return 99;
    case 4:
    case 5: return 999;
    default: return 9;
    }
}

void ClipboardWatcher::connectClipboard()
{
    m_connected = true;
    m_clipboard.connectAndClear();
}

void ClipboardWatcher::pollPB()
{
    if (m_defaults.integer(allowInsertKey) != 0 || !m_connected)
        return;
    // The count comes first: while nothing changes, a tick asks the program that
    // owns the clipboard for nothing.
    const qint64 count = m_clipboard.changeCount();
    if (m_pbCount == count)
        return;
    m_pbCount = count;

    const QString plainText = ClipboardPort::plainTextType();
    const QString hint = ClipboardPort::passwordManagerHintType();
    const QStringList offered = m_clipboard.availableTypes({plainText, hint});
    if (!offered.contains(plainText))
        return;
    // A password the password manager marks as secret is passed over like a
    // picture: it never becomes a clipping, so it never reaches the data file.
    if (offered.contains(hint) && m_clipboard.data(hint).trimmed() == "secret")
        return;
    const QString text = m_clipboard.text();
    // Too large to keep (the status line's Mailbox::textTooLargeMessage()): not recorded.
    if (text.isNull() || !Mailbox::canKeepText(text))
        return;
    if (m_clippings.count() > 0 && equalsComparedClipping(text))
        return;
    capture(text);
    reduceRemember();
}

// Only one clipping is compared: the selected one. The controller keeps a
// selection while it shows clippings; should there be none, the newest shown
// stands in, so that copying the same text twice still gives one clipping.
bool ClipboardWatcher::equalsComparedClipping(const QString &text) const
{
    Value compared = m_clippings.selectedObject();
    if (compared.isNone())
        compared = m_clippings.objectAt(0);
    const Value bodystring = compared.valueForKeyPath(QStringLiteral("properties.bodystring"));
    return bodystring.isText() && bodystring.text() == text;
}

// The first 75 units, but never half of a surrogate pair: a lone half is no text
// at all, and other programs refuse to read a data file that holds one.
QString ClipboardWatcher::titleFor(const QString &text)
{
    qsizetype length = std::min(text.size(), titleLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

void ClipboardWatcher::capture(const QString &text)
{
    const Value clipping = m_clippings.newObject();
    m_clippings.addObject(clipping);
    if (const auto mailbox = clipping.objectAs<Mailbox>())
        mailbox->setClippedText(text, titleFor(text));
    m_clippings.rearrangeObjects();
}

void ClipboardWatcher::reduceRemember()
{
    const qsizetype length = historyLength(m_defaults.integer(QStringLiteral("prefsSelectedRememberTag")));
    if (m_clippings.count() > length)
        m_clippings.removeObjectAtArrangedIndex(length);
}

void ClipboardWatcher::suspend() { m_defaults.set(allowInsertKey, 1); }

void ClipboardWatcher::allowCopy() { m_defaults.set(allowInsertKey, 0); }

} // namespace vellumo
