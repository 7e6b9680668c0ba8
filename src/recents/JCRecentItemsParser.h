#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>

namespace vellumo {

class RecentListPort;

extern const QString JCRecentItemsCustomListItems;         // "CustomListItems"
extern const QString JCRecentItemsCustomListItemsAlias;    // "Alias"
extern const QString JCRecentItemsCustomListItemsBookmark; // "Bookmark"

// The recent-items list as the recent documents list reads it: a snapshot of
// the desktop's recent list, taken when the reader is made, with its file
// documents, newest first, under "RecentDocuments" (and "Documents"). Each
// item keeps the document's URL as its bookmark; the other categories have no
// counterpart on the desktop and stay empty.
class JCRecentItemsParser final {
public:
    explicit JCRecentItemsParser(const RecentListPort &list);

    const QString &recentItemsFileName() const { return m_recentItemsFileName; }
    // Reads nothing: the reader stays the snapshot it was made as.
    void setRecentItemsFileName(const QString &name) { m_recentItemsFileName = name; }
    const DictionaryRef &recentItems() const { return m_recentItems; }
    void setRecentItems(const DictionaryRef &items) { m_recentItems = items; }

    // 0 "Applications", 1 "Documents", 2 "Hosts", 3 "RecentApplications",
    // 4 "RecentDocuments", 5 "RecentServers", 6 "Servers"; empty otherwise.
    static QString recentItemType(int code);
    // None when the list has no such category.
    DictionaryRef recentItemsForType(int code) const;
    // The category's documents as local paths, in the list's order; items that
    // name no local file are left out.
    QStringList aliasesForType(int code) const;
    // Every category's, codes 0 to 6 in turn.
    QStringList aliases() const;

    // A file URL's local path, its escapes read as UTF-8: file:///home/me/a.txt
    // and file://localhost/home/me/a.txt both give /home/me/a.txt. Empty for
    // other schemes, other hosts, escapes that are not UTF-8 and relative paths.
    static QString pathForUrl(const QString &url);

private:
    QString m_recentItemsFileName;
    DictionaryRef m_recentItems;
};

} // namespace vellumo
