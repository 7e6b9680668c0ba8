#include "Mailbox.h"

#include "Picture.h"

#include <QCoreApplication>

namespace vellumo {

Mailbox::Mailbox()
    : m_emails(ArrayObject::make())
{
    m_properties = DictionaryObject::make({
        {QStringLiteral("title"), Value("")},
        {QStringLiteral("date"), creationDate()},
        {QStringLiteral("body"), Value("")},
        {QStringLiteral("bodystring"), Value("")},
        {QStringLiteral("image"), Value("")},
    });
}

Mailbox::Mailbox(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    // setProperties would store a copy; decodeCopy gives the record one of its own directly.
    m_properties = coder.decodeCopy(QStringLiteral("properties")).dictionary();
    setEmails(coder.decode(QStringLiteral("emails")).array());
}

void Mailbox::setProperties(const DictionaryRef &properties) { takeCopyOfProperties(properties); }

void Mailbox::setEmails(const ArrayRef &emails)
{
    if (emails != m_emails)
        m_emails = copyOf(emails);
}

Value Mailbox::valueForKey(const QString &key) const
{
    if (key == u"emails")
        return m_emails ? Value(m_emails) : Value();
    return Record::valueForKey(key);
}

void Mailbox::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("emails"), m_emails ? Value(m_emails) : Value());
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
