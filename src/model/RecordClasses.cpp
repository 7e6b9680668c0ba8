/*
 * Registers with the keyed unarchiver, for each record kind, a factory that builds it from a
 * coder.
 */
#include "RecordClasses.h"

#include "Archiv.h"
#include "Email.h"
#include "File.h"
#include "Mailbox.h"
#include "Recent.h"

namespace vellumo {

namespace {
// T needs a public constructor taking a KeyedUnarchiver, as make_shared calls it.
template <class T>
void registerKind(const QString &name)
{
    KeyedUnarchiver::registerClass(name, [](const KeyedUnarchiver &coder) { return std::make_shared<T>(coder); });
}
} // namespace

void registerRecordClasses()
{
    // The static's initializer runs the registration on the first call only; later calls find it
    // done.
    static const bool done = [] {
        Record::ensureImages();
        registerKind<Mailbox>(QStringLiteral("Mailbox"));
        registerKind<Archiv>(QStringLiteral("Archiv"));
        registerKind<Email>(QStringLiteral("Email"));
        registerKind<File>(QStringLiteral("File"));
        registerKind<Recent>(QStringLiteral("Recent"));
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace vellumo
