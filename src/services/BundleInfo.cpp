/*
 * Answers questions about the application from a property list built into it: the named getters go
 * through orElse(), which asks string(), which looks in the one dictionary info() keeps.
 */
#include "BundleInfo.h"

#include "PropertyList.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace vellumo::BundleInfo {

namespace {

// Read at the first call and kept from then on. When no dictionary can be read an empty one stands
// in, so string() can dereference the result unchecked.
const DictionaryRef &info()
{
    static const DictionaryRef list = [] {
        const ReadResult read = PropertyList::readFile(QStringLiteral(":/Info.plist"));
        const DictionaryRef root = read.value.dictionary();
        return root ? root : DictionaryObject::make();
    }();
    return list;
}

// A key present with empty text falls back just like a missing one.
QString orElse(const char *key, const QString &fallback)
{
    const QString value = string(key);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString string(const char *key) { return info()->value(QString::fromLatin1(key)).text(); }

QString bundleIdentifier() { return orElse("CFBundleIdentifier", QStringLiteral("com.orlith.Vellumo")); }
QString bundleVersion() { return orElse("CFBundleVersion", QCoreApplication::applicationVersion()); }
QString displayName() { return orElse("CFBundleDisplayName", QGuiApplication::applicationDisplayName()); }
QString processName() { return orElse("CFBundleName", QCoreApplication::applicationName()); }

} // namespace vellumo::BundleInfo
