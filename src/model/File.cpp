#include "File.h"

namespace vellumo {

File::File()
{
    m_properties = newShelfEntryProperties();
}

File::File(const KeyedUnarchiver &coder)
{
    // Only what was stored: a missing key leaves its field absent.
    setProperties(coder.decode(QStringLiteral("properties")).dictionary());
    setTags(coder.decode(QStringLiteral("tags")).array());
}

void File::setProperties(const DictionaryRef &properties) { shareProperties(properties); }

} // namespace vellumo
