#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace vellumo {

class AlertPort;
class Defaults;

// The feedback form's worker: checks the form, builds the message and posts it
// to the maker's endpoint, which forwards it as mail.
class Mailer final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QPlainTextEdit *text = nullptr;
        QLineEdit *absender = nullptr;
        QLineEdit *empfaenger = nullptr;
        QLabel *thanks = nullptr;
        QComboBox *betreff = nullptr;
        QProgressBar *indicator = nullptr;
        QWidget *window = nullptr;
    };

    Mailer(Defaults &defaults, AlertPort &alerts, Outlets outlets, QObject *parent = nullptr);

    void awakeFromNib();
    void send(QObject *sender = nullptr);
    void closeWindow(QObject *sender = nullptr);
    static QByteArray urlEncodeValue(const QString &value);

    // The text the endpoint mails: the user's language, then the message.
    static QString messageText(const QString &language, const QString &message);
    // "?action=sendmail&to=…&name=…&email=…&message=…", as UTF-8.
    static QByteArray body(const QString &to, const QString &subject, const QString &email, const QString &message);

    // The platform gives up on an unanswered post long before this.
    static constexpr int sendTimeoutMs = 60 * 1000;
    static constexpr int closeDelayMs = 1000;

private:
    Defaults &m_defaults;
    AlertPort &m_alerts;
    Outlets m_outlets;
};

} // namespace vellumo
