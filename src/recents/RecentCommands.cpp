#include "RecentCommands.h"

#include "AlertPort.h"
#include "Defaults.h"
#include "ListController.h"

#include <QWidget>

namespace vellumo {

namespace {

constexpr int recentTab = 2;

} // namespace

RecentCommands::RecentCommands(ListController *list, Defaults &defaults, AlertPort &alerts, QWidget *window,
                               std::function<void()> activateIgnoringOtherApps, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_window(window)
    , m_activate(std::move(activateIgnoringOtherApps))
{
}

bool RecentCommands::confirm(const QString &title, const QString &message, const QString &button)
{
    if (m_activate)
        m_activate();
    return m_alerts.show(title, message, {button, QStringLiteral("Cancel")}, m_window) == 0;
}

void RecentCommands::clearRecentList(QObject *)
{
    m_defaults.set(QStringLiteral("selectedTabIndex"), recentTab);
    if (!m_list || m_list->count() == 0) {
        m_alerts.beep();
        return;
    }
    // The entries shown when the question is asked, and only those: the desktop
    // may open a document while the alert is up, and the user was not asked about it.
    const QList<Value> asked = m_list->arrangedObjects();
    const qsizetype all = m_list->content() ? m_list->content()->size() : asked.size();
    const bool underSearch = asked.size() < all;
    const QString title = underSearch ? tr("Clear the shown recent documents") : QStringLiteral("Clear all recent documents");
    const QString message = underSearch
                                ? tr("Do you really want to clear the %n recent documents that the search shows? The "
                                     "other documents stay.", nullptr, int(asked.size()))
                                : QStringLiteral("Do you really want to clear all recent documents?");
    if (!confirm(title, message, QStringLiteral("Clear")))
        return;
    if (m_list)
        m_list->removeObjects(asked);
}

void RecentCommands::deleteRecent(QObject *)
{
    m_defaults.set(QStringLiteral("selectedTabIndex"), recentTab);
    const Value asked = m_list ? m_list->selectedObject() : Value();
    if (asked.isNone()) {
        m_alerts.beep();
        return;
    }
    if (!confirm(QStringLiteral("Remove recent document from list"),
                 QStringLiteral("Do you really want to remove the selected recent document from list? The "
                                "document itself won't be touched."),
                 QStringLiteral("Remove")))
        return;
    // The entry asked about: while the alert was up the desktop may have
    // opened a document, which the list then selected instead.
    if (m_list)
        m_list->removeObjects({asked});
}

} // namespace vellumo
