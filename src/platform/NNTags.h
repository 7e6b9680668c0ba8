#pragma once

#include <QString>

namespace vellumo {

// The registry of tag names. A tag is nothing but its name here; the registry
// says which names can stand as a tag at all.
class NNTags final {
public:
    // Asking with this makes the tag when none of that name exists yet.
    static constexpr int createIfMissing = 4;

    // The tag for name: the name without surrounding blanks, or an empty text
    // when it cannot be one (empty, or holding the comma that separates the
    // names in the file system).
    static QString tagForName(const QString &name, int creationOptions = createIfMissing);
    // Why a name cannot be a tag; empty when it can.
    static QString whyRefused(const QString &name);
};

} // namespace vellumo
