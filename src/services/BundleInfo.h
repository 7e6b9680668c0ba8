#pragma once

#include <QString>

namespace vellumo {

// The application's information list (the ":/Info.plist" resource): its
// identifier, version, names and the crash-report address.
namespace BundleInfo {

// The text under key; empty when the list or the key is missing.
QString string(const char *key);

QString bundleIdentifier(); // "CFBundleIdentifier", else "com.orlith.Vellumo"
QString bundleVersion();    // "CFBundleVersion", else the application's version
QString displayName();      // "CFBundleDisplayName", else the application's display name
QString processName();      // "CFBundleName", else the application's name

} // namespace BundleInfo
} // namespace vellumo
