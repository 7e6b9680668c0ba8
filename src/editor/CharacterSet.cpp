#include "CharacterSet.h"

namespace vellumo {

CharacterSet CharacterSet::fromCharacters(QStringView characters)
{
    CharacterSet set;
    for (char16_t c : characters)
        set.m_bits->set(c);
    return set;
}

} // namespace vellumo
