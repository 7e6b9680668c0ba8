#pragma once

#include <QImage>
#include <QString>

namespace vellumo {

// What the desktop does with a file for us: its icon, opening it with its
// default program, showing it in the file manager, and deleting it for good.
class WorkspacePort {
public:
    virtual ~WorkspacePort() = default;

    // The icon of the file's type at size × size pixels; never null.
    virtual QImage iconForFile(const QString &path, int size) = 0;
    // False when nothing could be started for it.
    virtual bool openFile(const QString &path) = 0;
    // Shows the file selected in a file manager window, or at least its folder.
    virtual bool selectFile(const QString &path) = 0;
    // Removes the file or folder at once, not into the trash. A link goes as the
    // link; a folder goes with everything in it, without following a link inside
    // it anywhere. False with the reason when anything stays.
    virtual bool removePermanently(const QString &path, QString *error = nullptr) = 0;
};

} // namespace vellumo
