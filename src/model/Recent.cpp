/*
 * Extends the tagged record with one more list, tempArray, which is read, looked up and written
 * under that same key. The dictionary is shared with whoever supplies it, whereas both lists are
 * copied.
 */
#include "Recent.h"

namespace vellumo {

Recent::Recent()
{
    m_properties = newShelfEntryProperties();
}

Recent::Recent(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    setProperties(coder.decode(QStringLiteral("properties")).dictionary());
    setTags(coder.decode(QStringLiteral("tags")).array());
    setTempArray(coder.decode(QStringLiteral("tempArray")).array());
}

void Recent::setProperties(const DictionaryRef &properties) { shareProperties(properties); }

// An absent list stays absent, and copyOf counts a mutation even then.
void Recent::setTempArray(const ArrayRef &tempArray) { m_tempArray = copyOf(tempArray); }

Value Recent::valueForKey(const QString &key) const
{
    if (key == u"tempArray")
        return m_tempArray ? Value(m_tempArray) : Value();
    return TaggedRecord::valueForKey(key);
}

void Recent::encodeWithCoder(KeyedArchiver &coder) const
{
    // The base writes the properties and tags that the decoding constructor reads back.
    TaggedRecord::encodeWithCoder(coder);
    coder.encode(QStringLiteral("tempArray"), m_tempArray ? Value(m_tempArray) : Value());
}

} // namespace vellumo
