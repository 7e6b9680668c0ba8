#pragma once

#include "Value.h"

#include <QString>

#include <memory>

namespace vellumo {

class EntryPictures;
class TagPort;

// Fills a new shelf or recent entry from the file or folder at a path: the
// path, an unkept mark, the kind, the title, the size text and the dates (links
// followed), the 128 × 128 picture, the moment of the addition, and the tags
// the file carries.
class EntryFiller final {
public:
    EntryFiller(std::shared_ptr<EntryPictures> pictures, std::shared_ptr<TagPort> tags);

    // The picture the entry got, for the inspector's well.
    PictureRef fill(const Value &entry, const QString &path) const;

    // The last path component without its last extension: report.pdf is
    // "report", archive.tar.gz "archive.tar", .bashrc stays ".bashrc".
    static QString titleForPath(const QString &path);
    // The kind the desktop names the file's type by ("PDF document").
    static QString kindForPath(const QString &path);

private:
    std::shared_ptr<EntryPictures> m_pictures;
    std::shared_ptr<TagPort> m_tags;
};

} // namespace vellumo
