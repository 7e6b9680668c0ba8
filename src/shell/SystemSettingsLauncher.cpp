/*
 * Looks up a fixed list of settings programs in order and starts the first one found on the PATH.
 */
#include "SystemSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace vellumo::SystemSettingsLauncher {

QStringList programs()
{
    return {QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
            QStringLiteral("xfce4-settings-manager")};
}

bool open(QString *started)
{
    for (const QString &name : programs()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            continue;
        if (started)
            *started = path;
        // The first program found decides: if it fails to start, the later ones are not tried,
        // though `started` already holds its path.
        return QProcess::startDetached(path, {});
    }
    return false;
}

} // namespace vellumo::SystemSettingsLauncher
