#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vellumo {

// A modal alert: a title, a message and one to three buttons, the first being the
// default. Shown as a sheet, it blocks only its parent window.
struct Alert {
    QString title;
    QString message;
    QStringList buttons;
    QWidget *parent = nullptr;
    bool asSheet = false;
};

// Alerts and the system beep, so that every command can be driven by a test that
// answers the alerts itself.
class AlertPort {
public:
    virtual ~AlertPort() = default;

    // Shows the alert until a button is pressed and gives that button's index
    // (0 is the first). Without buttons the alert has one, "OK".
    int show(const QString &title, const QString &message, const QStringList &buttons = {},
             QWidget *parent = nullptr, bool asSheet = false);
    int show(Alert alert);

    virtual void beep() = 0;

protected:
    // The alert has at least one button; the answer is clamped to them.
    virtual int present(const Alert &alert) = 0;
};

} // namespace vellumo
