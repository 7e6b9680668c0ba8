#include "Recent.h"

namespace vellumo {

Recent::Recent()
{
    m_properties = DictionaryObject::make();
    m_properties->reserve(shelfEntryKeys().size());
    m_properties->set(shelfEntryKeys().first(), creationDate());
    for (qsizetype i = 1; i < shelfEntryKeys().size(); ++i)
        m_properties->set(shelfEntryKeys().at(i), QString());
}

Recent::Recent(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    setProperties(coder.decode(QStringLiteral("properties")).dictionary());
    setTags(coder.decode(QStringLiteral("tags")).array());
    setTempArray(coder.decode(QStringLiteral("tempArray")).array());
}

void Recent::setProperties(const DictionaryRef &properties) { shareProperties(properties); }

void Recent::setTags(const ArrayRef &tags) { m_tags = copyOf(tags); }

void Recent::setTempArray(const ArrayRef &tempArray) { m_tempArray = copyOf(tempArray); }

Value Recent::valueForKey(const QString &key) const
{
    if (key == u"tags")
        return m_tags ? Value(m_tags) : Value();
    if (key == u"tempArray")
        return m_tempArray ? Value(m_tempArray) : Value();
    return Record::valueForKey(key);
}

void Recent::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("tags"), m_tags ? Value(m_tags) : Value());
    coder.encode(QStringLiteral("tempArray"), m_tempArray ? Value(m_tempArray) : Value());
}

} // namespace vellumo
