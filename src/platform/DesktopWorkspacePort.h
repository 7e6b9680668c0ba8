#pragma once

#include "WorkspacePort.h"

#include <QHash>
#include <QString>

namespace vellumo {

// The workspace of a freedesktop desktop: theme icons of the file's MIME type,
// the default program through the desktop's URL handling, and the file manager
// through org.freedesktop.FileManager1 on the session bus, with the folder
// opened when no file manager answers there.
class DesktopWorkspacePort final : public WorkspacePort {
public:
    // How long the file manager may take to answer before the folder is opened.
    static constexpr int showItemsTimeoutMs = 2000;

    QImage iconForFile(const QString &path, int size) override;
    bool openFile(const QString &path) override;
    bool selectFile(const QString &path) override;
    bool removePermanently(const QString &path, QString *error = nullptr) override;

    // The removal itself, for doubles that delete real files too.
    static bool removeTree(const QString &path, QString *error);

private:
    // One icon per type and size: a shelf shows many files of few types.
    QHash<QString, QImage> m_icons;
};

} // namespace vellumo
