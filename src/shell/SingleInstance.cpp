#include "SingleInstance.h"

#include "AtomicFile.h"
#include "XdgPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace vellumo {

namespace {

constexpr int answerTimeoutMs = 3000;
// A running program may be held up for seconds (a large library loading, a
// clipboard owner that does not answer); a later start waits this long for it.
constexpr int defaultPatienceMs = 15000;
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

QString SingleInstance::defaultLockPath() { return XdgPaths::dataHome() + QStringLiteral("/Vellumo/Vellumo.mdb.lock"); }

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : SingleInstance(socketPath, socketPath == defaultSocketPath() ? defaultLockPath() : socketPath + QStringLiteral(".lock"),
                     parent)
{
}

SingleInstance::SingleInstance(const QString &socketPath, const QString &lockPath, QObject *parent)
    : QObject(parent)
    , m_path(socketPath)
    , m_lockPath(lockPath)
    , m_patienceMs(defaultPatienceMs)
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

bool SingleInstance::holdsLock() const { return m_lock && m_lock->isLocked(); }

SingleInstance::Outcome SingleInstance::start(const QString &command, bool becomeInstance)
{
    AtomicFile::ensurePrivateFolder(QFileInfo(m_lockPath).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Never by age: a program may run for months. Only a lock whose process is
    // gone is stale, and QLockFile takes that one over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        if (!becomeInstance) {
            m_lock.reset();
            return Outcome::NotRunning;
        }
        listen();
        return Outcome::Running;
    }
    const QLockFile::LockError lockError = m_lock->error();
    QString host, app;
    m_lock->getLockInfo(&m_holderPid, &host, &app);
    m_lock.reset();
    if (lockError != QLockFile::LockFailedError) {
        // No lock can be made there (a read-only or missing folder): no program
        // can save into that folder either, so the socket alone decides, as it
        // would without a lock.
        qWarning("Vellumo: cannot make the instance lock %s", qPrintable(m_lockPath));
        if (send(command, answerTimeoutMs))
            return Outcome::HandedOver;
        if (!becomeInstance)
            return Outcome::NotRunning;
        listen();
        return Outcome::Running;
    }
    return send(command, m_patienceMs) ? Outcome::HandedOver : Outcome::Busy;
}

QString SingleInstance::busyMessage() const
{
    return tr("Vellumo is already running (process %1) but did not answer within %2 seconds; it may be busy. "
              "Try again in a moment.")
        .arg(m_holderPid)
        .arg(m_patienceMs / 1000);
}

bool SingleInstance::send(const QString &command, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running program may not be listening yet (it has just taken the
    // lock): try again until the deadline. Nothing is sent until connected, so
    // a command is never delivered twice.
    for (;;) {
        socket.connectToServer(m_path);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(command.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    // The running program answers once it has taken the command.
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // Left by a program that is gone, unless one still accepts on it (one
        // that keeps another data file): that one keeps its socket.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(200)) {
            qWarning("Vellumo: another Vellumo listens on %s; later starts will reach that one",
                     qPrintable(m_path));
            m_server.reset();
            return false;
        }
        QLocalServer::removeServer(m_path);
    }
    if (!m_server->isListening() && !m_server->listen(m_path)) {
        qWarning("Vellumo: cannot listen on %s (%s); later starts cannot reach this one",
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
