/*
 * Sets one bit per UTF-16 unit, before any copy shares the bitset.
 */
#include "CharacterSet.h"

namespace vellumo {

CharacterSet CharacterSet::fromCharacters(QStringView characters)
{
    CharacterSet set;
    for (QChar c : characters)
        set.m_bits->set(c.unicode());
    return set;
}

} // namespace vellumo
