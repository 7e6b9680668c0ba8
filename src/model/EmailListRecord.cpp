#include "EmailListRecord.h"

namespace vellumo {

EmailListRecord::EmailListRecord(DictionaryRef properties)
    : m_emails(ArrayObject::make())
{
    m_properties = std::move(properties);
}

EmailListRecord::EmailListRecord(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    // setProperties would store a copy; decodeCopy gives the record one of its own directly.
    m_properties = coder.decodeCopy(QStringLiteral("properties")).dictionary();
    setEmails(coder.decode(QStringLiteral("emails")).array());
}

void EmailListRecord::setEmails(const ArrayRef &emails)
{
    if (emails != m_emails)
        m_emails = copyOf(emails);
}

Value EmailListRecord::valueForKey(const QString &key) const
{
    if (key == u"emails")
        return m_emails ? Value(m_emails) : Value();
    return Record::valueForKey(key);
}

void EmailListRecord::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("emails"), m_emails ? Value(m_emails) : Value());
}

} // namespace vellumo
