#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

// The desktop's own settings program: the first one installed of those the
// common desktops bring.
namespace SystemSettingsLauncher {

QStringList programs();
// Starts it detached, without a shell; false when none is installed or it
// could not start. `started` gets the program's path.
bool open(QString *started = nullptr);

} // namespace SystemSettingsLauncher
} // namespace vellumo
