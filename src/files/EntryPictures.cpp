/*
 * Serves pictures from two caches: one by path, whose records remember the size and modification
 * time they were made for, and one by icon image, shared between paths. Picture and mini icon are
 * each made at their first request. The ports are held by reference and must outlive this object.
 */
#include "EntryPictures.h"

#include "FileAttributes.h"
#include "Picture.h"
#include "ThumbnailPort.h"
#include "WorkspacePort.h"

namespace vellumo {

namespace {

// Past this many files the cache starts afresh rather than grow without end.
constexpr qsizetype cacheLimit = 4096;

} // namespace

EntryPictures::EntryPictures(ThumbnailPort &thumbnails, WorkspacePort &workspace)
    : m_thumbnails(thumbnails)
    , m_workspace(workspace)
{
}

void EntryPictures::clear()
{
    m_cache.clear();
    m_icons.clear();
}

EntryPictures::Cached &EntryPictures::cached(const QString &path, const FileAttributes &attributes)
{
    const quint64 size = attributes.size.value_or(0);
    auto found = m_cache.find(path);
    if (found == m_cache.end()) {
        // Checked before inserting: a new path that finds 4096 records empties the cache and
        // becomes its only one.
        if (m_cache.size() >= cacheLimit)
            m_cache.clear();
        found = m_cache.insert(path, Cached{size, attributes.modifiedNs, {}, {}});
    } else if (found->size != size || found->modifiedNs != attributes.modifiedNs) {
        *found = Cached{size, attributes.modifiedNs, {}, {}};
    }
    // The reference holds only until m_cache next changes, so use it before asking for another
    // path.
    return *found;
}

PictureRef EntryPictures::pictureOfIcon(const QImage &icon)
{
    // Copies of one QImage share this key; images built separately differ even with equal pixels.
    // A new key starts with a null picture, filled below.
    PictureRef &picture = m_icons[icon.cacheKey()];
    if (!picture)
        picture = Picture::fromImage(icon);
    return picture;
}

PictureRef EntryPictures::picture(const QString &path, const FileAttributes &attributes)
{
    Cached &entry = cached(path, attributes);
    if (!entry.picture) {
        const QImage thumbnail = m_thumbnails.thumbnail(path, pictureSize);
        entry.picture = thumbnail.isNull() ? pictureOfIcon(m_workspace.iconForFile(path, pictureSize))
                                           : Picture::fromImage(thumbnail);
    }
    return entry.picture;
}

PictureRef EntryPictures::minicon(const QString &path, const FileAttributes &attributes)
{
    Cached &entry = cached(path, attributes);
    if (!entry.minicon)
        entry.minicon = pictureOfIcon(m_workspace.iconForFile(path, miniconSize));
    return entry.minicon;
}

PictureRef EntryPictures::missing() { return Picture::named(QStringLiteral("No")); }

} // namespace vellumo
