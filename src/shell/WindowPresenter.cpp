#include "WindowPresenter.h"

#include "ActivationPort.h"
#include "Defaults.h"
#include "ListController.h"
#include "WindowLevel.h"
#include "ZoomAnimator.h"
#include "ZoomSnapshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace vellumo {

WindowPresenter::WindowPresenter(Defaults &defaults, ZoomAnimator &zoom, ActivationPort &activation, Outlets outlets,
                                 QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_zoom(zoom)
    , m_activation(activation)
    , m_outlets(std::move(outlets))
{
    // The grown window gets the focus as the program's own request, which the
    // desktop honours even though another program had it.
    connect(&m_zoom, &ZoomAnimator::finished, this, [this] {
        if (std::exchange(m_focusWhenShown, false))
            bringForward();
    });
    // Where the program stood in its requests for the focus when it last lost it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            m_requestsAtLoss = m_focusRequests;
    });
}

void WindowPresenter::bringForward()
{
    QWidget *window = m_outlets.window;
    if (!window || !window->isVisible())
        return;
    ++m_focusRequests;
    window->raise();
    window->activateWindow();
    m_activation.activate(window->windowHandle());
}

QRect WindowPresenter::zoomRect(const QObject *sender)
{
    const auto *control = qobject_cast<const QWidget *>(sender);
    if (!control)
        return {};
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

bool WindowPresenter::animate() const { return !m_defaults.boolean(QStringLiteral("prefsDisableAnimation")); }

bool WindowPresenter::isWindowKey() const
{
    QWidget *window = m_outlets.window;
    // The server's account, not the toolkit's: after a quick hide and show the
    // toolkit can stay convinced that the focus went, while the user types into
    // the window; a toggle would then bring forward, for ever, what it should hide.
    return window && window->isVisible() && m_activation.holdsFocus(window->windowHandle());
}

void WindowPresenter::toggleWindowAction(QObject *sender)
{
    QWidget *window = m_outlets.window;
    if (!window)
        return;
    // A toggle during an animation acts on the state the animation ends in.
    m_zoom.finish();
    const QRect rect = zoomRect(sender);
    if (isWindowKey()) {
        takeOff(rect);
        clearSearchFields();
        hideApplication();
    } else if (window->isVisible()) {
        // Brought forward as it is: tab, fields and selection stay.
        activateIgnoringOtherApps();
    } else {
        open(rect);
    }
}

void WindowPresenter::open(const QRect &zoomFrom)
{
    QWidget *window = m_outlets.window;
    WindowLevel::raiseToLevelOne(window);
    if (!m_defaults.boolean(QStringLiteral("prefsDontCenter")))
        centre();
    if (m_defaults.boolean(QStringLiteral("prefsShowClippings")))
        m_defaults.set(QStringLiteral("selectedTabIndex"), 0);
    const bool focusSearch = m_defaults.integer(QStringLiteral("prefsSelectSearch")) == 1;
    if (focusSearch) {
        focusSearchField();
        if (m_defaults.integer(QStringLiteral("selectedTabIndex")) == 3
            && m_defaults.boolean(QStringLiteral("prefsEnableFloating")))
            m_defaults.set(QStringLiteral("prefsAutoHide"), true);
    } else {
        focusShownList();
    }
    if (!m_defaults.boolean(QStringLiteral("prefsSelectLast")))
        for (ListController *list : std::as_const(m_outlets.openingLists))
            if (list)
                list->setSelectionIndex(0);
    activateIgnoringOtherApps();
    if (animate()) {
        m_focusWhenShown = true;
        m_zoom.zoomOn(window, zoomFrom);
    } else {
        window->show();
        bringForward();
        window->update();
    }
}

void WindowPresenter::takeOff(const QRect &zoomInto)
{
    if (animate())
        m_zoom.zoomOff(m_outlets.window, zoomInto);
    else
        m_outlets.window->hide();
}

void WindowPresenter::closeWindow(QObject *sender)
{
    QWidget *window = m_outlets.window;
    m_zoom.finish();
    const QRect rect = zoomRect(sender);
    if (!window || !window->isVisible())
        return;
    takeOff(rect);
    clearSearchFields();
}

void WindowPresenter::applicationWillResignActive()
{
    if (m_defaults.boolean(QStringLiteral("prefsAutoHide")))
        return;
    // The desktop tells of a lost focus a moment late; when it comes while the
    // window grows back, the program is on its way to the front, not away.
    if (m_zoom.isGrowing())
        return;
    // Nor once the window was asked for since the focus went: the loss is older
    // than the user's wish to see the window, and closing would undo it.
    if (m_focusRequests != m_requestsAtLoss)
        return;
    // A loss the server does not know of is the toolkit's alone (a focus event
    // out of order, a report that outlived the focus coming back).
    if (m_activation.programHoldsFocus())
        return;
    if (m_outlets.closeButton)
        m_outlets.closeButton->click();
}

void WindowPresenter::clearSearchFields()
{
    for (QLineEdit *field : std::as_const(m_outlets.searchFields))
        if (field)
            field->setText(QString());
}

void WindowPresenter::centre()
{
    QWidget *window = m_outlets.window;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void WindowPresenter::focusSearchField()
{
    const qint64 tab = m_defaults.integer(QStringLiteral("selectedTabIndex"));
    if (tab < 0 || tab >= m_outlets.searchFields.size())
        return;
    QLineEdit *field = m_outlets.searchFields.at(tab);
    if (!field)
        return;
    // Also on a hidden window: the field becomes the window's focus and has it
    // as soon as the window is active.
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void WindowPresenter::focusShownList()
{
    const qint64 tab = m_defaults.integer(QStringLiteral("selectedTabIndex"));
    if (tab < 0 || tab >= m_outlets.tabLists.size())
        return;
    if (QWidget *list = m_outlets.tabLists.at(tab))
        list->setFocus(Qt::ShortcutFocusReason);
}

void WindowPresenter::activateIgnoringOtherApps()
{
    m_activation.rememberFocus();
    const QList<QPointer<QWidget>> putAway = std::exchange(m_putAway, {});
    for (const QPointer<QWidget> &w : putAway)
        if (w)
            w->show();
    bringForward();
}

void WindowPresenter::hideApplication()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The tray icon of an X11 system tray is a window of ours that belongs to the panel.
        if (!w->isVisible() || qobject_cast<ZoomSnapshot *>(w) || w->inherits("QSystemTrayIconSys"))
            continue;
        // The main window comes back through its toggle, not with the others.
        if (w == m_outlets.window) {
            w->hide();
            continue;
        }
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
            continue;
        // Hiding a running alert would answer it.
        if (w->isModal())
            continue;
        w->hide();
        m_putAway << w;
    }
    m_activation.handBackFocus();
}

} // namespace vellumo
