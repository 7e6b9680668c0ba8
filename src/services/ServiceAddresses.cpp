/*
 * Resolves each address the program uses from a chain of sources, where the first usable one wins.
 * A setting comes first, then for some addresses a source of their own, and the built-in table
 * last. Web addresses pass through webUrl at every stage, while mail addresses are taken as text
 * without a check of their form. Nothing is cached, so each call sees the current settings.
 */
#include "ServiceAddresses.h"

#include "BundleInfo.h"
#include "Defaults.h"
#include "Localized.h"

namespace vellumo::ServiceAddresses {

namespace {

struct Entry {
    Address address;
    const char *key;
    const char *builtIn;
};

// The maker's addresses, all in one place.
constexpr Entry entries[] = {
    {Address::Feedback, "FeedbackURL", "https://www.orlith.com/api/feedback.php"},
    {Address::HomePage, "HomePageURL", "https://www.orlith.com/"},
    {Address::Acknowledgements, "AcknowledgementsURL", "https://www.orlith.com/vellumo/acknowledgements.html"},
    {Address::Support, "SupportURL", "https://www.orlith.com/vellumo/support.html"},
    {Address::Manual, "ManualURL", "https://www.orlith.com/vellumo/manual.html"},
    {Address::DownloadPage, "DownloadPageURL", "https://www.orlith.com/applications/applications.html"},
    {Address::VersionList, "UPDATE_PLIST_URL", "https://www.orlith.com/applications/versions.plist"},
    {Address::CrashReports, "CrashReporterPostToURL", ""},
};

// Every Address has a row at present. A new enumerator needs one too, or it would silently resolve
// to the first row, the feedback address.
const Entry &entry(Address address)
{
    for (const Entry &e : entries)
        if (e.address == address)
            return e;
    return entries[0];
}

QUrl webUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url;
}

QString text(const Defaults &defaults, const char *key, const char *builtIn)
{
    // A setting made up of spaces alone counts as unset.
    const QString stored = defaults.string(QString::fromLatin1(key)).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(builtIn) : stored;
}

} // namespace

QString settingKey(Address address) { return QString::fromLatin1(entry(address).key); }

QUrl url(const Defaults &defaults, Address address)
{
    const Entry &e = entry(address);
    if (const QUrl set = webUrl(defaults.string(settingKey(address))); !set.isEmpty())
        return set;
    switch (address) {
    case Address::CrashReports:
        // Returns directly, so the table's built-in text is not consulted for this address;
        // callers must expect an empty URL.
        return webUrl(BundleInfo::string("CrashReporterPostToURL"));
    case Address::VersionList: {
        // A translation may name a mirror of its own; untranslated, the key comes back.
        const QString localizedUrl = localized("UPDATE_PLIST_URL");
        // An untranslated key has neither scheme nor host, so webUrl rejects it and the built-in
        // address below is used.
        if (const QUrl fromTable = webUrl(localizedUrl); !fromTable.isEmpty())
            return fromTable;
        break;
    }
    default:
        break;
    }
    return webUrl(QString::fromLatin1(e.builtIn));
}

QString feedbackRecipient(const Defaults &defaults) { return text(defaults, "FeedbackRecipient", "feedback@orlith.com"); }
QString noReplyAddress(const Defaults &defaults) { return text(defaults, "FeedbackNoReplyAddress", "noreply@orlith.com"); }
QString crashReportEmail(const Defaults &defaults) { return text(defaults, "CrashReportEmail", "crashreports@orlith.com"); }

} // namespace vellumo::ServiceAddresses
