// What following the desktop's recent list costs: reading a list of 1 000
// documents, and the time from its file being replaced (the way GLib saves it:
// a new file renamed over the old) to the newest document standing on top of
// the recent documents list, through the real watcher and the real tracker.
//
//   vellumo-recents-bench [--benchmark_...]   then the change-to-update figures
#include "DNDArrayControllerRecent.h"
#include "Defaults.h"
#include "JCRecentItemsParser.h"
#include "ListController.h"
#include "LocalRecentDocumentFiles.h"
#include "Recent.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "XbelReader.h"
#include "XbelRecentListPort.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace vellumo;

namespace {

constexpr int listSize = 1000;

// A list as GTK writes it: documents oldest first, each with its metadata.
QByteArray xbelWith(const QStringList &paths, const QDateTime &newest)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
                     "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                     "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n";
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The last path gets the newest time itself and each earlier one is a second older: with
        // 1000 paths, the first is stamped 999 seconds before newest. All stamps are worked out
        // afresh on each call.
        const QByteArray when = newest.addSecs(-(paths.size() - 1 - i)).toString(Qt::ISODateWithMs).toUtf8();
        // The names contain spaces, which toEncoded() writes as %20, so "doc 0.txt" appears in the
        // href as "doc%200.txt".
        out += "  <bookmark href=\"" + QUrl::fromLocalFile(paths.at(i)).toEncoded() + "\" added=\"" + when
               + "\" modified=\"" + when + "\" visited=\"" + when
               + "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
                 "        <mime:mime-type type=\"text/plain\"/>\n        <bookmark:applications>\n"
                 "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" modified=\""
               + when + "\" count=\"3\"/>\n        </bookmark:applications>\n      </metadata>\n    </info>\n"
                        "  </bookmark>\n";
    }
    return out + "</xbel>\n";
}

// Only makes up names, numbered from 0; no file is created. A caller that needs the documents on
// disk has to write them itself.
QStringList documents(const QString &folder, int count, const QString &stem)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << folder + QStringLiteral("/%1 %2.txt").arg(stem).arg(i);
    return paths;
}

// Writes the whole content beside the target and renames it into place. Both names are in one
// folder, so the rename swaps them in a single step and a reader sees either the old list or the
// complete new one. Any failure ends the program, since later figures would mean nothing.
void replace(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".TMP42");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(temporary));
    // Flushes what QFile still buffers; renaming before this could put an incomplete list in
    // place.
    file.close();
    // The C function replaces an existing target, whereas QFile::rename() refuses to.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename over %s", qPrintable(path));
}

void BM_ReadList(benchmark::State &state)
{
    const QByteArray bytes = xbelWith(documents(QStringLiteral("/home/me/Documents"), int(state.range(0)), "doc"),
                                      QDateTime::currentDateTimeUtc());
    for (auto _ : state)
        benchmark::DoNotOptimize(XbelReader::read(bytes));
    // Lets the library report throughput in bytes per second beside the time per read.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadList)->Arg(listSize)->Unit(benchmark::kMicrosecond);

// The newest file document as a path, from the snapshot, as the tracker takes it.
void BM_NewestPathOfList(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recently-used.xbel"));
    replace(path, xbelWith(documents(dir.path(), listSize, "doc"), QDateTime::currentDateTimeUtc()));
    XbelRecentListPort port(path);
    // Each pass takes the snapshot and converts one address, so both costs are in the figure.
    // first() requires a list that is not empty, which the entries written above provide.
    for (auto _ : state)
        benchmark::DoNotOptimize(JCRecentItemsParser::pathForUrl(port.snapshot().first().href));
}
BENCHMARK(BM_NewestPathOfList)->Unit(benchmark::kMicrosecond);

// Replaces the list with one more document on top, and times until that
// document is on top of the recent documents list.
void changeToListUpdated()
{
    QTemporaryDir dir;
    // Set before the tracker exists, so that whatever follows this variable lands in the temporary
    // folder and goes away with it.
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    const QString listPath = dir.filePath(QStringLiteral("recently-used.xbel"));
    QStringList paths = documents(dir.path(), listSize, "doc");
    // Of the 1000 listed paths only the last 20, doc 980 to doc 999, get a real file; the others
    // are names alone.
    for (const QString &p : paths.mid(paths.size() - 20)) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("text");
    }
    // Starting a day back leaves room for the 40 rounds, which move the time on by 40 minutes in
    // all, to stay in the past.
    QDateTime newest = QDateTime::currentDateTimeUtc().addDays(-1);
    replace(listPath, xbelWith(paths, newest));

    Defaults defaults(dir.filePath(QStringLiteral("prefs.plist")));
    defaults.set(DNDArrayControllerRecent::LengthTagKey, 4);
    ListController list;
    list.setObjectFactory([] { return Value(Recent::make()); });
    list.setContent(ArrayObject::make());
    XbelRecentListPort port(listPath);
    ScriptedAlertPort alerts;
    ScriptedPanelPort panels;
    LocalRecentDocumentFiles files;
    // The list, defaults, ports and files handed over here are declared earlier, so they are
    // destroyed after the tracker.
    DNDArrayControllerRecent tracker(&list, nullptr, nullptr, defaults, {port, alerts, panels, files},
                                     dir.filePath(QStringLiteral("usedDocs.plist")));
    tracker.awakeFromNib();
    tracker.firstArray();

    constexpr int rounds = 40;
    QList<double> millis;
    for (int round = 0; round < rounds; ++round) {
        // The document is written and closed before the list names it, so it exists by the time
        // the change is noticed.
        const QString opened = dir.filePath(QStringLiteral("opened %1.txt").arg(round));
        QFile f(opened);
        f.open(QIODevice::WriteOnly);
        f.write("text");
        f.close();
        // One out and one in keeps the list at listSize entries, so every round reads the same
        // amount.
        paths.removeFirst();
        paths.append(opened);
        newest = newest.addSecs(60);
        QEventLoop loop;
        QElapsedTimer clock;
        // Other rearrangements may come first, so the loop ends only when the new document is in
        // row 0. The count is checked first because the list may be empty at that moment.
        const auto done = QObject::connect(&list, &ListController::arrangementChanged, &loop, [&] {
            if (list.count() && list.objectAt(0).valueForKeyPath(QStringLiteral("properties.path")).toText() == opened)
                loop.quit();
        });
        // Keeps a missed update from hanging the run. The loop is the timer's context, so when a
        // round ends in time its pending timer dies with the loop and cannot disturb the next
        // round. A round that does time out still enters the figures, at about 5000 ms.
        QTimer::singleShot(5000, &loop, [&] {
            std::fprintf(stderr, "round %d: no update within 5 s\n", round);
            loop.quit();
        });
        // Built before the clock starts, so that composing the XML is not counted; writing and
        // renaming the file are.
        const QByteArray bytes = xbelWith(paths, newest);
        clock.start();
        replace(listPath, bytes);
        loop.exec();
        millis << clock.nsecsElapsed() / 1e6;
        // The handler refers to this round's loop and path, so it is removed before they go out of
        // scope.
        QObject::disconnect(done);
    }
    // The figures are picked by position in the sorted list: of 40 rounds, index 20 is the median,
    // index 36 the 90th percentile and the last the worst.
    std::sort(millis.begin(), millis.end());
    std::printf("change of a %d-entry recently-used.xbel to the list updated, %d rounds: median %.1f ms, "
                "90th percentile %.1f ms, worst %.1f ms (the watcher lets a change settle for %d ms)\n",
                listSize, rounds, millis.at(rounds / 2), millis.at(rounds * 9 / 10), millis.last(),
                XbelRecentListPort::settleMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerRecordClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the library has finished and outside its control, so a benchmark filter on the
    // command line does not skip it.
    changeToListUpdated();
    return 0;
}
