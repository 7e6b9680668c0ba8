#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QWidget;

namespace vellumo {

// What came back from one request.
struct HttpAnswer {
    bool answered = false; // the server sent a status line
    int status = 0;
    QByteArray body;
    QString error; // why there is no usable answer; empty otherwise
    // The program is quitting: the wait was cut short and nobody is to be told.
    bool abandoned = false;

    // Only a 2xx answer means the server took what was sent.
    bool succeeded() const { return answered && status >= 200 && status < 300; }
    // The error, or the status the server gave, for an alert's text.
    QString failureDescription() const;
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The program's few HTTP exchanges. Each call has its own network manager, so it
// may run on any thread; loopback addresses never go through a proxy.
namespace HttpExchange {

// Posts body and waits in a local event loop while `blocked` (the sending window)
// takes no input; timers, the clipboard history and the other windows keep
// running. Gives up after timeoutMs.
HttpAnswer post(const QUrl &url, const HttpHeaders &headers, const QByteArray &body, int timeoutMs,
                QWidget *blocked = nullptr);

// Downloads at most maxBytes within timeoutMs; a longer answer is an error. On a
// thread of its own it also gives up once the thread is asked to stop.
HttpAnswer get(const QUrl &url, qint64 maxBytes, int timeoutMs);

} // namespace HttpExchange
} // namespace vellumo
