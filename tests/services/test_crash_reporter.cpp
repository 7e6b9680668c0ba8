/*
 * Covers the two ends of crash reporting: CrashReporter, which finds the newest report file,
 * offers it in a window and posts it, and CrashHandler, which writes such a file while a process
 * dies. The reporter tests share ReporterFixture, with its temporary folder, settings file,
 * loopback server and scripted alerts. Statuses and alert answers are queued before sendReport(),
 * and the results are checked as soon as it returns. The handler tests fork a child that crashes
 * on purpose, and the parent then judges its wait status and the report folder.
 */
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "Defaults.h"
#include "LoopbackHttpServer.h"
#include "ScriptedAlertPort.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace vellumo;

namespace {

// Deep enough to run out of stack; the volatile keeps the frames real.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int overflowStack(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    // The addition after the call keeps this from being a tail call, which the compiler could turn
    // into a loop that never uses up the stack.
    return overflowStack(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

// check() stores the modification time of the report it offers under this key, and a later check()
// passes over that report.
const QString lastCheckKey = QStringLiteral("CrashReporterLastCheckDateDefaultsKey");

// Members are built in the order of their declaration: `home` comes first because the paths of
// `defaults` and `reporter` lie in it, and `reporter` last because it is given `defaults` and
// `alerts`.
struct ReporterFixture {
    ReporterFixture()
        : defaults(home.filePath(QStringLiteral("Vellumo.plist")))
        , reporter(defaults, alerts, {home.filePath(QStringLiteral("CrashReporter")), QStringLiteral("Vellumo")})
    {
        // Makes both levels at once; writeReport() creates no folders itself.
        QDir(home.path()).mkpath(QStringLiteral("CrashReporter/older"));
        defaults.set(QStringLiteral("CrashReporterPostToURL"), server.url(QStringLiteral("/crash")).toString());
    }
    // A report file whose modification time is `age` seconds before a fixed moment.
    QString writeReport(const QString &relative, qint64 age, const QByteArray &contents = "report")
    {
        const QString path = home.filePath(QStringLiteral("CrashReporter/") + relative);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        // The contents must be on file before the time is set, or the write at closing would move
        // the modification time to the present.
        file.flush();
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1'800'000'000 - age, Qt::UTC), QFileDevice::FileModificationTime);
        return path;
    }
    QString relative(const QString &path) const { return QDir(home.filePath(QStringLiteral("CrashReporter"))).relativeFilePath(path); }

    QTemporaryDir home;
    LoopbackHttpServer server;
    Defaults defaults;
    ScriptedAlertPort alerts;
    CrashReporter reporter;
};

} // namespace

class TestCrashReporter final : public QObject {
    Q_OBJECT
private slots:
    void theNewestReportOfThisProgramIsFound()
    {
        ReporterFixture f;
        // An empty folder yields an empty path.
        QCOMPARE(f.reporter.latestCrashPath(), QString());
        // The names say the opposite of the dates: the dates win.
        f.writeReport(QStringLiteral("Vellumo_2030-01-01-000000_h.crash"), 100);
        // Age 10 against 100 makes this the newer file, although its name says 2020 and the
        // other's 2030.
        const QString newest = f.writeReport(QStringLiteral("Vellumo_2020-01-01-000000_h.crash"), 10);
        // Matched on the path below the folder, as the handler writes them.
        f.writeReport(QStringLiteral("older/Vellumo_2040-01-01-000000_h.crash"), 1);
        // This file and the next have age 1, newer than the expected one, so the name alone rules
        // them out: here the program name runs on before the underscore, and below the name does
        // not end in ".crash".
        f.writeReport(QStringLiteral("VellumoHelper_2031-01-01-000000_h.crash"), 1);
        f.writeReport(QStringLiteral("Vellumo_2031-01-01-000000_h.crash.txt"), 1);
        QCOMPARE(f.relative(f.reporter.latestCrashPath()), f.relative(newest));
    }

    void aReportIsOfferedOnceWhetherSentOrNot()
    {
        ReporterFixture f;
        f.writeReport(QStringLiteral("Vellumo_a_h.crash"), 100, "first crash");
        f.reporter.check();
        QVERIFY(f.reporter.window()->isVisible());
        QCOMPARE(f.reporter.window()->windowTitle(), QStringLiteral("Problem Report for Vellumo"));
        QVERIFY(f.reporter.titleTextField->text().startsWith(QStringLiteral("Vellumo ")));
        QCOMPARE(f.reporter.problemDetailsTextView->toPlainText(), QStringLiteral("first crash"));
        QVERIFY(f.reporter.window()->windowFlags() & Qt::WindowStaysOnTopHint);
        // The date is stored as soon as the report is offered, before the user has decided
        // anything.
        QCOMPARE(f.defaults.object(lastCheckKey).date(), QDateTime::fromSecsSinceEpoch(1'800'000'000 - 100, Qt::UTC));

        f.reporter.ignore();
        QVERIFY(!f.reporter.window()->isVisible());
        QVERIFY(f.server.requests.isEmpty());
        // The settings file holds whole seconds: read back, the report is still seen.
        f.defaults.synchronize();
        // A second Defaults on the same file and a second reporter play the next start of the
        // program, which knows just what synchronize() wrote.
        Defaults reread(f.defaults.path());
        CrashReporter next(reread, f.alerts, {f.home.filePath(QStringLiteral("CrashReporter")), QStringLiteral("Vellumo")});
        next.check();
        QVERIFY(!next.window()->isVisible());

        // Age 50 is later than the stored date of age 100, so this report is offered.
        f.writeReport(QStringLiteral("Vellumo_b_h.crash"), 50, "second crash");
        next.check();
        QVERIFY(next.window()->isVisible());
        QVERIFY(next.problemDetailsTextView->toPlainText().startsWith(QStringLiteral("second crash")));
    }

    void onlyA2xxAnswerCountsAsSent()
    {
        ReporterFixture f;
        f.writeReport(QStringLiteral("Vellumo_a_h.crash"), 1, "log with & = + ? in it");
        f.reporter.check();
        f.reporter.problemCommentsTextView->setPlainText(QStringLiteral("it broke"));
        // Two failures and two "Try Again" lead to the third attempt, which gets the 200: three
        // requests and three alerts, the last one the thanks.
        f.server.answerWith({500, 503, 200});
        f.alerts.answer(QStringLiteral("Try Again"));
        f.alerts.answer(QStringLiteral("Try Again"));
        f.reporter.sendReport();

        QCOMPARE(f.server.requests.size(), 3);
        QCOMPARE(f.alerts.shown().size(), 3);
        QCOMPARE(f.alerts.shown().at(0).title, QStringLiteral("Unable to send crash report"));
        QVERIFY(f.alerts.shown().at(0).message.contains(QStringLiteral("500")));
        QCOMPARE(f.alerts.shown().at(0).buttons, (QStringList{QStringLiteral("Try Again"), QStringLiteral("Cancel")}));
        QVERIFY(f.alerts.shown().at(1).message.contains(QStringLiteral("503")));
        QCOMPARE(f.alerts.shown().at(2).title, QStringLiteral("Thank You"));
        QCOMPARE(f.alerts.shown().at(2).message, QStringLiteral("The crash report has been sent."));
        QVERIFY(!f.reporter.window()->isVisible());
        // A retry must send the same bytes again. The space goes as %20 and the plus as %2B,
        // because a form reader takes a bare plus for a space.
        const QByteArray body = "log=log%20with%20%26%20%3D%20%2B%20%3F%20in%20it&email=crashreports@orlith.com&description=it%20broke";
        for (const auto &request : f.server.requests) {
            QCOMPARE(request.body, body);
            // The server stores header names in lower case, so they must be looked up that way.
            QCOMPARE(request.headers.value("vellumo-bug-report"), QByteArray("Vellumo"));
        }
        QVERIFY(f.reporter.statusMessageTextField->text().isEmpty());
    }

    void cancelClosesWithoutSending()
    {
        ReporterFixture f;
        f.writeReport(QStringLiteral("Vellumo_a_h.crash"), 1);
        f.reporter.check();
        f.server.answerWith({404});
        f.alerts.answer(QStringLiteral("Cancel"));
        f.reporter.sendReport();
        // The 404 would repeat for a second attempt, so a count of one shows that Cancel ended the
        // retries.
        QCOMPARE(f.server.requests.size(), 1);
        QCOMPARE(f.alerts.shown().size(), 1);
        QVERIFY(!f.reporter.window()->isVisible());
    }

    void withoutAnAddressTheWindowStays()
    {
        ReporterFixture f;
        // This test carries no information list, so only the setting could give one.
        f.defaults.remove(QStringLiteral("CrashReporterPostToURL"));
        f.writeReport(QStringLiteral("Vellumo_a_h.crash"), 1);
        f.reporter.check();
        f.reporter.sendReport();
        QCOMPARE(f.alerts.shown().size(), 1);
        QCOMPARE(f.alerts.last().title, QStringLiteral("Unable to send crash report"));
        QVERIFY(f.alerts.last().message.startsWith(QStringLiteral("No value has been set for the CrashReporterPostToURL key")));
        // Unlike Cancel after a failed attempt, a missing address leaves the window open.
        QVERIFY(f.reporter.window()->isVisible());
    }

    void aHugeOrBinaryReportIsShownCutAsText()
    {
        ReporterFixture f;
        QByteArray contents(3 * 1024 * 1024, 'x');
        // 0xff is never valid in UTF-8, and a zero byte would end a C string early; both lie in
        // the part that is kept.
        contents[10] = '\xff';
        contents[11] = '\0';
        f.writeReport(QStringLiteral("Vellumo_a_h.crash"), 1, contents);
        f.reporter.check();
        const QString log = f.reporter.crashReport()->value(QStringLiteral("log")).text();
        // One megabyte of text is kept, and the 200 characters leave room for the note about the
        // cut.
        QVERIFY(log.size() < 1024 * 1024 + 200);
        QVERIFY(log.contains(QStringLiteral("first megabyte")));
        QVERIFY(f.reporter.window()->isVisible());
    }

    // A child process with the handler installed crashes; it must still end by
    // its signal, and leave one report behind.
    void theHandlerReportsAndLetsTheSignalEndTheProcess_data()
    {
        // `how` picks the child's end: 1 aborts, 2 and 5 overflow a stack, and the others raise
        // `signal`, with 4 removing the folder first. `signal` is what the parent must find in the
        // wait status.
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGSEGV sent") << 0 << int(SIGSEGV);
        QTest::newRow("abort") << 1 << int(SIGABRT);
        // A handler cannot run on a stack that is used up; it needs a separate one set aside
        // beforehand.
        QTest::newRow("stack overflow, on the alternate stack") << 2 << int(SIGSEGV);
        QTest::newRow("SIGFPE") << 3 << int(SIGFPE);
        QTest::newRow("no folder to write to") << 4 << int(SIGBUS);
        QTest::newRow("stack overflow on another thread") << 5 << int(SIGSEGV);
    }
    void theHandlerReportsAndLetsTheSignalEndTheProcess()
    {
        QFETCH(int, how);
        QFETCH(int, signal);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("CrashReporter"));
        // The crash takes place in a copy of the process, so the test itself survives to look at
        // the outcome.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (!CrashHandler::install(folder, QStringLiteral("Vellumo"), QStringLiteral("9.8.7")))
                _exit(3);
            if (how == 4)
                QDir(folder).removeRecursively();
            switch (how) {
            case 1: std::abort();
            case 2: overflowStack(0); break;
            case 5: {
                std::thread other([] {
                    // An alternate signal stack belongs to a single thread, so the main thread's
                    // does not serve here. The object has to live until the overflow.
                    const CrashHandler::ThreadStack stack;
                    overflowStack(0);
                });
                other.join();
                break;
            }
            default: raise(signal);
            }
            _exit(4); // the signal did not end it
        }
        int status = 0;
        // Waiting comes before reading the folder, as the report is sure to be finished once the
        // child has ended.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QStringLiteral("status %1").arg(status)));
        QCOMPARE(WTERMSIG(status), signal);

        const QStringList reports = QDir(folder).entryList(QDir::Files);
        // With nowhere to write, the process must still have died by its signal, which is checked
        // above; a missing folder lists as empty.
        if (how == 4) {
            QVERIFY(reports.isEmpty());
            return;
        }
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().startsWith(QStringLiteral("Vellumo_")));
        QFile report(QDir(folder).filePath(reports.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY(text.contains(QStringLiteral("Version:     9.8.7\n")));
        // The signal's number stands in brackets at the end of a line, for SIGSEGV on Linux
        // "(11)".
        QVERIFY2(text.contains(QStringLiteral("(%1)\n").arg(signal)), qPrintable(text));
        const qsizetype backtrace = text.indexOf(QStringLiteral("Backtrace:\n"));
        QVERIFY(backtrace > 0);
        // The heading with its line break takes 11 characters, so at least 10 more must follow it.
        QVERIFY2(text.size() > backtrace + 20, "no frames written");
        // The mask leaves the read bits of group and others, and both must be off.
        QCOMPARE(QFile::permissions(report.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void reportFileNamesSortByTime_data()
    {
        QTest::addColumn<qint64>("unixSeconds");
        QTest::addColumn<QString>("name");
        QTest::newRow("epoch") << qint64(0) << "Vellumo_1970-01-01-000000_host.crash";
        // 951782400 is midnight UTC of that day, and 3723 seconds are 1 h 2 min 3 s, hence 010203.
        // The names are in UTC with zero-padded fields, year first, so sorting them as text sorts
        // them by time.
        QTest::newRow("leap day") << qint64(951782400 + 3723) << "Vellumo_2000-02-29-010203_host.crash";
        QTest::newRow("end of a year") << qint64(1798761599) << "Vellumo_2026-12-31-235959_host.crash";
    }
    void reportFileNamesSortByTime()
    {
        QFETCH(qint64, unixSeconds);
        QFETCH(QString, name);
        QCOMPARE(CrashHandler::fileNameFor(QStringLiteral("Vellumo"), QStringLiteral("host"), unixSeconds), name);
    }
};

// The test class is defined in this source file, so its moc output has to be included here too;
// without it the Q_OBJECT parts would not link.
QTEST_MAIN(TestCrashReporter)
#include "test_crash_reporter.moc"
