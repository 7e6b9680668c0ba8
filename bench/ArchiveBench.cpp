// Saving and loading the large library, each timed against writing or reading
// the same bytes with a plain file write or read in the same run, so the ratios
// say what the archive itself costs on this machine.
//
//   vellumo-archive-bench [RUNS [save|load [LIBRARY_FILE]]]
//
// Each figure is the best of RUNS (default 7). The ratios on the last line use
// the thread's processor time; the wall-clock ratios are printed above them.
#include "AtomicFile.h"
#include "KeyedArchiver.h"
#include "LargeLibrary.h"
#include "RecordClasses.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>
#include <unistd.h>

using namespace vellumo;

namespace {

// One step's cost: the fastest of several runs, as wall time and as the
// thread's own processor time (user and system, so page faults and the kernel's
// copying count). On a busy machine the processor time is the steadier figure.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Step {
    std::function<void()> work;
    std::function<void()> afterwards = {}; // untimed: drops what the run made
    Cost best{1e300, 1e300};
};

// Runs the steps in turn, round after round, so that a step and its plain
// counterpart meet the same conditions on a machine that others share too.
void timeSteps(int runs, std::initializer_list<Step *> steps)
{
    for (int i = 0; i < runs; ++i) {
        for (Step *step : steps) {
            QElapsedTimer t;
            const double cpu = threadCpuMs();
            t.start();
            step->work();
            step->best.wallMs = std::min(step->best.wallMs, double(t.nsecsElapsed()) / 1e6);
            step->best.cpuMs = std::min(step->best.cpuMs, threadCpuMs() - cpu);
            if (step->afterwards)
                step->afterwards();
        }
    }
}

void plainWrite(const QString &path, const QByteArray &bytes, bool durable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) || f.write(bytes) != bytes.size())
        qFatal("plain write failed");
    if (durable)
        ::fsync(f.handle());
}

// Saving as the data file is saved, without the flush to disk.
void archiveWrite(const QString &path, const Value &root)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || !KeyedArchiver::archiveToDevice(root, &f))
        qFatal("save failed");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString archivePath = dir.filePath("Vellumo.mdb");
    const QString plainPath = dir.filePath("plain.bin");

    QElapsedTimer buildTimer;
    buildTimer.start();
    Value root;
    if (argc > 3) {
        // A library written earlier by vellumo-make-library, to skip building one.
        registerRecordClasses();
        root = KeyedUnarchiver::unarchiveFile(QString::fromLocal8Bit(argv[3])).value;
        if (!root.isDictionary())
            qFatal("cannot read %s", argv[3]);
    } else {
        root = Value(bench::buildLargeLibrary().root());
    }
    std::printf("library: 999 clippings, 50 groups x 40 snippets, 1000 files with pictures, 999 recents "
                "(made in %.0f ms)\n",
                double(buildTimer.elapsed()));

    QByteArray bytes = KeyedArchiver::archivedData(root);
    std::printf("bytes=%lld\n", qint64(bytes.size()));

    // "save" or "load" as a second argument repeats only that step, for a profiler;
    // a third names a library file to use instead of building one.
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    ReadResult loaded;
    Step save{[&] { archiveWrite(archivePath, root); }};
    Step write{[&] { plainWrite(plainPath, bytes, false); }};
    Step load{[&] {
                  loaded = KeyedUnarchiver::unarchiveFile(archivePath);
                  if (!loaded.ok())
                      qFatal("load failed: %s", qPrintable(loaded.error));
              },
              [&] { loaded = ReadResult(); }};
    Step read{[&] {
        QFile f(plainPath);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != bytes.size())
            qFatal("plain read failed");
    }};
    plainWrite(archivePath, bytes, false);
    plainWrite(plainPath, bytes, false);
    if (only == "save" || only == "load") {
        Step &step = only == "save" ? save : load;
        timeSteps(runs, {&step});
        std::printf("%s_ms=%.2f cpu_ms=%.2f\n", only.constData(), step.best.wallMs, step.best.cpuMs);
        return 0;
    }

    timeSteps(runs, {&save, &write});
    timeSteps(runs, {&load, &read});
    // The real save also goes through a temporary file, flushes it to disk and
    // renames it; shown beside the same for the plain bytes.
    Step durableSave{[&] {
        if (!KeyedArchiver::archiveRootObject(root, archivePath))
            qFatal("save failed");
    }};
    Step durableWrite{[&] {
        if (!AtomicFile::write(plainPath, bytes))
            qFatal("plain save failed");
    }};
    timeSteps(runs, {&durableSave, &durableWrite});
    {
        const ReadResult check = KeyedUnarchiver::unarchiveFile(archivePath);
        if (!check.ok() || check.value.valueForKeyPath("files").array()->size() != 1000)
            qFatal("the saved library does not read back whole");
    }

    std::printf("save_ms=%.2f plain_write_ms=%.2f (processor time %.2f / %.2f)\n", save.best.wallMs,
                write.best.wallMs, save.best.cpuMs, write.best.cpuMs);
    std::printf("load_ms=%.2f plain_read_ms=%.2f (processor time %.2f / %.2f)\n", load.best.wallMs,
                read.best.wallMs, load.best.cpuMs, read.best.cpuMs);
    std::printf("durable_save_ms=%.2f durable_plain_write_ms=%.2f (with fsync and rename)\n",
                durableSave.best.wallMs, durableWrite.best.wallMs);
    std::printf("wall_save_ratio=%.2f wall_load_ratio=%.2f\n", save.best.wallMs / write.best.wallMs,
                load.best.wallMs / read.best.wallMs);
    std::printf("save_ratio=%.2f load_ratio=%.2f\n", save.best.cpuMs / write.best.cpuMs,
                load.best.cpuMs / read.best.cpuMs);
    return 0;
}
