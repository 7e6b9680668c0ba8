/*
 * Checks a name and trims it: " work " gives "work", "a,b" gives an empty text, and blanks alone
 * are refused before the comma is looked for.
 */
#include "NNTags.h"

#include <QCoreApplication>

namespace vellumo {

QString NNTags::tagForName(const QString &name, int)
{
    return whyRefused(name).isEmpty() ? name.trimmed() : QString();
}

QString NNTags::whyRefused(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("Localizable", "A tag needs a name.");
    if (name.contains(QLatin1Char(',')))
        return QCoreApplication::translate("Localizable",
                                           "A tag name cannot contain a comma: \"%1\" would become several tags.")
            .arg(name);
    return {};
}

} // namespace vellumo
