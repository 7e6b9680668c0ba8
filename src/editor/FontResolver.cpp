#include "FontResolver.h"

namespace vellumo {

bool FontResolver::isInstalled(const QString &family)
{
    return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

QFont FontResolver::resolve(const QString &family, QFontDatabase::SystemFont kind)
{
    if (isInstalled(family))
        return QFont(family);
    // The callers set the size, as they do on a named family.
    return QFontDatabase::systemFont(kind);
}

} // namespace vellumo
