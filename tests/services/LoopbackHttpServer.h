/*
 * Bytes from a client gather in a buffer kept per socket until the head and the announced body are
 * complete; then one Request is recorded and one status is answered, or the connection is dropped.
 * The work hangs on Qt signals, so nothing is served unless the event loop of the server's thread
 * turns while the client waits. A test calls answerWith() before it triggers the client and reads
 * `requests` afterwards.
 */
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An HTTP/1.1 server on 127.0.0.1 for one test: it records every request and
// answers each with the next status of its queue (the last one repeats), or
// hangs up without a word.
class LoopbackHttpServer final : public QObject {
public:
    // Goes into the list for answerWith() like a status; being negative, it cannot collide with an
    // HTTP status.
    static constexpr int hangUp = -1;

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LoopbackHttpServer()
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    void answerWith(QList<int> statuses, QByteArray body = "ok")
    {
        m_statuses.clear();
        for (int status : statuses)
            m_statuses.enqueue(status);
        m_body = std::move(body);
    }

    QList<Request> requests;

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        // The head can arrive in pieces; what came so far stays in the buffer for the next
        // readyRead.
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line's "\r\n\r\n": a head ending at 100 with a length of 20 needs 124
        // bytes. Without the header the body counts as empty.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // This ends the life of `buffer`, a reference into the hash, so the body has to be copied
        // out first.
        m_buffers.remove(socket);
        requests << request;

        // {500, 503, 200} answers 500, 503 and from then on 200; an empty queue answers 200.
        const int status = m_statuses.size() > 1 ? m_statuses.dequeue() : m_statuses.value(0, 200);
        if (status == hangUp) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        // Closes after the pending bytes are written, unlike abort() above, which drops them.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QQueue<int> m_statuses;
    QByteArray m_body = "ok";
};
