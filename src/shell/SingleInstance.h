#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace vellumo {

// One running program per user and display. The first one listens on a local
// socket in the user's runtime folder; a later start hands its command ("show",
// "toggle", "quit", or "open" and its tab-separated words) to it and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket for this user and $DISPLAY (or $WAYLAND_DISPLAY).
    static QString defaultSocketPath();

    explicit SingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Sends the command to a running program; true when one took it. Otherwise
    // this becomes the running program (when it can and `listenIfAlone`) and
    // false comes back. Checking and listening happen under one lock, so two
    // programs started at once do not both run.
    bool handOverOrListen(const QString &command, bool listenIfAlone = true);
    bool isListening() const;
    const QString &socketPath() const { return m_path; }

    static bool isCommand(const QString &word);

signals:
    // A later start asked for this.
    void commandReceived(const QString &command);

private:
    bool send(const QString &command);
    bool listen();
    void serve();

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace vellumo
