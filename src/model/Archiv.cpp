#include "Archiv.h"

namespace vellumo {

Archiv::Archiv()
    : m_emails(ArrayObject::make())
{
    m_properties = DictionaryObject::make({
        {QStringLiteral("title"), Value("New Group")},
        {QStringLiteral("comment"), Value("")},
        {QStringLiteral("date"), creationDate()},
        {QStringLiteral("body"), Value("")},
    });
}

Archiv::Archiv(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    // setProperties would store a copy; decodeCopy gives the record one of its own directly.
    m_properties = coder.decodeCopy(QStringLiteral("properties")).dictionary();
    setEmails(coder.decode(QStringLiteral("emails")).array());
}

void Archiv::setProperties(const DictionaryRef &properties) { takeCopyOfProperties(properties); }

void Archiv::setEmails(const ArrayRef &emails)
{
    if (emails != m_emails)
        m_emails = copyOf(emails);
}

Value Archiv::valueForKey(const QString &key) const
{
    if (key == u"emails")
        return m_emails ? Value(m_emails) : Value();
    return Record::valueForKey(key);
}

void Archiv::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("emails"), m_emails ? Value(m_emails) : Value());
}

} // namespace vellumo
