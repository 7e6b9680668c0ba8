/*
 * Adds the tag list to key lookup and to archiving; other keys fall through to Record, and an
 * absent list is encoded as an empty Value.
 */
#include "TaggedRecord.h"

namespace vellumo {

Value TaggedRecord::valueForKey(const QString &key) const
{
    if (key == u"tags")
        return m_tags ? Value(m_tags) : Value();
    return Record::valueForKey(key);
}

void TaggedRecord::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encode(QStringLiteral("properties"), m_properties ? Value(m_properties) : Value());
    coder.encode(QStringLiteral("tags"), m_tags ? Value(m_tags) : Value());
}

} // namespace vellumo
