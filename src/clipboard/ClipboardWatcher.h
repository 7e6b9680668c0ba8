#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace vellumo {

class ClipboardPort;
class Defaults;
class ListController;

// The clipboard history. Each examination looks at the clipboard; new plain
// text that differs from the selected clipping becomes a clipping at the top of
// the list, and the list is trimmed to the length the settings choose. While
// "allowInsert" is set (the program itself is putting text on the clipboard)
// the watcher looks at nothing.
//
// The clipboard's own change notice says when to look: given the poll timer,
// the watcher starts it at once on every change and lets it sleep while
// nothing changes. The text comes from the program that owns it, answered
// later; a read that fails records nothing, and an owner that keeps failing is
// asked again only after a pause that grows with each failure.
//
// When the program that owned the clipboard quits (or closes the window that
// held it), its text, which the history holds, is put back on the clipboard in
// its place, so that a paste after closing the source still works. This adds
// no clipping, and a text marked secret is never put back: it was never read.
class ClipboardWatcher final {
public:
    // pbCount is the delegate's field: the change count examined last.
    ClipboardWatcher(Defaults &defaults, ClipboardPort &clipboard, ListController &clippingsController,
                     qint64 &pbCount);
    ~ClipboardWatcher();
    ClipboardWatcher(const ClipboardWatcher &) = delete;
    ClipboardWatcher &operator=(const ClipboardWatcher &) = delete;

    // How many clippings a capture leaves, for a "prefsSelectedRememberTag".
    static qsizetype historyLength(qint64 rememberTag);
    // How long a title may be, in UTF-16 units; longer texts are cut, with no ellipsis.
    static constexpr qsizetype titleLength = 75;
    static QString titleFor(const QString &text);
    // Told once where the clipboard is heard only while the program has the focus.
    static QString heardOnlyWithFocusMessage();

    // Failed reads in a row from one owner before it is left alone for a while,
    // how long that pause is at first, and the longest it doubles to.
    static constexpr int failuresBeforePause = 2;
    static constexpr int firstPauseMs = 2000;
    static constexpr int longestPauseMs = 60000;

    // Starts watching the clipboard and empties it, so that what it held before
    // the program started is neither kept nor recorded.
    void connectClipboard();
    // The watched clipboard; none until connectClipboard().
    ClipboardPort *jcPasteboard() const { return m_connected ? &m_clipboard : nullptr; }
    // From now on the clipboard's change notice starts pollTimer (which calls
    // pollPB) at once, and the timer runs only when there is something to examine.
    void scheduleOn(QTimer *pollTimer);

    // One examination.
    void pollPB();
    // Removes the clipping at the history length, if the list reaches past it.
    void reduceRemember();

    // The program is about to put text on the clipboard itself...
    void suspend();
    // ...and is done: the clipboard is examined again.
    void allowCopy();

    // Told, once a run, that a copied text was too large to keep and was passed over.
    void onTextTooLarge(std::function<void()> tell) { m_tellTextTooLarge = std::move(tell); }

    // Milliseconds until the current owner is asked again; 0 when it may be asked now.
    qint64 pauseRemainingMs() const;
    // Monotonic milliseconds, for a test that moves time itself.
    void setClockForTesting(std::function<qint64()> clock);

private:
    struct Read;

    bool putBackOrOwnChange(qint64 count);
    void examine(qint64 count, qint64 owner);
    void readText(const std::shared_ptr<Read> &read);
    bool isCurrent(const Read &read) const;
    void readSucceeded(const Read &read);
    void readFailed(const Read &read);
    void schedule(qint64 ms);
    qint64 elapsedMs() const;

    bool equalsComparedClipping(const QString &text) const;
    void capture(const QString &text);

    Defaults &m_defaults;
    ClipboardPort &m_clipboard;
    ListController &m_clippings;
    qint64 &m_pbCount;
    bool m_connected = false;
    QPointer<QTimer> m_pollTimer;
    // The clipboard's notice is ours to clear when the watcher goes.
    bool m_scheduled = false;
    // Answers that arrive after the watcher is gone find this expired.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    quint64 m_reads = 0;

    // The one owner whose reads failed last: how often in a row, and when it
    // may be asked again.
    qint64 m_failingOwner = 0;
    int m_failures = 0;
    qint64 m_pauseUntilMs = 0;
    std::function<qint64()> m_clock;
    std::function<void()> m_tellTextTooLarge;

    // The text of the contents examined last, when they were text the history holds.
    QString m_heldText;
    bool m_holdsText = false;
    // The change count at which the held text was put back; the next change is ours.
    qint64 m_keptAt = -1;
};

} // namespace vellumo
