#pragma once

#include "ThumbnailPort.h"

#include <QHash>
#include <QStringList>

namespace vellumo {

// The thumbnail port of tests: prepared pictures by path, nothing for the rest;
// it records what was asked.
class ScriptedThumbnailPort final : public ThumbnailPort {
public:
    void setThumbnail(const QString &path, const QImage &image) { m_images.insert(path, image); }
    const QStringList &requests() const { return m_requests; }

    QImage thumbnail(const QString &path, int) override
    {
        m_requests << path;
        return m_images.value(path);
    }

private:
    QHash<QString, QImage> m_images;
    QStringList m_requests;
};

} // namespace vellumo
