/*
 * Produces a preview of a file, first from the desktop's shared thumbnail cache and otherwise by
 * decoding the file itself as an image. A null image means that neither worked. The cache is only
 * read here; a freshly decoded preview is not written back to it.
 */
#include "FreedesktopThumbnailPort.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace vellumo {

namespace {

QString cacheRoot()
{
    // An unset, empty or relative XDG_CACHE_HOME falls back to .cache in the home directory.
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg))
                             ? QString::fromLocal8Bit(xdg)
                             : QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails/");
}

} // namespace

QString FreedesktopThumbnailPort::cachePath(const QString &path, const QString &sizeFolder)
{
    // The cache names a thumbnail by the MD5 of the file's URI, percent-encoded
    // as file managers write it.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QByteArray hash = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return cacheRoot() + sizeFolder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".png");
}

QImage FreedesktopThumbnailPort::fromCache(const QString &path, qint64 mtime)
{
    // The larger rendition is tried first, as it loses less when scaled to the requested size.
    for (const char *folder : {"large", "normal"}) {
        QImageReader reader(cachePath(path, QString::fromLatin1(folder)), "png");
        if (!reader.canRead())
            continue;
        // The reader's own text lookup cuts keys at their first colon; the
        // decoded image keeps "Thumb::MTime" whole.
        QImage image = reader.read();
        // A thumbnail made before the file last changed shows old contents.
        const QString stored = image.text(QStringLiteral("Thumb::MTime"));
        // The empty check matters because an empty text converts to 0, which would match a file
        // dated at the epoch.
        if (!image.isNull() && !stored.isEmpty() && stored.toLongLong() == mtime)
            return image;
    }
    return {};
}

QImage FreedesktopThumbnailPort::fromImageFile(const QString &path, int size)
{
    const QFileInfo info(path);
    // Folders and other non-regular files stop here, as do files above the size limit, before any
    // decoding.
    if (!info.isFile() || info.size() > maxImageBytes)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize full = reader.size();
    // Scaling during the read keeps the full picture from being returned: 4000 by 3000 at size 256
    // comes out as 256 by 192. The size is taken before rotation, which is harmless because the
    // bounding box is square. Smaller images are not enlarged.
    if (full.isValid() && (full.width() > size || full.height() > size))
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    return reader.read();
}

QImage FreedesktopThumbnailPort::thumbnail(const QString &path, int size)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // The cache records modification times in whole seconds, so the file's time is passed in the
    // same unit.
    QImage image = fromCache(path, info.lastModified().toSecsSinceEpoch());
    if (image.isNull())
        image = fromImageFile(path, size);
    // Cached thumbnails have their own fixed sizes and may exceed the one requested.
    if (!image.isNull() && (image.width() > size || image.height() > size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace vellumo
