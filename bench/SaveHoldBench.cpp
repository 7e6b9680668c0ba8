// How long the minute's save holds the main thread with the large library: the
// archiving into memory, which happens there; writing and flushing the file is
// left to the writer thread.
#include "KeyedArchiver.h"
#include "LargeLibrary.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const auto library = vellumo::bench::buildLargeLibrary();
    const vellumo::Value root(library.root());
    std::vector<double> ms;
    qsizetype bytes = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        bytes = vellumo::KeyedArchiver::archivedData(root).size();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("bytes=%lld main_thread_hold_ms=%.1f (median of %zu, min %.1f, max %.1f)\n", qlonglong(bytes),
                ms[ms.size() / 2], ms.size(), ms.front(), ms.back());
    return 0;
}
