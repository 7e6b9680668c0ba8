/*
 * Works out where data, settings, state and caches live, from the XDG variables with fixed
 * defaults. The four home getters share one helper that takes a single path, while the system
 * directories come from a colon-separated list. Nothing is cached, and no directory is created or
 * checked for existence.
 */
#include "XdgPaths.h"

#include <QDir>

namespace vellumo::XdgPaths {

namespace {

// Relative values are invalid by the base-directory rules and are ignored.
QString fromEnvironment(const char *name, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + fallbackBelowHome;
}

} // namespace

QString dataHome() { return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString configHome() { return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString stateHome() { return fromEnvironment("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString cacheHome() { return fromEnvironment("XDG_CACHE_HOME", QStringLiteral(".cache")); }

QStringList dataDirs()
{
    QStringList dirs;
    // Empty and relative entries drop out, so "/a/::b:/c" gives /a and /c; the defaults stand in
    // only when nothing is left.
    for (const QString &dir : qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    if (dirs.isEmpty())
        dirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return dirs;
}

} // namespace vellumo::XdgPaths
