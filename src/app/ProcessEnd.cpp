#include "ProcessEnd.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>

#include <cstdlib>

namespace vellumo::ProcessEnd {

namespace {

struct Entry {
    QPointer<QObject> context;
    std::function<void()> work;
};

QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

void runAtExit()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // After main() returned the objects are gone, and another thread calling
    // exit() must not touch what the main thread owns.
    if (!app || QThread::currentThread() != app->thread())
        return;
    const QList<Entry> list = std::exchange(entries(), {});
    for (const Entry &entry : list)
        if (entry.context)
            entry.work();
}

} // namespace

void atExit(QObject *context, std::function<void()> work)
{
    static const bool registered = std::atexit(runAtExit) == 0;
    Q_UNUSED(registered);
    entries().append({context, std::move(work)});
}

} // namespace vellumo::ProcessEnd
