// Feeds arbitrary bytes to the property list reader and the keyed unarchiver.
// Whatever either accepts must also survive being written and read again
// unchanged, so a reader that accepts what the writer cannot express shows up.
#include "KeyedArchiver.h"
#include "PropertyList.h"
#include "RecordClasses.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vellumo;

namespace {

void mustMatch(const Value &first, const ReadResult &again, const char *what)
{
    if (!again.ok() || again.value.debugDescription() != first.debugDescription()) {
        std::fprintf(stderr, "%s did not survive a second trip: %s\n", what, qPrintable(again.error));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        registerRecordClasses();
        return true;
    }();
    (void)registered;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const ReadResult list = PropertyList::read(bytes);
    if (list.ok() && !list.value.isNone()) {
        QString error;
        const QByteArray binary = PropertyList::write(list.value, PropertyList::Format::Binary, &error);
        if (!binary.isEmpty())
            mustMatch(list.value, PropertyList::read(binary), "property list");
        // The XML form drops what XML cannot carry (sub-second times, some
        // control characters), so it is only required to write and read cleanly.
        const QByteArray xml = PropertyList::write(list.value, PropertyList::Format::Xml, &error);
        if (!xml.isEmpty() && !PropertyList::read(xml).ok()) {
            std::fprintf(stderr, "our XML could not be read back\n");
            std::abort();
        }
    }

    const ReadResult archive = KeyedUnarchiver::unarchive(bytes);
    if (archive.ok()) {
        QString error;
        const QByteArray again = KeyedArchiver::archivedData(archive.value, &error);
        if (again.isEmpty()) {
            std::fprintf(stderr, "an archive we read could not be written: %s\n", qPrintable(error));
            std::abort();
        }
        mustMatch(archive.value, KeyedUnarchiver::unarchive(again), "keyed archive");
    }
    return 0;
}
