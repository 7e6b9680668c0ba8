#include "WindowSizeKeeper.h"

#include "Defaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vellumo {

WindowSizeKeeper::WindowSizeKeeper(Defaults &defaults, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_window(window)
{
    if (!m_window)
        return;
    restore();
    m_window->installEventFilter(this);
}

void WindowSizeKeeper::restore()
{
    const qint64 width = m_defaults.integer(QLatin1String(widthKey));
    const qint64 height = m_defaults.integer(QLatin1String(heightKey));
    if (width <= 0 || height <= 0)
        return;
    QSize size(int(qMin<qint64>(width, 100000)), int(qMin<qint64>(height, 100000)));
    // A size kept on a larger screen is cut to this one, so that the window
    // can still be moved and its edges reached.
    if (const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    m_window->resize(size.expandedTo(m_window->minimumSize()));
}

bool WindowSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Sizes the window takes while hidden are not the user's, nor are those of
    // a maximised or full-screen window, which the next start would not undo.
    if (watched == m_window && event->type() == QEvent::Resize && m_window->isVisible()
        && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        const QSize size = m_window->size();
        if (m_defaults.integer(QLatin1String(widthKey)) != size.width())
            m_defaults.set(QLatin1String(widthKey), qint64(size.width()));
        if (m_defaults.integer(QLatin1String(heightKey)) != size.height())
            m_defaults.set(QLatin1String(heightKey), qint64(size.height()));
    }
    return false;
}

} // namespace vellumo
