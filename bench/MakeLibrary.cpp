// Writes the large benchmark library as a data file, for start-up measurements.
#include "KeyedArchiver.h"
#include "LargeLibrary.h"

#include <QGuiApplication>

#include <cstdio>

// Ends with 2 when there is not exactly one argument, before any time is spent on building, and
// with 1 when saving fails, so a calling script can tell the two cases apart.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellumo-make-library OUT_PATH\n");
        return 2;
    }
    const auto library = vellumo::bench::buildLargeLibrary();
    QString error;
    if (!vellumo::KeyedArchiver::archiveRootObject(vellumo::Value(library.root()), QString::fromLocal8Bit(argv[1]),
                                                   &error)) {
        std::fprintf(stderr, "vellumo-make-library: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
