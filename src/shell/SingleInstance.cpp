#include "SingleInstance.h"

#include "XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace vellumo {

namespace {

constexpr int answerTimeoutMs = 3000;
// An "open" command carries a file's path.
constexpr qint64 longestCommand = 8192;

QString sanitized(QString name)
{
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    return name;
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString name = QStringLiteral("vellumo-%1").arg(sanitized(display));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + u'/' + name;
    // Without a runtime folder: the shared temporary folder, named after the user.
    return QDir::tempPath() + QStringLiteral("/vellumo-%1-%2").arg(getuid()).arg(sanitized(display));
}

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_path(socketPath)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::isCommand(const QString &word)
{
    return word == QLatin1String("show") || word == QLatin1String("toggle") || word == QLatin1String("quit")
           || word.startsWith(QLatin1String("open\t"));
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::handOverOrListen(const QString &command, bool listenIfAlone)
{
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.tryLock(answerTimeoutMs);
    if (send(command))
        return true;
    if (listenIfAlone)
        listen();
    return false;
}

bool SingleInstance::send(const QString &command)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    socket.write(command.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    // The running program answers once it has taken the command.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket left there is from a program that is gone.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path)) {
        qWarning("Vellumo: cannot listen on %s (%s); a second start will run beside this one",
                 qPrintable(m_path), qPrintable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that says nothing useful is dropped after a while.
        QTimer::singleShot(answerTimeoutMs, socket, [socket] { socket->disconnectFromServer(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestCommand)
                    socket->disconnectFromServer();
                return;
            }
            const QString command = QString::fromUtf8(socket->readLine(longestCommand + 1).trimmed());
            if (!isCommand(command)) {
                socket->write("unknown\n");
                socket->disconnectFromServer();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            // After this pass, so a quit does not end the process under the socket.
            QTimer::singleShot(0, this, [this, command] { emit commandReceived(command); });
        });
    }
}

} // namespace vellumo
