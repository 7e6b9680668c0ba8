/*
 * Turns one Qt network request into a call that returns when the request is over, while events are
 * still served. get and post refuse an unusable URL, create a manager of their own and hand the
 * reply to exchange, which runs a local event loop until the reply finishes or a limit aborts it.
 * The caller receives an HttpAnswer by value, holding either a status and body or an error text
 * and no body. Since events run during the wait, other objects may change or disappear before the
 * call returns.
 */
#include "HttpExchange.h"

#include "Localized.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace vellumo {

// An error text wins over the status, and a 2xx answer gives an empty string.
QString HttpAnswer::failureDescription() const
{
    if (!error.isEmpty())
        return error;
    if (answered && !succeeded())
        return localized("The server answered with status %1.").arg(status);
    return {};
}

namespace HttpExchange {

namespace {

bool isLoopback(const QUrl &url)
{
    // A host name that is not a numeric address makes a null QHostAddress, which is not loopback,
    // so no name lookup happens here.
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Runs one request to its end: answered, failed, too long, or out of time.
HttpAnswer exchange(QNetworkReply *reply, qint64 maxBytes, int timeoutMs)
{
    HttpAnswer answer;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        // The error is set before abort(), because abort() makes the reply finish and so ends the
        // loop. The code after the loop then keeps this text instead of the reply's generic one
        // for a cancelled request.
        answer.error = localized("The server did not answer in time.");
        reply->abort();
    });
    // A check on a thread of its own ends with the program rather than hold up its quit.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&] {
        if (QThread::currentThread()->isInterruptionRequested() && answer.error.isEmpty()) {
            answer.error = localized("The check was stopped.");
            reply->abort();
        }
    });
    // The stop request sends no signal, so it is polled; a stop is noticed about a tenth of a
    // second later at the latest while the loop is running freely.
    stopCheck.start(100);
    if (maxBytes >= 0) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
            // The total is -1 when the server announces no length, and then the received count
            // alone triggers the limit. An announced length over the limit stops the download
            // early.
            if ((received > maxBytes || total > maxBytes) && answer.error.isEmpty()) {
                answer.error = localized("The answer is too large.");
                reply->abort();
            }
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The loop is entered only for an unfinished reply, as it relies on a finished signal still to
    // come.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished() && answer.error.isEmpty()) {
        // Only a quit ends the loop before the reply does.
        answer.abandoned = true;
        answer.error = localized("The program is quitting.");
        reply->abort();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (answer.error.isEmpty()) {
        // A status such as 404 counts as answered and leaves the error empty, so callers must test
        // succeeded(). Without any status, as when the host is not found, the reply's own error
        // text is used.
        answer.answered = status.isValid();
        answer.status = status.toInt();
        // One byte more than allowed is asked for, to tell a full answer from one that is too
        // long: with a limit of 100, a body of 100 bytes passes and 101 bytes read means an error.
        answer.body = maxBytes >= 0 ? reply->read(maxBytes + 1) : reply->readAll();
        if (maxBytes >= 0 && answer.body.size() > maxBytes) {
            answer.error = localized("The answer is too large.");
            answer.body.clear();
        } else if (!answer.answered) {
            answer.error = reply->errorString();
        }
    }
    if (!answer.error.isEmpty()) {
        answer.answered = false;
        answer.body.clear();
    }
    reply->deleteLater();
    return answer;
}

QNetworkRequest request(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // This timeout concerns a transfer that stalls; the deadline in exchange limits the whole
    // request, even one that keeps trickling in.
    request.setTransferTimeout(timeoutMs);
    return request;
}

void prepare(QNetworkAccessManager &manager, const QUrl &url)
{
    if (isLoopback(url))
        manager.setProxy(QNetworkProxy::NoProxy);
}

} // namespace

HttpAnswer post(const QUrl &url, const HttpHeaders &headers, const QByteArray &body, int timeoutMs, QWidget *blocked)
{
    if (!url.isValid() || url.isEmpty()) {
        HttpAnswer none;
        none.error = localized("No address is set to send to.");
        return none;
    }
    QNetworkAccessManager manager;
    prepare(manager, url);
    QNetworkRequest req = request(url, timeoutMs);
    for (const auto &[name, value] : headers)
        req.setRawHeader(name, value);
    if (!req.hasRawHeader("Content-Type"))
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    // The window waits for the answer, the program does not.
    QPointer<QWidget> window = blocked;
    // The window may be destroyed while the loop runs, hence the QPointer. Its earlier state is
    // remembered so that a window that was already disabled stays disabled.
    const bool wasEnabled = window && window->isEnabled();
    if (window)
        window->setEnabled(false);
    // A limit of -1 means the answer's size is not checked.
    const HttpAnswer answer = exchange(manager.post(req, body), -1, timeoutMs);
    if (window && wasEnabled)
        window->setEnabled(true);
    return answer;
}

HttpAnswer get(const QUrl &url, qint64 maxBytes, int timeoutMs)
{
    if (!url.isValid() || url.isEmpty()) {
        HttpAnswer none;
        none.error = localized("No address is set.");
        return none;
    }
    QNetworkAccessManager manager;
    prepare(manager, url);
    return exchange(manager.get(request(url, timeoutMs)), maxBytes, timeoutMs);
}

} // namespace HttpExchange
} // namespace vellumo
