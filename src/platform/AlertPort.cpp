/*
 * Funnels both forms of show into present, guarding the button list before and the answer after.
 */
#include "AlertPort.h"

#include <QCoreApplication>

#include <algorithm>

namespace vellumo {

int AlertPort::show(const QString &title, const QString &message, const QStringList &buttons, QWidget *parent,
                    bool asSheet)
{
    return show(Alert{title, message, buttons, parent, asSheet});
}

int AlertPort::show(Alert alert)
{
    if (alert.buttons.isEmpty())
        alert.buttons << QCoreApplication::translate("Localizable", "OK");
    // With two buttons, -1 becomes 0 and 5 becomes 1. The default button added above keeps the
    // upper bound from falling below 0.
    return std::clamp(present(alert), 0, int(alert.buttons.size()) - 1);
}

} // namespace vellumo
