// Memory held per clipping of about 2 KB of text, for 999 and 9 990 clippings:
// made the way copying makes them, and read back from a data file the way a
// start reads them. Resident memory is measured before and after, so every
// allocation a clipping costs counts.
//
//   vellumo-clipping-memory-bench
#include "KeyedArchiver.h"
#include "Mailbox.h"
#include "RecordClasses.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

using namespace vellumo;

namespace {

qint64 residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

qint64 settledResident()
{
    malloc_trim(0);
    return residentBytes();
}

// Prose like copied text: mostly ASCII words, some with accented letters.
QString prose(QRandomGenerator &random, int length)
{
    static const QStringList words{"clipboard", "snippet", "the", "of", "archive", "window", "group", "text",
                                   "paste", "copy", "and", "file", "Grüße", "naïve", "résumé", "a", "to",
                                   "in", "is", "with", "function", "return", "value", "list", "key", "date"};
    QString s;
    s.reserve(length + 16);
    while (s.size() < length) {
        s += words.at(random.bounded(int(words.size())));
        s += random.bounded(12) == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    s.truncate(length);
    return s;
}

ArrayRef capture(int count)
{
    QRandomGenerator random(20240101);
    auto clippings = ArrayObject::make();
    for (int i = 0; i < count; ++i) {
        auto clipping = Mailbox::make();
        const QString text = prose(random, 2048);
        clipping->setClippedText(text, text.left(75));
        clippings->append(Value(clipping));
    }
    return clippings;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerRecordClasses();
    // What every clipping shares (its picture, the record classes) is made once
    // before anything is measured.
    capture(1);
    for (const int count : {999, 9990}) {
        const qint64 before = settledResident();
        ArrayRef made = capture(count);
        const qint64 captured = settledResident() - before;
        const QByteArray file = KeyedArchiver::archivedData(Value(made));
        made.reset();

        const qint64 beforeLoad = settledResident();
        ReadResult loaded = KeyedUnarchiver::unarchive(file);
        if (!loaded.ok() || loaded.value.array()->size() != count)
            qFatal("the clippings do not read back: %s", qPrintable(loaded.error));
        const qint64 read = settledResident() - beforeLoad;
        std::printf("clippings=%d captured_bytes_per_clipping=%.0f loaded_bytes_per_clipping=%.0f\n", count,
                    double(captured) / count, double(read) / count);
    }
    return 0;
}
