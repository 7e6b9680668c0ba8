/*
 * Stores the chosen tab, 0 to 3, as a setting; controlClick takes it from a tab bar and ignores
 * other senders.
 */
#include "TabSwitcher.h"

#include "Defaults.h"

#include <QTabBar>

namespace vellumo {

void TabSwitcher::showTab(int index)
{
    if (index < 0 || index > 3)
        return;
    m_defaults.set(QStringLiteral("selectedTabIndex"), index);
    // Nothing here turns auto-hide off again when another tab is chosen.
    if (index == 3 && m_defaults.boolean(QStringLiteral("prefsEnableFloating")))
        m_defaults.set(QStringLiteral("prefsAutoHide"), true);
}

void TabSwitcher::controlClick(QObject *sender)
{
    if (const auto *bar = qobject_cast<QTabBar *>(sender))
        showTab(bar->currentIndex());
}

} // namespace vellumo
