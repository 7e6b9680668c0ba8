#pragma once

#include "Value.h"

#include <QString>

namespace vellumo {

// Reads syntax definition files. A definition is read for every recolouring, and
// the snippet editor recolours after every keystroke, so a file is parsed again
// only when its size or modification time has changed. Main thread only.
namespace SyntaxDefinitionCache {

// Larger files are not definitions anyone wrote by hand; they are refused like
// unreadable ones instead of being parsed on every keystroke.
constexpr qint64 maxFileSize = qint64(4) << 20;

// The root dictionary of the property list at path (a file or a ":/" resource),
// or a null reference when the file is missing, too large, not a property list
// or has no dictionary at its root. Callers must not change the dictionary: it is
// shared with later readers.
DictionaryRef load(const QString &path);

// Forgets what was read (for a test that rewrites a file within one second).
void clear();

} // namespace SyntaxDefinitionCache
} // namespace vellumo
