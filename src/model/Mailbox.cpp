#include "Mailbox.h"

#include "Picture.h"

#include <QCoreApplication>

namespace vellumo {

Mailbox::Mailbox()
    : EmailListRecord(DictionaryObject::make({
          {QStringLiteral("title"), Value("")},
          {QStringLiteral("date"), creationDate()},
          {QStringLiteral("body"), Value("")},
          {QStringLiteral("bodystring"), Value("")},
          {QStringLiteral("image"), Value("")},
      }))
{
}

void Mailbox::setClippedText(const QString &text, const QString &title)
{
    if (!m_properties)
        return;
    // The body and the copy compared with share one value: the text is held once.
    const Value body(text);
    m_properties->set(QStringLiteral("body"), body);
    m_properties->set(QStringLiteral("title"), title);
    m_properties->set(QStringLiteral("bodystring"), body);
    m_properties->set(QStringLiteral("image"), Picture::named(QStringLiteral("clippingImage")));
}

} // namespace vellumo

namespace vellumo {

bool Mailbox::canKeepText(QStringView text)
{
    // Each UTF-16 unit is one to three UTF-8 bytes (a pair is four for two), so
    // most texts are settled by their length alone.
    const qsizetype units = text.size();
    if (units > maxTextBytes)
        return false;
    if (units * 3 <= maxTextBytes)
        return true;
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : (u < 0x800 || QChar::isSurrogate(u) ? 2 : 3);
        if (bytes > maxTextBytes)
            return false;
    }
    return true;
}

QString Mailbox::textTooLargeMessage()
{
    return QCoreApplication::translate("Mailbox", "The copied text is larger than %1 MB and was not kept.")
        .arg(maxTextBytes >> 20);
}

} // namespace vellumo
