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

namespace {

// "2024-03-01T10:00:00.123456Z", as GLib writes every date: read by hand,
// since Qt's general reader costs more than the rest of the list together.
QDateTime parseUtcDate(QStringView text)
{
    const auto number = [&text](qsizetype at, qsizetype length, int &out) {
        out = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    if (text.size() < 20 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':'
        || text.at(16) != u':' || text.back() != u'Z')
        return {};
    int year, month, day, hour, minute, second, msec = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour)
        || !number(14, 2, minute) || !number(17, 2, second))
        return {};
    qsizetype at = 19;
    if (text.at(at) == u'.') {
        qsizetype digits = 0;
        for (++at; at < text.size() - 1; ++at, ++digits) {
            const char16_t c = text.at(at).unicode();
            if (c < u'0' || c > u'9')
                return {};
            if (digits < 3)
                msec = msec * 10 + (c - u'0');
        }
        if (digits == 0)
            return {};
        for (; digits < 3; ++digits)
            msec *= 10;
    }
    if (at != text.size() - 1)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime parseDate(QStringView text)
{
    text = text.trimmed();
    if (QDateTime date = parseUtcDate(text); date.isValid())
        return date;
    // Other writers may give an offset instead of Z; Qt reads at most
    // milliseconds, so the rest of a fraction is dropped first.
    QString trimmed = text.toString();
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
