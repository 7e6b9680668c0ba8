#include "SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vellumo;

namespace {

struct Later {
    SingleInstance::Outcome outcome;
    bool listening;
    bool locked;
};

// A later start runs in its own process; a thread stands in for one here, since
// the running program answers from its event loop. `busyFor` holds that loop
// up the way a large library's loading does.
Later startLater(const QString &socket, const QString &command, int patienceMs, int busyForMs = 0)
{
    Later result{};
    QThread *thread = QThread::create([&] {
        SingleInstance second(socket);
        second.setPatience(patienceMs);
        result.outcome = second.start(command, command != QLatin1String("quit"));
        result.listening = second.isListening();
        result.locked = second.holdsLock();
    });
    thread->start();
    if (busyForMs > 0)
        QThread::msleep(busyForMs);
    while (!thread->isFinished())
        QTest::qWait(5);
    delete thread;
    return result;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    // Longer than a later start used to wait before running beside the first.
    void slowRunningProgramStillTakesTheCommand()
    {
        QTemporaryDir dir;
        const QString socket = dir.filePath("vellumo-test");
        SingleInstance first(socket);
        QCOMPARE(first.start("show"), SingleInstance::Outcome::Running);
        QVERIFY(first.holdsLock());
        QSignalSpy received(&first, &SingleInstance::commandReceived);

        const Later later = startLater(socket, "toggle", 15000, 3500);
        QCOMPARE(later.outcome, SingleInstance::Outcome::HandedOver);
        QVERIFY(!later.listening);
        QVERIFY(!later.locked);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("toggle"));
    }

    // While a live program holds the lock nothing else runs, even when it
    // cannot be reached at all: the later start gives up and says so.
    void liveLockHolderIsNeverJoined()
    {
        QTemporaryDir dir;
        const QString socket = dir.filePath("vellumo-test");
        SingleInstance first(socket);
        QCOMPARE(first.start("show"), SingleInstance::Outcome::Running);
        QFile::remove(socket);

        for (const char *command : {"show", "toggle", "quit"}) {
            const Later later = startLater(socket, QString::fromLatin1(command), 300);
            QCOMPARE(later.outcome, SingleInstance::Outcome::Busy);
            QVERIFY(!later.listening);
            QVERIFY(!later.locked);
        }
        QVERIFY(first.holdsLock());
        SingleInstance asker(socket);
        asker.setPatience(100);
        QCOMPARE(asker.start("show"), SingleInstance::Outcome::Busy);
        QVERIFY(asker.busyMessage().contains(QString::number(QCoreApplication::applicationPid())));
    }

    // A lock left by a process that is gone, with its socket, is taken over.
    void staleLockIsTakenOver()
    {
        QTemporaryDir dir;
        const QString socket = dir.filePath("vellumo-test");
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(socket + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QStringLiteral("%1\n%2\n%3\n")
                       .arg(pid)
                       .arg(QCoreApplication::applicationName(), QSysInfo::machineHostName())
                       .toUtf8());
        lock.close();
        QFile(socket).open(QIODevice::WriteOnly);

        SingleInstance next(socket);
        QCOMPARE(next.start("show"), SingleInstance::Outcome::Running);
        QVERIFY(next.holdsLock());
        QVERIFY(next.isListening());
    }

    // Asked only to pass a command on, a start with nobody running keeps no lock.
    void nobodyRunningLeavesNoLock()
    {
        QTemporaryDir dir;
        const QString socket = dir.filePath("vellumo-test");
        {
            SingleInstance quitter(socket);
            QCOMPARE(quitter.start("quit", false), SingleInstance::Outcome::NotRunning);
            QVERIFY(!quitter.holdsLock());
            QVERIFY(!quitter.isListening());
        }
        SingleInstance first(socket);
        QCOMPARE(first.start("show"), SingleInstance::Outcome::Running);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
