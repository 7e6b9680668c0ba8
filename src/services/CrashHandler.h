#pragma once

#include <QString>

namespace vellumo {

// Vellumo's own fatal-signal handler. On SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGABRT it writes "<process>_<UTC date-time>_<host>.crash" (signal, backtrace,
// version, time) into the crash folder, then lets the signal end the process
// as it would have without it. The handler runs on an alternate stack (a stack
// overflow still gets its report) and uses async-signal-safe calls only; a
// second fault while it runs ends the process at once.
namespace CrashHandler {

// $XDG_STATE_HOME/Vellumo/CrashReporter/
QString crashFolder();

// Everything the handler writes but the moment and the signal is prepared here,
// once: the file name's parts and the report's header. Creates the folder.
// False when the handler could not be installed.
bool install(const QString &folder, const QString &processName, const QString &version);
// install() with the crash folder, the information list's name and version.
bool install();

// Gives the calling thread an alternate signal stack of its own for as long as
// it lives, so that a stack overflow on that thread is reported too. (The
// thread that installs the handler has one already.)
class ThreadStack final {
public:
    ThreadStack();
    ~ThreadStack();
    ThreadStack(const ThreadStack &) = delete;
    ThreadStack &operator=(const ThreadStack &) = delete;

private:
    void *m_stack = nullptr;
};

// The file name the handler writes for a crash at unixSeconds (for tests and
// for the reader, which matches on the same shape).
QString fileNameFor(const QString &processName, const QString &host, long long unixSeconds);

} // namespace CrashHandler
} // namespace vellumo
