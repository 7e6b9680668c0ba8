/*
 * Holds the rules, shared by all panels, that turn a request into dialog filters and the user's
 * answer into usable paths.
 */
#include "PanelPort.h"

#include <QFileInfo>

namespace vellumo {

QString PanelPort::withRequiredSuffix(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    // Only the last suffix counts, in either case: with "txt", notes.TXT stays as it is and
    // notes.md becomes notes.md.txt.
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + suffix;
}

QStringList PanelPort::allowedPaths(const QStringList &paths, const OpenPanelRequest &request)
{
    QStringList allowed;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            if (request.allowFolders)
                allowed << path;
            // A folder never meets the suffix test below.
            continue;
        }
        if (!request.allowFiles)
            continue;
        const bool suffixOk = request.allowedSuffixes.isEmpty()
                              || request.allowedSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
        if (suffixOk)
            allowed << path;
    }
    // Cut after filtering, so that the first allowed path is kept, not merely the first chosen.
    if (!request.allowMultiple && allowed.size() > 1)
        allowed = allowed.mid(0, 1);
    return allowed;
}

QStringList PanelPort::nameFiltersFor(const OpenPanelRequest &request)
{
    if (!request.nameFilters.isEmpty())
        return request.nameFilters;
    if (request.allowedSuffixes.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &suffix : request.allowedSuffixes)
        patterns << QStringLiteral("*.") + suffix;
    // One filter covers all suffixes: mdb and txt give "*.mdb *.txt".
    return {patterns.join(u' ')};
}

} // namespace vellumo
