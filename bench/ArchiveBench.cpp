// Saving and loading the large library, each timed against writing or reading
// the same bytes with a plain file write or read in the same run, so the ratios
// say what the archive itself costs on this machine.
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

#include <unistd.h>

using namespace vellumo;

namespace {

// The fastest of several runs, in milliseconds (the least disturbed by other
// work on the machine); the untimed step after each run
// drops what the run made (a loaded library is not freed while loading).
double timeIt(int runs, const std::function<void()> &work, const std::function<void()> &afterwards = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (afterwards)
            afterwards();
    }
    return *std::min_element(ms.begin(), ms.end());
}

void plainWrite(const QString &path, const QByteArray &bytes, bool durable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("plain write failed");
    f.flush();
    if (durable)
        ::fsync(f.handle());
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
        QByteArray written;
        const double ms = timeIt(
            runs,
            [&] {
                if (only == "save")
                    written = KeyedArchiver::archivedData(root);
                else
                    kept = KeyedUnarchiver::unarchive(bytes);
            },
            [&] {
                kept = ReadResult();
                written.clear();
            });
        std::printf("%s_in_memory_ms=%.2f\n", only.constData(), ms);
        return 0;
    }

    // Save: archive in memory and write the file; against writing the same bytes.
    QByteArray written;
    const double save = timeIt(
        runs,
        [&] {
            written = KeyedArchiver::archivedData(root);
            plainWrite(archivePath, written, false);
        },
        [&] { written.clear(); });
    const double write = timeIt(runs, [&] { plainWrite(plainPath, bytes, false); });
    // The real save also flushes to disk and renames; shown for reference.
    const double durableSave = timeIt(runs, [&] {
        if (!KeyedArchiver::archiveRootObject(root, archivePath))
            qFatal("save failed");
    });
    const double durableWrite = timeIt(runs, [&] { plainWrite(plainPath, bytes, true); });

    // Load: read the file and unarchive it; against reading the same bytes.
    std::size_t records = 0;
    ReadResult loaded;
    const double load = timeIt(
        runs,
        [&] {
            loaded = KeyedUnarchiver::unarchiveFile(archivePath);
            if (!loaded.ok())
                qFatal("load failed: %s", qPrintable(loaded.error));
            records = loaded.value.valueForKeyPath("files").array()->size();
        },
        [&] { loaded = ReadResult(); });
    const double read = timeIt(runs, [&] {
        QFile f(plainPath);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != bytes.size())
            qFatal("plain read failed");
    });
    if (records != 1000)
        qFatal("loaded library is incomplete");

    std::printf("save_ms=%.2f plain_write_ms=%.2f\n", save, write);
    std::printf("load_ms=%.2f plain_read_ms=%.2f\n", load, read);
    std::printf("durable_save_ms=%.2f durable_plain_write_ms=%.2f\n", durableSave, durableWrite);
    std::printf("save_ratio=%.2f load_ratio=%.2f\n", save / write, load / read);
    return 0;
}
