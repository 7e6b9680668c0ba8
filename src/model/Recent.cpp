#include "Recent.h"

namespace vellumo {

Recent::Recent()
{
    // "date" and 21 empty texts, in this order; "image" and the tag list come later.
    static const char *const emptyKeys[] = {"title", "path", "kind", "size", "created", "modified", "keep",
                                            "minicon", "comment", "note", "entryvalue", "1", "2", "3",
                                            "4", "5", "6", "7", "8", "9", "10"};
    m_properties = DictionaryObject::make();
    m_properties->set(QStringLiteral("date"), creationDate());
    for (const char *key : emptyKeys)
        m_properties->set(QString::fromLatin1(key), QString());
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
