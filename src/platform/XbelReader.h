#pragma once

#include "RecentListPort.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

namespace vellumo {

// Reads a desktop bookmark file (XBEL, as "recently-used.xbel" is written)
// with Qt's streaming parser: nothing beyond the items is kept, the bytes read
// and the nesting are capped, no DTD or outside entity is fetched. Any fault
// gives no items at all, so a file caught half written or damaged never puts
// a stray entry into the list.
namespace XbelReader {

// Larger lists than this are not read: the desktop trims its own to a few
// hundred entries, so such a file is damaged or hostile.
constexpr qint64 maxBytes = 32 * 1024 * 1024;
constexpr int maxDepth = 64;

// Newest first (by RecentListItem::lastUsed; of two equally recent the one
// written later comes first).
QList<RecentListItem> read(QIODevice *device);
QList<RecentListItem> read(const QByteArray &bytes);
QList<RecentListItem> readFile(const QString &path);

// ISO 8601 as bookmark files write it, with or without fractions of a second
// (of any length); invalid when it does not read.
QDateTime parseDate(QStringView text);

} // namespace XbelReader
} // namespace vellumo
