/*
 * Keeps a group of buttons showing one stored boolean. The setting decides: toggleFloating writes
 * its opposite, and the observer copies the stored value back to the buttons.
 */
#include "KeepOpenToggles.h"

#include "Defaults.h"

#include <QAbstractButton>
#include <QSignalBlocker>

namespace vellumo {

namespace {
const QString autoHide = QStringLiteral("prefsAutoHide");
}

KeepOpenToggles::KeepOpenToggles(Defaults &defaults, QList<QAbstractButton *> toggles, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    for (QAbstractButton *toggle : toggles)
        if (toggle) {
            toggle->setCheckable(true);
            m_toggles << toggle;
        }
    m_defaults.observe(autoHide, this, [this] { applicationDidUpdate(); });
    // Shows the value the setting already has, without waiting for a change.
    applicationDidUpdate();
}

void KeepOpenToggles::applicationDidUpdate()
{
    const bool on = m_defaults.boolean(autoHide);
    for (const QPointer<QAbstractButton> &toggle : std::as_const(m_toggles))
        if (toggle && toggle->isChecked() != on) {
            // Otherwise setChecked would emit toggled, and a slot connected to it could take this
            // correction for a user's choice.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(on);
        }
}

void KeepOpenToggles::toggleFloating(QObject *)
{
    m_defaults.set(autoHide, !m_defaults.boolean(autoHide));
    // The clicked toggle flipped itself; the setting decides.
    applicationDidUpdate();
}

} // namespace vellumo
