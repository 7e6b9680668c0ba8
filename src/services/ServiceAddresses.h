#pragma once

#include <QString>
#include <QUrl>

namespace vellumo {

class Defaults;

// Every address the program sends to or opens, with its built-in default and the
// setting that replaces it (so a test, or a mirror, points it elsewhere). A
// setting that is not an http or https URL is ignored.
namespace ServiceAddresses {

enum class Address {
    Feedback,         // the form post that the maker's host forwards as mail
    HomePage,
    Acknowledgements,
    Support,
    Manual,
    DownloadPage,     // where "Update available!" sends the user
    VersionList,      // the version list keyed by bundle identifier
    CrashReports,     // the crash-report form post
};

// The setting that replaces the address ("FeedbackURL", "UPDATE_PLIST_URL", ...).
QString settingKey(Address address);
// The setting when it holds a usable URL, else the built-in address. The crash
// reports' built-in address is the information list's "CrashReporterPostToURL",
// and it may be empty; the version list's is the string table's "UPDATE_PLIST_URL".
QUrl url(const Defaults &defaults, Address address);

// The mail addresses the posts carry, each replaceable by its setting too.
QString feedbackRecipient(const Defaults &defaults); // "FeedbackRecipient"
QString noReplyAddress(const Defaults &defaults);    // "FeedbackNoReplyAddress"
QString crashReportEmail(const Defaults &defaults);  // "CrashReportEmail"

} // namespace ServiceAddresses
} // namespace vellumo
