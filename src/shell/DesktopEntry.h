#pragma once

#include <QString>
#include <QStringList>

namespace vellumo {

// The escaping rules of freedesktop Desktop Entry files, for the lines the
// program writes itself.
namespace DesktopEntry {

// One argument of an Exec line as it is written in the file: quoted when it
// holds a reserved character, with `"`, `` ` ``, `$` and `\` escaped inside the
// quotes, `%` doubled, and then the escapes of a string value applied on top
// (so a literal backslash ends up as four).
QString execArgument(const QString &argument);
QString execLine(const QStringList &arguments);
// A string value: backslash, newline, tab and carriage return escaped.
QString escapeValue(const QString &value);

} // namespace DesktopEntry
} // namespace vellumo
