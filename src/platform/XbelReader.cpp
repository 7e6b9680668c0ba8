#include "XbelReader.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <numeric>

namespace vellumo {

QDateTime RecentListItem::lastUsed() const
{
    QDateTime later = modified;
    if (visited.isValid() && (!later.isValid() || visited > later))
        later = visited;
    return later.isValid() ? later : added;
}

namespace XbelReader {

QDateTime parseDate(QStringView text)
{
    // GLib writes microseconds ("…T10:11:12.123456Z"), older writers none;
    // Qt reads at most milliseconds, so the rest of the fraction is dropped.
    QString trimmed = text.trimmed().toString();
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        qsizetype end = dot + 1;
        while (end < trimmed.size() && trimmed.at(end).isDigit())
            ++end;
        if (end - dot - 1 > 3)
            trimmed.remove(dot + 4, end - dot - 4);
    }
    QDateTime date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!date.isValid())
        return {};
    return date.toUTC();
}

QList<RecentListItem> read(QIODevice *device)
{
    if (!device || !device->isOpen() || device->size() > maxBytes)
        return {};
    QXmlStreamReader xml(device);
    QList<RecentListItem> items;
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The device may grow while it is read; the cap holds for what is read.
        if (xml.characterOffset() > maxBytes)
            return {};
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token == QXmlStreamReader::DTD) {
            // The list needs no declarations; entities declared here would only
            // serve to blow a small file up.
            if (!xml.entityDeclarations().isEmpty())
                return {};
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth > maxDepth)
            return {};
        if (depth == 1) {
            if (xml.name() != u"xbel" || !xml.namespaceUri().isEmpty())
                return {};
            sawRoot = true;
            continue;
        }
        // Bookmarks sit at the top or in folders; the namespaced elements of
        // their metadata are not bookmarks.
        if (xml.name() != u"bookmark" || !xml.namespaceUri().isEmpty())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        RecentListItem item;
        item.href = attributes.value(QLatin1String("href")).toString();
        item.added = parseDate(attributes.value(QLatin1String("added")));
        item.modified = parseDate(attributes.value(QLatin1String("modified")));
        item.visited = parseDate(attributes.value(QLatin1String("visited")));
        if (!item.href.isEmpty())
            items.append(std::move(item));
    }
    if (xml.hasError() || !sawRoot)
        return {};

    // Writers append what they add, so of two equally recent items the later
    // one in the file is the newer.
    std::reverse(items.begin(), items.end());
    QList<QDateTime> keys;
    keys.reserve(items.size());
    for (const RecentListItem &item : items)
        keys.append(item.lastUsed());
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        const QDateTime &x = keys.at(a);
        const QDateTime &y = keys.at(b);
        if (!y.isValid())
            return x.isValid();
        return x.isValid() && x > y;
    });
    QList<RecentListItem> sorted;
    sorted.reserve(items.size());
    for (const qsizetype i : order)
        sorted.append(std::move(items[i]));
    return sorted;
}

QList<RecentListItem> read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer);
}

QList<RecentListItem> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return read(&file);
}

} // namespace XbelReader
} // namespace vellumo
