#pragma once

#include <QtGlobal>

namespace vellumo {

// Moves on with every change to a list, a dictionary or a record's own lists.
// A saver that finds it where it was after its last save knows that nothing it
// holds has changed since, without looking at any of it. Kept per thread,
// since what a save archives is only ever edited on the thread that archives
// it; other threads' work on their own values does not disturb it.
class MutationCount final {
public:
    static quint64 now() { return s_count; }
    static void note() { ++s_count; }
    // Takes back the notes of work on a value nobody else holds yet.
    static void rewind(quint64 to) { s_count = to; }

private:
    static inline thread_local quint64 s_count = 0;
};

} // namespace vellumo
