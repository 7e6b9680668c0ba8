/*
 * Turns program arguments into one Exec line in two layers: execArgument applies the command
 * line's quoting and passes the result to escapeValue for the file's own string escapes, and
 * execLine joins the parts.
 */
#include "DesktopEntry.h"

namespace vellumo::DesktopEntry {

namespace {

// The characters that make an Exec argument need quotes.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

} // namespace

QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString execArgument(const QString &argument)
{
    // An empty argument still has to be there.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || isReserved(c) || c == u'\r';
    QString out;
    out.reserve(argument.size() + 8);
    if (quote)
        out += u'"';
    for (QChar c : argument) {
        if (c == u'%') {
            out += QStringLiteral("%%");
            continue;
        }
        // The argument $5 becomes "\$5" with its quotes here, and escapeValue then doubles the
        // backslash to give "\\$5".
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
    }
    if (quote)
        out += u'"';
    return escapeValue(out);
}

QString execLine(const QStringList &arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString &argument : arguments)
        parts << execArgument(argument);
    // A space inside an argument has forced quotes around it, so the bare spaces added here can
    // only separate arguments.
    return parts.join(u' ');
}

} // namespace vellumo::DesktopEntry
