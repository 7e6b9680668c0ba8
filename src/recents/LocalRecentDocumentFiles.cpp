/*
 * Describes, tags, checks and deletes single documents on the local disk, reading the disk anew on
 * each call and keeping no state. describe() collects the attributes and then asks picture(),
 * which goes through its sources in order; a null image from one source hands over to the next.
 * Links are treated in two ways: describe() reports on the target, while exists() and
 * removeFromDisk() deal with the link itself.
 */
#include "LocalRecentDocumentFiles.h"

#include "Picture.h"
#include "XdgPaths.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStyle>
#include <QUrl>

#include <sys/xattr.h>

namespace vellumo {

namespace {

// Shrinks but never enlarges, keeping the proportions: at size 128 a 4000 by 3000 image becomes
// 128 by 96, and a 64 by 64 one is returned as it is.
QImage fitted(const QImage &image, int size)
{
    if (image.isNull() || (image.width() <= size && image.height() <= size))
        return image;
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The freedesktop thumbnail cache names a thumbnail after the MD5 of the file's URI.
QImage cachedThumbnail(const QString &path)
{
    // The hash covers the encoded form, so a space counts as %20; a differently escaped URI would
    // give another name and miss the thumbnail.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
                         + QStringLiteral(".png");
    // The larger picture is preferred, as fitted() can shrink it later. A missing or unreadable
    // file just reads as a null image, so no check for existence is needed.
    for (const char *folder : {"large", "normal"}) {
        const QString file = XdgPaths::cacheHome() + QStringLiteral("/thumbnails/") + QLatin1String(folder) + u'/' + name;
        QImageReader reader(file);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return {};
}

QImage iconImage(const QIcon &icon, int size)
{
    return icon.isNull() ? QImage() : icon.pixmap(size, size).toImage();
}

} // namespace

QImage LocalRecentDocumentFiles::picture(const QString &path, bool isFolder)
{
    if (!isFolder) {
        if (QImage image = cachedThumbnail(path); !image.isNull())
            return fitted(image, pictureSize);
        QImageReader reader(path);
        if (reader.canRead() && QFileInfo(path).size() <= maxImageBytes) {
            // The size is read before decoding, and the scaled size has to be set before read(). A
            // format that cannot tell its size is decoded in full and shrunk by fitted().
            const QSize full = reader.size();
            if (full.isValid() && (full.width() > pictureSize || full.height() > pictureSize))
                reader.setScaledSize(full.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio));
            if (QImage image = reader.read(); !image.isNull())
                return fitted(image, pictureSize);
        }
    }
    // Folders start here, as do files without a usable image, including damaged ones whose read()
    // failed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QImage icon = iconImage(QIcon::fromTheme(type.iconName()), pictureSize);
    if (icon.isNull())
        icon = iconImage(QIcon::fromTheme(type.genericIconName()), pictureSize);
    if (icon.isNull() && qApp && QApplication::style())
        icon = iconImage(QApplication::style()->standardIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon),
                         pictureSize);
    return icon;
}

DocumentDescription LocalRecentDocumentFiles::describe(const QString &path) const
{
    DocumentDescription description;
    const QFileInfo info(path); // stat() follows links
    // For a missing file or a link whose target is gone, the attributes keep their defaults, but a
    // picture is still looked for below.
    if (info.exists()) {
        description.kind = QMimeDatabase().mimeTypeForFile(info).comment();
        if (info.isFile())
            description.size = info.size();
        // Not every file system records a creation time; the field is then left unset.
        if (const QDateTime born = info.birthTime(); born.isValid())
            description.created = born.toUTC();
        if (const QDateTime changed = info.lastModified(); changed.isValid())
            description.modified = changed.toUTC();
    }
    const QImage image = picture(path, info.isDir());
    description.picture = image.isNull() ? Picture::named(QStringLiteral("No")) : Picture::fromImage(image);
    return description;
}

QStringList LocalRecentDocumentFiles::tags(const QString &path) const
{
    const QByteArray name = QFile::encodeName(path);
    char buffer[4096];
    const ssize_t length = ::getxattr(name.constData(), "user.xdg.tags", buffer, sizeof buffer);
    // Negative means failure, which covers a missing attribute as well as a value longer than the
    // buffer. The value has no closing NUL, so its length is passed on below.
    if (length <= 0)
        return {};
    QStringList tags;
    // Blank parts are dropped: "work, ,home" gives "work" and "home".
    for (const QString &tag : QString::fromUtf8(buffer, length).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString trimmed = tag.trimmed(); !trimmed.isEmpty())
            tags.append(trimmed);
    return tags;
}

bool LocalRecentDocumentFiles::exists(const QString &path) const
{
    const QFileInfo info(path);
    // QFileInfo::exists() follows links and is false for a dangling one, so the second test is
    // what lets such a link count as present.
    return info.exists() || info.isSymLink();
}

bool LocalRecentDocumentFiles::removeFromDisk(const QString &path)
{
    // isDir() is also true for a link to a folder, so the link test must keep it away from
    // removeRecursively().
    const QFileInfo info(path);
    // A link goes alone: what it points to is another document.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

} // namespace vellumo
