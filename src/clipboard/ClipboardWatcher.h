#pragma once

#include <QString>

namespace vellumo {

class ClipboardPort;
class Defaults;
class ListController;

// The clipboard history. Each tick of the delegate's poll timer looks at the
// clipboard; new plain text that differs from the selected clipping becomes a
// clipping at the top of the list, and the list is trimmed to the length the
// settings choose. While "allowInsert" is set (the program itself is putting
// text on the clipboard) the watcher looks at nothing.
class ClipboardWatcher final {
public:
    // pbCount is the delegate's field: the change count examined last.
    ClipboardWatcher(Defaults &defaults, ClipboardPort &clipboard, ListController &clippingsController,
                     qint64 &pbCount);

    // How many clippings a capture leaves, for a "prefsSelectedRememberTag".
    static qsizetype historyLength(qint64 rememberTag);
    // How long a title may be, in UTF-16 units; longer texts are cut, with no ellipsis.
    static constexpr qsizetype titleLength = 75;
    static QString titleFor(const QString &text);

    // Starts watching the clipboard and empties it, so that what it held before
    // the program started is neither kept nor recorded.
    void connectClipboard();
    // The watched clipboard; none until connectClipboard().
    ClipboardPort *jcPasteboard() const { return m_connected ? &m_clipboard : nullptr; }

    // One tick.
    void pollPB();
    // Removes the clipping at the history length, if the list reaches past it.
    void reduceRemember();

    // The program is about to put text on the clipboard itself...
    void suspend();
    // ...and is done: the next tick examines the clipboard again.
    void allowCopy();

private:
    bool equalsComparedClipping(const QString &text) const;
    void capture(const QString &text);

    Defaults &m_defaults;
    ClipboardPort &m_clipboard;
    ListController &m_clippings;
    qint64 &m_pbCount;
    bool m_connected = false;
};

} // namespace vellumo
