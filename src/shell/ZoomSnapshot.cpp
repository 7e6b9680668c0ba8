/*
 * Paints one pixmap stretched over a frameless top-level widget, so whoever resizes the widget
 * also scales the picture.
 */
#include "ZoomSnapshot.h"

#include <QPainter>

namespace vellumo {

ZoomSnapshot::ZoomSnapshot()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("zoomSnapshot"));
    // Untitled, it would carry the program's name and pass for the main window.
    setWindowTitle(QStringLiteral("zoom"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent covers the whole rect, so Qt need not fill the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void ZoomSnapshot::setPicture(const QPixmap &picture) { m_picture = picture; }

void ZoomSnapshot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Plain scaling keeps each repaint cheap while the widget changes size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace vellumo
