#include "Mailbox.h"

#include "Picture.h"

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
    m_properties->set(QStringLiteral("body"), text);
    m_properties->set(QStringLiteral("title"), title);
    m_properties->set(QStringLiteral("bodystring"), text);
    m_properties->set(QStringLiteral("image"), Picture::named(QStringLiteral("clippingImage")));
}

} // namespace vellumo
