/*
 * A tool button that shows its colour as an icon and opens a colour dialog when clicked. setColor
 * does not emit activated; a choice confirmed in the dialog does, even when it equals the old
 * colour.
 */
#include "ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace vellumo {

ColorWell::ColorWell(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(36, 16));
    connect(this, &QToolButton::clicked, this, &ColorWell::chooseColor);
    updateSwatch();
}

void ColorWell::setColor(const QColor &color)
{
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    updateSwatch();
}

void ColorWell::chooseColor()
{
    const QColor chosen =
        QColorDialog::getColor(m_color, this, toolTip(), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour: the old one stays and nothing is emitted.
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit activated(this);
}

void ColorWell::updateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // A checkerboard behind the colour shows its transparency.
    const int cell = 4;
    for (int y = 0; y < swatch.height(); y += cell)
        for (int x = 0; x < swatch.width(); x += cell)
            painter.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? Qt::lightGray : Qt::white);
    painter.fillRect(swatch.rect(), m_color);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel beyond the given width and height, so the rectangle is
    // shrunk to keep its right and bottom edges visible.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

} // namespace vellumo
