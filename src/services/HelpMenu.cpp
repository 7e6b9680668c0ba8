/*
 * Turns a fixed set of commands into QActions and carries them out. Each action's triggered signal
 * calls the matching slot, which either shows the feedback window or looks up an address and
 * passes it to the opener. Addresses are looked up at the moment of the click, so a changed
 * setting takes effect without rebuilding the menu.
 */
#include "HelpMenu.h"

#include "FeedbackController.h"
#include "Localized.h"
#include "ServiceAddresses.h"

#include <QAction>
#include <QDesktopServices>
#include <QWidget>

namespace vellumo {

using ServiceAddresses::Address;

HelpMenu::HelpMenu(Defaults &defaults, AlertPort &alerts, Outlets outlets, UrlOpener openUrl, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_outlets(outlets)
    , m_openUrl(openUrl ? std::move(openUrl) : UrlOpener([](const QUrl &url) { QDesktopServices::openUrl(url); }))
{
    // The text arrives as a variable, so QT_TRANSLATE_NOOP marks each literal for the translation
    // tools and localized() translates it here, once. The order of the add calls is the order of
    // actions().
    const auto add = [this](const char *text, const char *name, void (HelpMenu::*slot)(QObject *)) {
        auto *action = new QAction(localized(text), this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, action, slot] { (this->*slot)(action); });
        m_actions << action;
    };
    add(QT_TRANSLATE_NOOP("Localizable", "Send &Feedback…"), "showFeedback", &HelpMenu::showFeedback);
    add(QT_TRANSLATE_NOOP("Localizable", "Vellumo &Home Page"), "openOrlith", &HelpMenu::openOrlith);
    add(QT_TRANSLATE_NOOP("Localizable", "A&cknowledgements"), "openACK", &HelpMenu::openACK);
    add(QT_TRANSLATE_NOOP("Localizable", "&Support"), "openSupport", &HelpMenu::openSupport);
    add(QT_TRANSLATE_NOOP("Localizable", "&Manual"), "openManual", &HelpMenu::openManual);
}

HelpMenu::~HelpMenu() = default;

void HelpMenu::showFeedback(QObject *)
{
    // Created on first use and then kept, so later calls show the same form. Being a child of this
    // object, it is deleted along with it.
    if (!m_feedback)
        m_feedback = new FeedbackController(m_defaults, m_alerts, this);
    m_feedback->showWindow();
    // Calling an empty std::function would throw, so this test lets the caller leave the outlet
    // out.
    if (m_outlets.hideMainWindow)
        m_outlets.hideMainWindow();
}

void HelpMenu::openOrlith(QObject *)
{
    m_openUrl(ServiceAddresses::url(m_defaults, Address::HomePage));
    // The pointer is tested for null only, so the window has to live as long as these commands can
    // be triggered.
    if (m_outlets.aboutWindow)
        m_outlets.aboutWindow->hide();
}

void HelpMenu::openACK(QObject *)
{
    m_openUrl(ServiceAddresses::url(m_defaults, Address::Acknowledgements));
    if (m_outlets.aboutWindow)
        m_outlets.aboutWindow->hide();
}

void HelpMenu::openSupport(QObject *) { m_openUrl(ServiceAddresses::url(m_defaults, Address::Support)); }

void HelpMenu::openManual(QObject *) { m_openUrl(ServiceAddresses::url(m_defaults, Address::Manual)); }

} // namespace vellumo
