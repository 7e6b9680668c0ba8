/*
 * Makes shared pictures from a resource name, an image or PNG bytes and decodes them on request;
 * the only state kept here is the cache of named ones.
 */
#include "Picture.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageWriter>
#include <QMutex>

namespace vellumo {

PictureRef Picture::named(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, PictureRef> cache;
    // Held through the file read as well, so two threads asking for a new name get one object. A
    // name without a resource is cached too, with empty bytes.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it.value();
    QByteArray png;
    QFile file(QStringLiteral(":/images/%1.png").arg(name));
    if (file.open(QIODevice::ReadOnly))
        png = file.readAll();
    auto picture = std::make_shared<const Picture>(name, png);
    cache.insert(name, picture);
    return picture;
}

PictureRef Picture::fromImage(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return std::make_shared<const Picture>(QString(), png);
}

PictureRef Picture::fromPng(const QByteArray &png) { return std::make_shared<const Picture>(QString(), png); }

QImage Picture::image() const { return QImage::fromData(m_png); }

} // namespace vellumo
