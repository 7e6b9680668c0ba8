#include "ShellInterface.h"

#include "Defaults.h"
#include "MainViews.h"
#include "AppPorts.h"
#include "PlinkettAppDelegate.h"
#include "SearchFieldKeys.h"
#include "WindowShell.h"
#include "WqSCTDColorWellPrefsController.h"
#include "WqSCTDUserIdentifiersPrefsController.h"
#include "ZyPreferencePanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTableView>
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumo {

namespace {
// How long the program may be without a focused window before it counts as left.
constexpr int focusSettleMs = 150;

// The editor's colours and the user's own identifiers, as the Syntax pane shows them.
QWidget *makeSyntaxPane(Defaults &defaults)
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->addWidget(new WqSCTDColorWellPrefsController(defaults, pane));
    layout->addWidget(new WqSCTDUserIdentifiersPrefsController(defaults, pane), 1);
    return pane;
}
} // namespace

ShellInterface::ShellInterface(PlinkettAppDelegate &delegate, const MainViews &views, Defaults &defaults,
                               const AppPorts &ports, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    auto &d = m_delegate;
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/vellumo.svg")));

    const FrameViews &frame = views.frame;
    const TabViews &tabs = views.tabs;
    WindowShell::Outlets outlets;
    outlets.window = frame.window;
    outlets.toggleButton = frame.toggleButton;
    outlets.closeButton = frame.closeButton;
    outlets.keepOpenToggles = frame.floatButts;
    outlets.searchFields = {tabs.clippings.clippingSearch, tabs.snippets.archiveSearch, tabs.recents.recentSearch,
                            tabs.files.documentSearch};
    outlets.openingLists = {tabs.files.documentsController, tabs.clippings.clippingsController,
                            tabs.snippets.itemsController, tabs.recents.recentController};
    outlets.tabLists = {tabs.clippings.clippingsTable, tabs.snippets.itemsTable, tabs.recents.recentsTable,
                        tabs.files.filesTable};
    d.shell = new WindowShell(defaults, outlets,
                              {ports.alerts, ports.hotKeys, ports.activation}, &d);
    d.shell->preferencePanel().setSyntaxPane(makeSyntaxPane(defaults));

    for (QAbstractButton *toggle : frame.floatButts)
        connect(toggle, &QAbstractButton::clicked, &d, [&d, toggle] { d.toggleFloating(toggle); });

    // Return in the search fields of the tabs that send entries back.
    new SearchFieldKeys({{tabs.clippings.clippingSearch, tabs.clippings.clippingsTable, {}, true},
                         {tabs.snippets.archiveSearch, tabs.snippets.itemsTable, {tabs.snippets.archivsTable}, true},
                         {tabs.recents.recentSearch, tabs.recents.recentsTable, {}, false},
                         {tabs.files.documentSearch, tabs.files.filesTable, {}, false}},
                        [&d](QObject *sender) { d.insertItem(sender); }, &d);

    followActivation();
    d.shell->awakeFromNib();
}

// The program loses the focus when no window of ours has it any more.
void ShellInterface::followActivation()
{
    auto &d = m_delegate;
    // Closing one of our own panels leaves the program without a focused window
    // for a moment, until the main window takes the focus back; only a loss of
    // the focus that lasts is the user turning to another program.
    auto *settle = new QTimer(&d);
    settle->setSingleShot(true);
    settle->setInterval(focusSettleMs);
    connect(settle, &QTimer::timeout, &d, [&d] {
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            d.applicationWillResignActive();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, &d,
            [settle, active = QGuiApplication::applicationState() == Qt::ApplicationActive](Qt::ApplicationState state) mutable {
                const bool nowActive = state == Qt::ApplicationActive;
                if (active && !nowActive)
                    settle->start();
                else if (nowActive)
                    settle->stop();
                active = nowActive;
            });
}

} // namespace vellumo
