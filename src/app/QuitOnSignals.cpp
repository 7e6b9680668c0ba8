/*
 * Carries a signal from its handler to the event loop through a socket pair. The handler writes
 * one byte to the first end, the notifier watching the second end wakes readSignal, and that asks
 * the application to quit. The pair is file-wide because a signal handler is given no object to
 * work on.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellumo {

namespace {
int signalSockets[2] = {-1, -1};
}

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    // Without a pair no handler is installed, and the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    ::fcntl(signalSockets[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalSockets[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = &QuitOnSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::signal(sig, SIG_DFL);
}

// Only async-signal-safe work here: one byte into the socket.
void QuitOnSignals::handle(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] auto written = ::write(signalSockets[0], &byte, 1);
}

void QuitOnSignals::readSignal()
{
    char byte;
    // Empties the non-blocking socket, so signals that piled up lead to one quit.
    while (::read(signalSockets[1], &byte, 1) == 1) {
    }
    QCoreApplication::quit();
}

} // namespace vellumo
