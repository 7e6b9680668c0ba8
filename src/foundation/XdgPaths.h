#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

// The freedesktop base directories, read from the environment at each call so a
// test can point them at a temporary home.
namespace XdgPaths {

QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
QString configHome(); // $XDG_CONFIG_HOME or ~/.config
QString stateHome();  // $XDG_STATE_HOME or ~/.local/state
QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache
QStringList dataDirs(); // $XDG_DATA_DIRS or /usr/local/share:/usr/share

} // namespace XdgPaths
} // namespace vellumo
