/*
 * Turns the desktop's recent list into nested dictionaries and reads local paths back out of them.
 * The constructor stores each file URL as an item of one documents category; aliasesForType looks
 * a category up by its code and passes each item's URL through pathForUrl, which yields an empty
 * string for what it cannot map to a local path. Since setRecentItems can replace the dictionaries
 * with others, each level is checked for being there on the way down.
 */
#include "JCRecentItemsParser.h"

#include "RecentListPort.h"

#include <QStringDecoder>
#include <QUrl>

namespace vellumo {

const QString JCRecentItemsCustomListItems = QStringLiteral("CustomListItems");
const QString JCRecentItemsCustomListItemsAlias = QStringLiteral("Alias");
const QString JCRecentItemsCustomListItemsBookmark = QStringLiteral("Bookmark");

namespace {

constexpr int categoryCount = 7;

} // namespace

JCRecentItemsParser::JCRecentItemsParser(const RecentListPort &list)
    : m_recentItemsFileName(list.fileName())
{
    auto items = ArrayObject::make();
    for (const RecentListItem &item : list.snapshot())
        if (item.href.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            items->append(DictionaryObject::make({{JCRecentItemsCustomListItemsBookmark, item.href}}));
    // One category dictionary under both names: the desktop keeps one list of
    // documents where older systems had two.
    const DictionaryRef documents = DictionaryObject::make({{JCRecentItemsCustomListItems, items}});
    // aliases() walks both names, so it returns each of these documents twice.
    m_recentItems = DictionaryObject::make({{recentItemType(4), documents}, {recentItemType(1), documents}});
}

QString JCRecentItemsParser::recentItemType(int code)
{
    // The position is the code, so moving a name changes what callers' numbers mean. Codes outside
    // 0 to 6 give an empty name, which recentItemsForType answers with no dictionary.
    static const char *const names[categoryCount] = {"Applications",     "Documents",     "Hosts",  "RecentApplications",
                                                     "RecentDocuments", "RecentServers", "Servers"};
    return code >= 0 && code < categoryCount ? QString::fromLatin1(names[code]) : QString();
}

DictionaryRef JCRecentItemsParser::recentItemsForType(int code) const
{
    const QString key = recentItemType(code);
    if (key.isEmpty() || !m_recentItems)
        return {};
    return m_recentItems->value(key).dictionary();
}

QStringList JCRecentItemsParser::aliasesForType(int code) const
{
    QStringList paths;
    const DictionaryRef category = recentItemsForType(code);
    const ArrayRef items = category ? category->value(JCRecentItemsCustomListItems).array() : ArrayRef();
    if (!items)
        return paths;
    for (const Value &item : *items) {
        const DictionaryRef fields = item.dictionary();
        if (!fields)
            continue;
        // Alias wins over Bookmark. The constructor writes no Alias, so it can only come from a
        // dictionary given to setRecentItems.
        Value bookmark = fields->value(JCRecentItemsCustomListItemsAlias);
        if (bookmark.isNone())
            bookmark = fields->value(JCRecentItemsCustomListItemsBookmark);
        const QString path = pathForUrl(bookmark.isText() ? bookmark.text() : QString::fromUtf8(bookmark.data()));
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QStringList JCRecentItemsParser::aliases() const
{
    QStringList paths;
    for (int code = 0; code < categoryCount; ++code)
        paths += aliasesForType(code);
    return paths;
}

QString JCRecentItemsParser::pathForUrl(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // The escapes are the file name's bytes; names that are not UTF-8 cannot
    // be told apart once decoded, so such an item is skipped, not mangled.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // Stateless makes a sequence cut off at the end, as in /a%C3, an error rather than a rest kept
    // for the next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString does the work, and hasError() knows the outcome
    // only after it.
    const QString path = utf8.decode(bytes);
    if (utf8.hasError() || !path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return {};
    return path;
}

} // namespace vellumo
