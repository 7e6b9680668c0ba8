#include "File.h"

namespace vellumo {

File::File()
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
