#pragma once

#include <QString>

namespace vellumo {

// Starting the program when the user logs in: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/vellumo.desktop, whose Exec line names the
// binary that runs now.
namespace LoginItem {

QString autostartPath();
// The whole entry for a binary at that path.
QString entryText(const QString &binaryPath);
// Writes the entry (atomically); false with a reason when it could not.
bool install(const QString &binaryPath, QString *error = nullptr);

} // namespace LoginItem
} // namespace vellumo
