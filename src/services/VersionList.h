#pragma once

#include "Value.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace vellumo {

// The published version list and how a version in it compares with ours. The
// list comes from the network: it is read with the property-list reader, bounded
// in size, and anything unexpected in it is an error, never a crash.
namespace VersionList {

inline constexpr qint64 maxBytes = 1024 * 1024;
inline constexpr qint64 maxLocatorBytes = 64 * 1024;

// The version list's address from a "MacPAD.url" file: its last line (after the
// last line break), with the bundle identifier and ".plist" appended when it
// ends with "/" or "=". Empty when that line is empty or not an http(s) URL.
QUrl macPadUrl(const QByteArray &contents, const QString &bundleIdentifier);

// The version record in a downloaded list. keyedByBundle: the root maps bundle
// identifiers to records; otherwise the root is the record. Null and an error
// for anything else.
DictionaryRef versionRecord(const QByteArray &bytes, bool keyedByBundle, const QString &bundleIdentifier,
                            QString *error = nullptr);

struct Offer {
    QString version; // empty when the record has none
    QString pageUrl;
};
// "productVersion" and "productPageURL" when both are there, otherwise
// "version" and "url".
Offer offerOf(const DictionaryObject &record);

// Compares by numeric components: "1.2" equals "1.2.0", "1.10" is newer than
// "1.9", and a component's text after its number ranks a pre-release below the
// plain number ("1.2b1" before "1.2"). Negative, zero or positive as a is older,
// the same or newer; none when either does not begin with a number.
std::optional<int> compareVersions(const QString &a, const QString &b);

} // namespace VersionList
} // namespace vellumo
