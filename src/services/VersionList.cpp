/*
 * Finds where the version list lives, picks out one application's record and compares version
 * numbers. The steps are separate functions without shared state: macPadUrl gives the address,
 * versionRecord parses the downloaded bytes, offerOf reads version and page from the record, and
 * compareVersions orders two versions. Unusable input is reported through an empty URL, a null
 * record or an empty optional.
 */
#include "VersionList.h"

#include "PropertyList.h"

#include <QStringList>

namespace vellumo::VersionList {

namespace {

struct Component {
    QString number; // digits without leading zeros; empty for 0
    QString rest;
};

// Splits one dotted part into its leading number and the remainder: "2b3" gives "2" and "b3",
// "007" gives "7" and nothing, "0" gives two empty strings.
Component split(const QString &text)
{
    qsizetype digits = 0;
    // isDigit() also accepts digits of other scripts; the bound of 128 keeps to ASCII.
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    QString number = text.left(digits);
    while (number.startsWith(u'0'))
        number.remove(0, 1);
    return {number, text.mid(digits)};
}

// Numbers of any length, compared as decimal texts: no overflow.
int compareNumbers(const QString &a, const QString &b)
{
    // With leading zeros gone, the longer number is the larger: "10" beats "9", although plain
    // text order would put "9" last.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool beginsWithNumber(const QString &version) { return !version.isEmpty() && version.at(0).isDigit() && version.at(0).unicode() < 128; }

} // namespace

QUrl macPadUrl(const QByteArray &contents, const QString &bundleIdentifier)
{
    // Takes the text after the last newline, or all of it if there is none, as lastIndexOf then
    // gives -1 and the start becomes 0. Text ending in a newline leaves an empty line and so no
    // URL.
    QString line = QString::fromUtf8(contents.mid(contents.lastIndexOf('\n') + 1)).trimmed();
    if (line.endsWith(u'/') || line.endsWith(u'='))
        line += bundleIdentifier + QStringLiteral(".plist");
    const QUrl url(line, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (line.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

DictionaryRef versionRecord(const QByteArray &bytes, bool keyedByBundle, const QString &bundleIdentifier, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return DictionaryRef();
    };
    // Tested before parsing, so an oversized list costs no parsing work.
    if (bytes.size() > maxBytes)
        return fail(QStringLiteral("the version list is larger than %1 bytes").arg(maxBytes));
    const ReadResult read = PropertyList::read(bytes);
    if (!read.ok())
        return fail(read.error);
    DictionaryRef record = read.value.dictionary();
    if (!record)
        return fail(QStringLiteral("the version list is not a dictionary"));
    if (keyedByBundle) {
        record = record->value(bundleIdentifier).dictionary();
        if (!record)
            return fail(QStringLiteral("the version list has no record for %1").arg(bundleIdentifier));
    }
    return record;
}

Offer offerOf(const DictionaryObject &record)
{
    // The preferred keys count only as a pair, so a version is not combined with a page from the
    // other set.
    const bool preferred = record.contains(QStringLiteral("productVersion")) && record.contains(QStringLiteral("productPageURL"));
    const QString versionKey = preferred ? QStringLiteral("productVersion") : QStringLiteral("version");
    const QString pageKey = preferred ? QStringLiteral("productPageURL") : QStringLiteral("url");
    return {record.value(versionKey).text().trimmed(), record.value(pageKey).text()};
}

// Gives no result unless both texts start with a digit. Otherwise only the sign of the result
// matters, as the text comparison does not promise exactly -1 or 1.
std::optional<int> compareVersions(const QString &a, const QString &b)
{
    if (!beginsWithNumber(a) || !beginsWithNumber(b))
        return std::nullopt;
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // The shorter version is filled up with zeros, so "1.2" equals "1.2.0" and is older than
        // "1.2.1".
        const Component x = split(left.value(i, QStringLiteral("0")));
        const Component y = split(right.value(i, QStringLiteral("0")));
        if (const int order = compareNumbers(x.number, y.number))
            return order;
        // At equal numbers, a part without a suffix is the newer: "1.0" comes after "1.0b2". Two
        // suffixes compare as plain text, so "1.0b2" comes before "1.0rc1".
        if (x.rest != y.rest) {
            if (x.rest.isEmpty())
                return 1;
            if (y.rest.isEmpty())
                return -1;
            return x.rest < y.rest ? -1 : 1;
        }
    }
    return 0;
}

} // namespace vellumo::VersionList
