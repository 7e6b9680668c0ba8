/*
 * Writes the desktop entry that makes the session start the program at login. The path comes from
 * the user's configuration folder, entryText builds the contents around the given binary, and
 * install makes the folder if needed before writing the file.
 */
#include "LoginItem.h"

#include "AtomicFile.h"
#include "DesktopEntry.h"
#include "XdgPaths.h"

#include <QDir>
#include <QFileInfo>

namespace vellumo::LoginItem {

QString autostartPath() { return XdgPaths::configHome() + QStringLiteral("/autostart/vellumo.desktop"); }

QString entryText(const QString &binaryPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vellumo\n"
                          "Comment=Clipboard history and snippets\n"
                          "Icon=vellumo\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "Hidden=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopEntry::execLine({binaryPath}));
}

bool install(const QString &binaryPath, QString *error)
{
    const QString path = autostartPath();
    // The autostart folder is read by the session, not private to us.
    const QString folder = QFileInfo(path).absolutePath();
    // Missing parent folders are created too. The caller may pass a null error and rely on the
    // result alone.
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // The mode is 0644: the owner may write, everyone may read.
    return AtomicFile::write(path, entryText(binaryPath).toUtf8(), error,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
}

} // namespace vellumo::LoginItem
