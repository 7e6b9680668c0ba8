// Saving and loading the large library, each timed against writing or reading
// the same bytes with a plain file write or read in the same run, so the ratios
// say what the archive itself costs on this machine.
#include "AtomicFile.h"
#include "KeyedArchiver.h"
#include "LargeLibrary.h"
#include "RecordClasses.h"

#include <QCoreApplication>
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

// The untimed step after each run drops what the run made (a loaded library is
// not freed while loading).
Cost timeIt(int runs, const std::function<void()> &work, const std::function<void()> &afterwards = {})
{
    Cost best{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu = threadCpuMs();
        t.start();
        work();
        best.wallMs = std::min(best.wallMs, double(t.nsecsElapsed()) / 1e6);
        best.cpuMs = std::min(best.cpuMs, threadCpuMs() - cpu);
        if (afterwards)
            afterwards();
    }
    return best;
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
    if (only == "save" || only == "load") {
        plainWrite(archivePath, bytes, false);
        ReadResult kept;
        const Cost cost = timeIt(
            runs,
            [&] {
                if (only == "save")
                    archiveWrite(archivePath, root);
                else
                    kept = KeyedUnarchiver::unarchive(bytes);
            },
            [&] { kept = ReadResult(); });
        std::printf("%s_ms=%.2f cpu_ms=%.2f\n", only.constData(), cost.wallMs, cost.cpuMs);
        return 0;
    }

    // Save: archive into the file; against writing the same bytes.
    const Cost save = timeIt(runs, [&] { archiveWrite(archivePath, root); });
    const Cost write = timeIt(runs, [&] { plainWrite(plainPath, bytes, false); });
    // The real save also goes through a temporary file, flushes it to disk and
    // renames it; shown beside the same for the plain bytes.
    const Cost durableSave = timeIt(runs, [&] {
        if (!KeyedArchiver::archiveRootObject(root, archivePath))
            qFatal("save failed");
    });
    const Cost durableWrite = timeIt(runs, [&] {
        if (!AtomicFile::write(plainPath, bytes))
            qFatal("plain save failed");
    });

    // Load: read the file and unarchive it; against reading the same bytes.
    std::size_t records = 0;
    ReadResult loaded;
    const Cost load = timeIt(
        runs,
        [&] {
            loaded = KeyedUnarchiver::unarchiveFile(archivePath);
            if (!loaded.ok())
                qFatal("load failed: %s", qPrintable(loaded.error));
            records = loaded.value.valueForKeyPath("files").array()->size();
        },
        [&] { loaded = ReadResult(); });
    const Cost read = timeIt(runs, [&] {
        QFile f(plainPath);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != bytes.size())
            qFatal("plain read failed");
    });
    if (records != 1000)
        qFatal("loaded library is incomplete");

    std::printf("save_ms=%.2f plain_write_ms=%.2f (processor time %.2f / %.2f)\n", save.wallMs, write.wallMs,
                save.cpuMs, write.cpuMs);
    std::printf("load_ms=%.2f plain_read_ms=%.2f (processor time %.2f / %.2f)\n", load.wallMs, read.wallMs,
                load.cpuMs, read.cpuMs);
    std::printf("durable_save_ms=%.2f durable_plain_write_ms=%.2f (with fsync and rename)\n", durableSave.wallMs,
                durableWrite.wallMs);
    std::printf("wall_save_ratio=%.2f wall_load_ratio=%.2f\n", save.wallMs / write.wallMs, load.wallMs / read.wallMs);
    std::printf("save_ratio=%.2f load_ratio=%.2f\n", save.cpuMs / write.cpuMs, load.cpuMs / read.cpuMs);
    return 0;
}
