#include "WindowLevel.h"

#include <QWidget>

namespace vellumo::WindowLevel {

void raiseToLevelOne(QWidget *window)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window takes it off the screen.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show();
}

} // namespace vellumo::WindowLevel
