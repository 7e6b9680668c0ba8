#include "File.h"

namespace vellumo {

File::File()
{
    m_properties = DictionaryObject::make();
    m_properties->reserve(shelfEntryKeys().size());
    m_properties->set(shelfEntryKeys().first(), creationDate());
    for (qsizetype i = 1; i < shelfEntryKeys().size(); ++i)
        m_properties->set(shelfEntryKeys().at(i), QString());
}

File::File(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    setProperties(coder.decode(QStringLiteral("properties")).dictionary());
    setTags(coder.decode(QStringLiteral("tags")).array());
}

void File::setProperties(const DictionaryRef &properties) { shareProperties(properties); }

void File::setTags(const ArrayRef &tags) { m_tags = copyOf(tags); }

Value File::valueForKey(const QString &key) const
{
    if (key == u"tags")
        return m_tags ? Value(m_tags) : Value();
    return Record::valueForKey(key);
}

void File::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("tags"), m_tags ? Value(m_tags) : Value());
}

} // namespace vellumo
