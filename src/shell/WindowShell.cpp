/*
 * Builds the parts around the main window, connects them to each other and keeps them alive.
 * Requests from the tray item reach the main window either through the presenter or as a click on
 * its toggle button, while the preferences and about windows share one path, present(), to the
 * front. The constructor does the wiring; awakeFromNib is a second step for the hot-key owner and
 * the preference panel.
 */
#include "WindowShell.h"

#include "AboutWindow.h"
#include "ActivationPort.h"
#include "AlertPort.h"
#include "Defaults.h"
#include "GeneralPreferencesPane.h"
#include "KeepOpenToggles.h"
#include "KeyComboRecorder.h"
#include "Localized.h"
#include "LoginItem.h"
#include "ShortcutActivateDemo.h"
#include "StatusItemController.h"
#include "SystemSettingsLauncher.h"
#include "TabSwitcher.h"
#include "WindowLevel.h"
#include "WindowPresenter.h"
#include "WindowSizeKeeper.h"
#include "ZoomAnimator.h"
#include "ZyPreferencePanel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace vellumo {

// Members are initialised in the order the header declares them, whatever the order here. m_zoom
// has to stay ahead of m_presenter, which is built from *m_zoom and keeps a reference to it;
// destruction runs backwards, so the presenter goes before the animator it refers to.
WindowShell::WindowShell(Defaults &defaults, const Outlets &outlets, Ports ports, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_ports(ports)
    , m_outlets(outlets)
    , m_zoom(std::make_unique<ZoomAnimator>())
    , m_presenter(std::make_unique<WindowPresenter>(
          defaults, *m_zoom, ports.activation,
          WindowPresenter::Outlets{outlets.window, outlets.closeButton, outlets.searchFields, outlets.openingLists,
                                   outlets.tabLists}))
    , m_keepOpen(std::make_unique<KeepOpenToggles>(defaults, outlets.keepOpenToggles))
    , m_tabs(std::make_unique<TabSwitcher>(defaults))
    , m_statusItems(std::make_unique<StatusItemController>(defaults, ports.alerts))
    // The hot key is read and registered as soon as its owner exists.
    , m_hotKeyOwner(std::make_unique<ShortcutActivateDemo>(ports.hotKeys, defaults))
{
    m_hotKeyOwner->setToggleButton(outlets.toggleButton);
    // Before the window is first shown, so that it opens at the kept size.
    new WindowSizeKeeper(defaults, outlets.window, this);
    m_statusItems->setBringToFront([this] { m_presenter->activateIgnoringOtherApps(); });
    // The button belongs to the caller and may be destroyed first; the QPointer then reads null
    // and the request is dropped.
    m_statusItems->setToggleWindow([button = QPointer<QAbstractButton>(outlets.toggleButton)] {
        if (button)
            button->click();
    });

    // The hot-key owner and the general pane share this one recorder, so it is made before either
    // receives it.
    m_recorder = new KeyComboRecorder;
    m_recorder->setObjectName(QStringLiteral("recorderControl"));
    m_hotKeyOwner->setRecorderControl(m_recorder);
    m_generalPane = new GeneralPreferencesPane(defaults, m_recorder);
    connect(m_generalPane, &GeneralPreferencesPane::trayOptionClicked, this,
            [this] { m_statusItems->toggleStatusItem(); });
    connect(m_generalPane, &GeneralPreferencesPane::addToLoginItemsClicked, this, &WindowShell::addToLoginItems);
    connect(m_generalPane, &GeneralPreferencesPane::openSystemSettingsClicked, this, &WindowShell::openSysPrefs);
    m_preferences = std::make_unique<ZyPreferencePanel>(m_generalPane);
    m_about = std::make_unique<AboutWindow>();
}

// Defined here because the header only forward-declares the types in the unique_ptrs, and deleting
// them needs their full definitions.
WindowShell::~WindowShell() = default;

QWidget *WindowShell::preferencesWindow() const { return m_preferences->window(); }

QWidget *WindowShell::aboutWindow() const { return m_about.get(); }

void WindowShell::awakeFromNib()
{
    m_hotKeyOwner->awakeFromNib();
    m_preferences->awakeFromNib();
}

void WindowShell::present(QWidget *window)
{
    // Done on every call, so a window dragged aside returns to the middle. In an area of 1920x1040
    // at 0,0 the centre is 959,519, and a 640x400 frame moves to 639,319. Without a screen the
    // window stays where it is.
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = window->frameGeometry().size();
        window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    WindowLevel::raiseToLevelOne(window);
    // Asked before the window is shown and activated, since those steps move the focus that is to
    // be remembered.
    m_ports.activation.rememberFocus();
    window->show();
    window->raise();
    window->activateWindow();
    // Last, because windowHandle() is null until the native window exists, which show() ensures.
    m_ports.activation.activate(window->windowHandle());
}

void WindowShell::openPrefs() { present(m_preferences->window()); }

void WindowShell::showAbout()
{
    present(m_about.get());
}

void WindowShell::terminateApp()
{
    if (m_outlets.closeButton)
        m_outlets.closeButton->click();
    // Only asks the event loop to end; the callers up the stack still run to their return.
    QCoreApplication::quit();
}

void WindowShell::addToLoginItems()
{
    QString error;
    // The entry gets the path of the binary running now. On failure the reason in error goes to
    // the log only, while the alert names the file; the early return keeps the success message
    // from following.
    if (!LoginItem::install(QCoreApplication::applicationFilePath(), &error)) {
        qWarning("Vellumo: the autostart entry %s could not be written: %s", qPrintable(LoginItem::autostartPath()),
                 qPrintable(error));
        m_ports.alerts.show(localized("Vellumo could not be added to the programs that start at login."),
                            localized("The file %1 could not be written.").arg(LoginItem::autostartPath()),
                            {localized("OK")});
        return;
    }
    m_ports.alerts.show(localized("Success!"), localized("Vellumo will now automatically open when you log in."),
                        {localized("OK")});
}

void WindowShell::openSysPrefs()
{
    // Success is silent, as the opened settings speak for themselves; a failure only beeps.
    if (!SystemSettingsLauncher::open())
        m_ports.alerts.beep();
}

} // namespace vellumo
