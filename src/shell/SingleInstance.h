#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace vellumo {

// One running program per data file. The running program holds the instance
// lock beside the data file for its whole run and listens on a local socket in
// the user's runtime folder; a later start hands its command ("show", "toggle",
// "quit", or "open" and its tab-separated words) to it and ends. The lock alone decides who runs: while a live process
// holds it, a later start never runs beside it, however long the running one
// takes to answer; a lock left by a process that is gone is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        HandedOver, // a running program took the command
        Running,    // this process holds the lock: it is the running program
        NotRunning, // nobody holds the lock, and this process was not to run
        Busy,       // a live program holds the lock but did not take the command in time
    };

    // The socket for this user and $DISPLAY (or $WAYLAND_DISPLAY).
    static QString defaultSocketPath();
    // Beside the data file, so that it guards that file whatever the display.
    static QString defaultLockPath();

    explicit SingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    SingleInstance(const QString &socketPath, const QString &lockPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and becomes the running program (listening for later
    // starts) when nobody holds it and `becomeInstance`; otherwise hands the
    // command to the program that holds it, waiting up to the patience for it
    // to answer (a program loading a large library answers late).
    Outcome start(const QString &command, bool becomeInstance = true);
    bool isListening() const;
    bool holdsLock() const;
    const QString &socketPath() const { return m_path; }
    const QString &lockPath() const { return m_lockPath; }
    // How long a later start waits for the running program's answer.
    void setPatience(int msec) { m_patienceMs = msec; }
    // What a later start says when the running program did not answer.
    QString busyMessage() const;

    static bool isCommand(const QString &word);

signals:
    // A later start asked for this.
    void commandReceived(const QString &command);

private:
    bool send(const QString &command, int timeoutMs);
    bool listen();
    void serve();

    QString m_path;
    QString m_lockPath;
    int m_patienceMs;
    qint64 m_holderPid = 0;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace vellumo
