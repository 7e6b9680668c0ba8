#pragma once

#include "Value.h"

namespace vellumo::bench {

// The library the archive and start-up benchmarks measure: 999 clippings of about
// 2 KB, 50 groups of 40 snippets, 1000 shelf entries each with its own 128×128
// picture, and 999 recent entries. The same every time it is built.
struct LargeLibrary {
    ArrayRef mailboxes;
    ArrayRef archives;
    ArrayRef files;
    ArrayRef recents;

    // The data file's root dictionary.
    DictionaryRef root() const;
};

// Registers the record classes first.
LargeLibrary buildLargeLibrary();

} // namespace vellumo::bench
