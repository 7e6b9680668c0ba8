/*
 * Creates the outbound services as children of one object and wires them to the main interface.
 * The update checker starts its work during construction, whereas the crash check waits for
 * applicationDidFinishLaunching. The defaults and alerts outlets are dereferenced at once and must
 * not be null.
 */
#include "ServicesInterface.h"

#include "BundleInfo.h"
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "HelpMenu.h"
#include "UpdatePane.h"
#include "WqUpdateChecker.h"

namespace vellumo {

ServicesInterface::ServicesInterface(Outlets outlets, QObject *parent)
    : QObject(parent)
{
    Defaults &defaults = *outlets.defaults;
    AlertPort &alerts = *outlets.alerts;
    m_help = new HelpMenu(defaults, alerts, {std::move(outlets.hideMainWindow), outlets.aboutWindow}, {}, this);
    m_crashReporter = new CrashReporter(defaults, alerts, {CrashHandler::crashFolder(), BundleInfo::processName()}, this);
    m_updateChecker = new WqUpdateChecker(
        defaults, alerts, {BundleInfo::bundleIdentifier(), BundleInfo::bundleVersion(), BundleInfo::displayName(), QStringLiteral(":/MacPAD.url"), {}}, this);
    // The pane is created without a parent, so the receiver has to take ownership. This step comes
    // before awakeFromNib so that the checker already has its prefsButton by then.
    if (outlets.setUpdatePane)
        outlets.setUpdatePane(new UpdatePane(*m_updateChecker));
    m_updateChecker->awakeFromNib();
}

ServicesInterface::~ServicesInterface() = default;

QList<QAction *> ServicesInterface::helpActions() const { return m_help->actions(); }

void ServicesInterface::applicationDidFinishLaunching() { m_crashReporter->check(); }

} // namespace vellumo
