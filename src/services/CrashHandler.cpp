#include "CrashHandler.h"

#include "BundleInfo.h"
#include "XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace vellumo::CrashHandler {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int maxFrames = 64;

// Filled by install(); the handler only reads them.
char g_pathPrefix[4096];  // "<folder>/<process>_"
char g_pathSuffix[320];   // "_<host>.crash"
char g_header[1024];      // "Process: ...\nVersion: ...\n..."
alignas(16) char g_alternateStack[128 * 1024];

// A small writer over a fixed buffer: no allocation, no locale, no stdio.
struct Text {
    char *buffer;
    size_t capacity;
    size_t length = 0;

    void add(const char *s)
    {
        while (*s && length + 1 < capacity)
            buffer[length++] = *s++;
        buffer[length] = '\0';
    }
    void addDigits(unsigned long long value, int minWidth)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value && n < int(sizeof digits));
        while (n < minWidth && n < int(sizeof digits))
            digits[n++] = '0';
        while (n > 0 && length + 1 < capacity)
            buffer[length++] = digits[--n];
        buffer[length] = '\0';
    }
    void addHex(unsigned long long value)
    {
        add("0x");
        char digits[17];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value && n < 16);
        while (n > 0 && length + 1 < capacity)
            buffer[length++] = digits[--n];
        buffer[length] = '\0';
    }
};

struct CivilTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970 to a proleptic Gregorian date, by arithmetic alone (gmtime is
// not safe in a signal handler).
CivilTime civilFromUnix(long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    t.month = mp < 10 ? mp + 3 : mp - 9;
    t.year = (long long)yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = unsigned(rest / 3600);
    t.minute = unsigned(rest / 60 % 60);
    t.second = unsigned(rest % 60);
    return t;
}

// A date and time as year, month and day joined by `dateJoin`, then `between`,
// then hours, minutes and seconds joined by `timeJoin` (which may be empty).
void addCivilTime(Text &text, const CivilTime &t, const char *dateJoin, const char *between, const char *timeJoin)
{
    text.addDigits((unsigned long long)t.year, 4);
    text.add(dateJoin);
    text.addDigits(t.month, 2);
    text.add(dateJoin);
    text.addDigits(t.day, 2);
    text.add(between);
    text.addDigits(t.hour, 2);
    text.add(timeJoin);
    text.addDigits(t.minute, 2);
    text.add(timeJoin);
    text.addDigits(t.second, 2);
}

// "2026-12-18-171003": sorts by time and holds no character a file name fears.
void addFileTime(Text &text, const CivilTime &t) { addCivilTime(text, t, "-", "-", ""); }

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written <= 0)
            return; // a full disk or an error: what is written stays, nothing retries
        data += written;
        length -= size_t(written);
    }
}

void handle(int signal, siginfo_t *info, void *)
{
    // SA_RESETHAND has put the default action back: a fault from here on ends
    // the process instead of coming back into this handler.
    const int savedErrno = errno;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const CivilTime t = civilFromUnix(now.tv_sec);

    char path[sizeof g_pathPrefix + sizeof g_pathSuffix + 32];
    Text name{path, sizeof path};
    name.add(g_pathPrefix);
    addFileTime(name, t);
    name.add(g_pathSuffix);

    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char buffer[1024];
        Text report{buffer, sizeof buffer};
        report.add(g_header);
        report.add("Date/Time:   ");
        addCivilTime(report, t, "-", " ", ":");
        report.add(" UTC\nPID:         ");
        report.addDigits((unsigned long long)getpid(), 1);
        report.add("\nSignal:      ");
        report.add(signalName(signal));
        report.add(" (");
        report.addDigits((unsigned long long)signal, 1);
        report.add(")\nCode:        ");
        report.addDigits(info ? (unsigned long long)(unsigned)info->si_code : 0, 1);
        report.add("\nAddress:     ");
        report.addHex(info ? (unsigned long long)(uintptr_t)info->si_addr : 0);
        report.add("\n\nBacktrace:\n");
        writeAll(fd, report.buffer, report.length);

        void *frames[maxFrames];
        const int count = backtrace(frames, maxFrames);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = savedErrno;
    // Blocked until the handler returns, then delivered with the default
    // action: the process ends by this signal, as it would have without us.
    raise(signal);
}

bool copyInto(char *target, size_t capacity, const QByteArray &text)
{
    if (size_t(text.size()) + 1 > capacity)
        return false;
    std::memcpy(target, text.constData(), size_t(text.size()));
    target[text.size()] = '\0';
    return true;
}

// The host as a file name allows it: no path separators, nothing invisible.
QString fileSafeHost()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'.'))
            c = u'-';
    return host.isEmpty() ? QStringLiteral("localhost") : host.left(200);
}

} // namespace

ThreadStack::ThreadStack()
{
    constexpr size_t size = 64 * 1024;
    m_stack = std::malloc(size);
    if (!m_stack)
        return;
    stack_t stack{};
    stack.ss_sp = m_stack;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0) {
        std::free(m_stack);
        m_stack = nullptr;
    }
}

ThreadStack::~ThreadStack()
{
    if (!m_stack)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    std::free(m_stack);
}

QString crashFolder() { return XdgPaths::stateHome() + QStringLiteral("/Vellumo/CrashReporter"); }

QString fileNameFor(const QString &processName, const QString &host, long long unixSeconds)
{
    char buffer[64];
    Text text{buffer, sizeof buffer};
    addFileTime(text, civilFromUnix(unixSeconds));
    return processName + u'_' + QString::fromLatin1(buffer) + u'_' + host + QStringLiteral(".crash");
}

bool install(const QString &folder, const QString &processName, const QString &version)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray prefix = QFile::encodeName(QDir(folder).absoluteFilePath(processName + u'_'));
    const QByteArray suffix = QFile::encodeName(u'_' + fileSafeHost() + QStringLiteral(".crash"));
    const QByteArray header = QStringLiteral("Process:     %1\nVersion:     %2\nHost:        %3\n")
                                  .arg(processName, version, QSysInfo::machineHostName())
                                  .toUtf8();
    if (!copyInto(g_pathPrefix, sizeof g_pathPrefix, prefix) || !copyInto(g_pathSuffix, sizeof g_pathSuffix, suffix)
        || !copyInto(g_header, sizeof g_header, header.left(int(sizeof g_header) - 1)))
        return false;

    // The first backtrace loads the unwinder, which allocates: do it now, not
    // in the handler.
    void *frames[4];
    backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    if (sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action {};
    action.sa_sigaction = handle;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : fatalSignals)
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

bool install()
{
    return install(crashFolder(), BundleInfo::processName(), BundleInfo::bundleVersion());
}

} // namespace vellumo::CrashHandler
