#include "Email.h"

#include "Picture.h"

namespace vellumo {

Email::Email()
{
    m_properties = DictionaryObject::make({
        {QStringLiteral("title"), Value("New Item")},
        {QStringLiteral("date"), creationDate()},
        {QStringLiteral("body"), Value("")},
        {QStringLiteral("bodystring"), Value("")},
        {QStringLiteral("image"), Picture::named(QStringLiteral("archiveImage"))},
        {QStringLiteral("syntax"), Value("")},
    });
}

Email::Email(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    // setProperties would store a copy; decodeCopy gives the record one of its own directly.
    m_properties = coder.decodeCopy(QStringLiteral("properties")).dictionary();
    setTags(coder.decode(QStringLiteral("tags")).array());
}

void Email::setProperties(const DictionaryRef &properties) { takeCopyOfProperties(properties); }

} // namespace vellumo
