/*
 * Checks the feedback form, posts it and shows the user the outcome. send runs from top to bottom
 * on one stack, although the post inside it serves events until the answer arrives. The widgets
 * are borrowed through the outlets and used without null checks, so they must exist before
 * awakeFromNib and outlast any send.
 */
#include "Mailer.h"

#include "AlertPort.h"
#include "FormEncoding.h"
#include "HttpExchange.h"
#include "Localized.h"
#include "ServiceAddresses.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace vellumo {

namespace {
constexpr int minimumMessageLength = 10; // UTF-16 units
constexpr int minimumAddressLength = 7;
} // namespace

Mailer::Mailer(Defaults &defaults, AlertPort &alerts, Outlets outlets, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_outlets(outlets)
{
}

void Mailer::awakeFromNib()
{
    m_outlets.indicator->hide();
    m_outlets.thanks->hide();
}

QByteArray Mailer::urlEncodeValue(const QString &value) { return FormEncoding::urlEncodeValue(value); }

// For "en" and "Hello" this gives "Language:", 24 non-breaking spaces as entities, "en", six line
// breaks and "Hello". The markup is percent-escaped later, in body.
QString Mailer::messageText(const QString &language, const QString &message)
{
    QString text = QStringLiteral("Language:");
    for (int i = 0; i < 24; ++i)
        text += QStringLiteral("&nbsp;");
    text += language + QStringLiteral("<br><br>") + QStringLiteral("<br /><br /><br /><br />") + message;
    return text;
}

// The subject travels in the "name" field. Each value is escaped separately, so an "&" in the
// message becomes "%26" and starts no new field.
QByteArray Mailer::body(const QString &to, const QString &subject, const QString &email, const QString &message)
{
    return "?action=" + urlEncodeValue(QStringLiteral("sendmail")) + "&to=" + urlEncodeValue(to)
           + "&name=" + urlEncodeValue(subject) + "&email=" + urlEncodeValue(email) + "&message=" + urlEncodeValue(message);
}

void Mailer::send(QObject *)
{
    const auto refuse = [this](const char *text) {
        m_alerts.show(localized("Error!"), localized(text), {localized("OK")}, m_outlets.window);
    };
    const QString message = m_outlets.text->toPlainText();
    // Counts the raw text, spaces and line breaks included.
    if (message.size() < minimumMessageLength)
        return refuse("Please write at least some words. Thanks.");
    // The first entry cannot be sent as a subject; the test also covers -1, which a combo box
    // reports when nothing is selected.
    if (m_outlets.betreff->currentIndex() <= 0)
        return refuse("Please select subject. Thanks.");

    const QStringList languages = QLocale::system().uiLanguages();
    const QString text = messageText(languages.value(0), message);
    m_outlets.indicator->show();

    const QString typed = m_outlets.absender->text();
    const QString email = typed.size() >= minimumAddressLength ? typed : ServiceAddresses::noReplyAddress(m_defaults);
    const QByteArray content = body(ServiceAddresses::feedbackRecipient(m_defaults), m_outlets.betreff->currentText(),
                                    email, text);
    const HttpHeaders headers{{"Content-Length", QByteArray::number(content.size())},
                              {"Content-Type", "application/x-www-form-urlencoded"}};
    // The form window is disabled during this call, so a second click cannot start another send.
    const HttpAnswer answer = HttpExchange::post(ServiceAddresses::url(m_defaults, ServiceAddresses::Address::Feedback),
                                                 headers, content, sendTimeoutMs, m_outlets.window);
    m_outlets.indicator->hide();
    if (answer.abandoned)
        return;

    if (answer.succeeded()) {
        m_outlets.thanks->show();
        // The timer is tied to this object and does not fire if the Mailer is gone by then.
        QTimer::singleShot(closeDelayMs, this, [this] { closeWindow(); });
        return;
    }
    // Covers an unreachable server and a refusing status alike. The window stays open with its
    // text, so the user can try again.
    refuse("Please check your internet connection and try again.");
}

void Mailer::closeWindow(QObject *) { m_outlets.window->hide(); }

} // namespace vellumo
