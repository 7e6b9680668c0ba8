#include "QtAlertPort.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace vellumo {

void QtAlertPort::beep() { QApplication::beep(); }

int QtAlertPort::present(const Alert &alert)
{
    QMessageBox box(alert.parent);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(alert.title);
    box.setInformativeText(alert.message);
    // The program's own icon, as alerts of a desktop utility carry.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        box.setIconPixmap(icon.pixmap(64, 64));
    box.setWindowModality(alert.asSheet && alert.parent ? Qt::WindowModal : Qt::ApplicationModal);
    // An alert of no window of ours would otherwise open beneath our windows that
    // stay above others, holding the focus where the user cannot see it.
    if (!alert.parent)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QList<QPushButton *> buttons;
    QPushButton *escape = nullptr;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        const QString &text = alert.buttons.at(i);
        const bool cancel = text.compare(QApplication::translate("Localizable", "Cancel"), Qt::CaseInsensitive) == 0
                            || text.compare(QStringLiteral("Cancel"), Qt::CaseInsensitive) == 0;
        // Roles only place the buttons the way the desktop does; the answer is
        // the position in the caller's list.
        const auto role = i == 0 ? QMessageBox::AcceptRole : cancel ? QMessageBox::RejectRole : QMessageBox::ActionRole;
        QPushButton *button = box.addButton(text, role);
        buttons << button;
        if (cancel && !escape)
            escape = button;
    }
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(escape ? escape : buttons.last());
    box.exec();
    const int index = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return index >= 0 ? index : int(buttons.indexOf(escape ? escape : buttons.last()));
}

} // namespace vellumo
