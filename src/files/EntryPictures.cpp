#include "EntryPictures.h"

#include "FileAttributes.h"
#include "Picture.h"
#include "ThumbnailPort.h"
#include "WorkspacePort.h"

namespace vellumo {

namespace {

// Past this many files the cache starts afresh rather than grow without end.
constexpr qsizetype cacheLimit = 4096;

QString keyFor(const QString &path, const FileAttributes &attributes)
{
    return path + QLatin1Char('\n') + QString::number(attributes.size.value_or(0)) + QLatin1Char('\n')
           + QString::number(attributes.modified.toMSecsSinceEpoch());
}

} // namespace

EntryPictures::EntryPictures(ThumbnailPort &thumbnails, WorkspacePort &workspace)
    : m_thumbnails(thumbnails)
    , m_workspace(workspace)
{
}

EntryPictures::Cached &EntryPictures::cached(const QString &path, const FileAttributes &attributes)
{
    const QString key = keyFor(path, attributes);
    auto found = m_cache.find(key);
    if (found == m_cache.end()) {
        if (m_cache.size() >= cacheLimit)
            m_cache.clear();
        found = m_cache.insert(key, Cached());
    }
    return *found;
}

PictureRef EntryPictures::picture(const QString &path, const FileAttributes &attributes)
{
    Cached &entry = cached(path, attributes);
    if (!entry.picture) {
        QImage image = m_thumbnails.thumbnail(path, pictureSize);
        if (image.isNull())
            image = m_workspace.iconForFile(path, pictureSize);
        entry.picture = Picture::fromImage(image);
    }
    return entry.picture;
}

PictureRef EntryPictures::minicon(const QString &path, const FileAttributes &attributes)
{
    Cached &entry = cached(path, attributes);
    if (!entry.minicon)
        entry.minicon = Picture::fromImage(m_workspace.iconForFile(path, miniconSize));
    return entry.minicon;
}

PictureRef EntryPictures::missing() { return Picture::named(QStringLiteral("No")); }

} // namespace vellumo
