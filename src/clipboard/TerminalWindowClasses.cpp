/*
 * Decides whether a window is a terminal by comparing the names it gives for itself with a
 * built-in list plus the names stored in the settings. The known names are gathered afresh on each
 * call, one match is enough, and a window without names counts as no terminal.
 */
#include "TerminalWindowClasses.h"

#include "Defaults.h"

#include <QRegularExpression>

namespace vellumo {

const QString TerminalWindowClasses::settingsKey = QStringLiteral("prefsTerminalWindowClasses");

QStringList TerminalWindowClasses::builtIn()
{
    return {QStringLiteral("xterm"),          QStringLiteral("uxterm"),         QStringLiteral("gnome-terminal"),
            QStringLiteral("gnome-terminal-server"), QStringLiteral("org.gnome.Console"), QStringLiteral("kgx"),
            QStringLiteral("konsole"),        QStringLiteral("yakuake"),        QStringLiteral("alacritty"),
            QStringLiteral("kitty"),          QStringLiteral("xfce4-terminal"), QStringLiteral("mate-terminal"),
            QStringLiteral("lxterminal"),     QStringLiteral("qterminal"),      QStringLiteral("terminator"),
            QStringLiteral("tilix"),          QStringLiteral("guake"),          QStringLiteral("tilda"),
            QStringLiteral("urxvt"),          QStringLiteral("rxvt"),           QStringLiteral("st"),
            QStringLiteral("st-256color"),    QStringLiteral("sakura"),         QStringLiteral("terminology"),
            QStringLiteral("wezterm"),        QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("foot"),
            QStringLiteral("roxterm"),        QStringLiteral("cool-retro-term"), QStringLiteral("deepin-terminal"),
            QStringLiteral("io.elementary.terminal"), QStringLiteral("eterm"), QStringLiteral("tabby")};
}

TerminalWindowClasses::TerminalWindowClasses(const Defaults &defaults)
    : m_defaults(defaults)
{
}

bool TerminalWindowClasses::isTerminal(const QStringList &windowClass) const
{
    if (windowClass.isEmpty())
        return false;
    // Read at the moment of use, so an addition counts from the next paste.
    QStringList known = builtIn();
    // A value that is neither an array nor a text adds nothing, and array elements that are not
    // text are skipped; the built-in names still apply.
    const Value added = m_defaults.object(settingsKey);
    if (added.isArray()) {
        for (const Value &name : *added.array())
            if (name.isText())
                known.append(name.text());
    } else if (added.isText()) {
        // A run of commas and whitespace is one separator: "foo, bar," gives foo and bar, with the
        // empty part at the end dropped.
        static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
        known.append(added.text().split(separators, Qt::SkipEmptyParts));
    }
    // Whole names are compared, as a short one such as "st" would otherwise be found inside many
    // others. Trimming serves array elements, which are not split and may carry spaces.
    for (const QString &name : windowClass)
        for (const QString &terminal : std::as_const(known))
            if (name.compare(terminal.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace vellumo
