#pragma once

#include "Value.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vellumo {

// A picture keeps only its encoded PNG bytes and decodes when it is drawn, so a
// shelf of a thousand thumbnails costs their compressed size. Named pictures (the
// list icons) are one shared object per name and are archived by name alone.
class Picture final {
public:
    // The one shared picture for a name; its bytes come from ":/images/<name>.png".
    static PictureRef named(const QString &name);
    // Encodes the image once, as PNG.
    static PictureRef fromImage(const QImage &image);
    static PictureRef fromPng(const QByteArray &png);

    bool isNamed() const { return !m_name.isEmpty(); }
    const QString &name() const { return m_name; }
    const QByteArray &png() const { return m_png; }
    // Decodes the bytes each time; callers that draw often keep a pixmap cache.
    QImage image() const;

    Picture(QString name, QByteArray png) : m_name(std::move(name)), m_png(std::move(png)) {}

private:
    QString m_name;
    QByteArray m_png;
};

} // namespace vellumo
