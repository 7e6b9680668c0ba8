#include "ClipboardWatcher.h"

#include "ClipboardPort.h"
#include "Defaults.h"
#include "ListController.h"
#include "Localized.h"
#include "Mailbox.h"

#include <QElapsedTimer>

#include <algorithm>

namespace vellumo {

namespace {

const QString allowInsertKey = QStringLiteral("allowInsert");

} // namespace

// One examination of one change: the change count it examines and who made it.
struct ClipboardWatcher::Read {
    quint64 serial;
    qint64 count;
    qint64 owner;
};

ClipboardWatcher::ClipboardWatcher(Defaults &defaults, ClipboardPort &clipboard, ListController &clippingsController,
                                   qint64 &pbCount)
    : m_defaults(defaults)
    , m_clipboard(clipboard)
    , m_clippings(clippingsController)
    , m_pbCount(pbCount)
{
}

ClipboardWatcher::~ClipboardWatcher()
{
    if (m_scheduled)
        m_clipboard.setChangeNotice({});
}

qsizetype ClipboardWatcher::historyLength(qint64 rememberTag)
{
    switch (rememberTag) {
    case 1: return 24;
    case 2: return 49;
    case 3: return 99;
    case 4:
    case 5: return 999;
    default: return 9;
    }
}

QString ClipboardWatcher::heardOnlyWithFocusMessage()
{
    return localized("On this desktop, Vellumo records what you copy only while it has the focus.");
}

void ClipboardWatcher::connectClipboard()
{
    m_connected = true;
    m_clipboard.connectAndClear();
}

void ClipboardWatcher::scheduleOn(QTimer *pollTimer)
{
    m_pollTimer = pollTimer;
    if (!pollTimer)
        return;
    pollTimer->setSingleShot(true);
    m_scheduled = true;
    m_clipboard.setChangeNotice([this] { schedule(0); });
    schedule(0);
}

// Starts the poll timer to fire in ms, unless it already fires sooner.
void ClipboardWatcher::schedule(qint64 ms)
{
    if (!m_pollTimer)
        return;
    if (m_pollTimer->isActive() && m_pollTimer->remainingTime() <= ms)
        return;
    m_pollTimer->start(int(ms));
}

void ClipboardWatcher::pollPB()
{
    if (m_defaults.integer(allowInsertKey) != 0 || !m_connected)
        return;
    // The count comes first: while nothing changes, an examination asks the
    // program that owns the clipboard for nothing.
    const qint64 count = m_clipboard.changeCount();
    if (m_pbCount == count)
        return;
    if (putBackOrOwnChange(count))
        return;
    // An owner that keeps failing is left alone until its pause is over; the
    // change stays unexamined, so whatever it holds then is read once.
    const qint64 owner = m_clipboard.owner();
    if (owner == m_failingOwner) {
        if (const qint64 wait = pauseRemainingMs(); wait > 0) {
            schedule(wait);
            return;
        }
    }
    m_pbCount = count;
    examine(count, owner);
}

// The owner of the text examined last went away, and nothing else changed
// since: the text goes back on the clipboard. The change that puts it there is
// ours and holds that text, so it is taken as examined without a read.
bool ClipboardWatcher::putBackOrOwnChange(qint64 count)
{
    if (m_keptAt >= 0) {
        const bool ours = count == m_keptAt + 1;
        m_keptAt = -1;
        if (ours) {
            m_pbCount = count;
            return true;
        }
    }
    if (!m_holdsText || !m_clipboard.ownerWentAway() || count != m_pbCount + 1)
        return false;
    m_pbCount = count;
    m_keptAt = count;
    m_clipboard.setText(m_heldText);
    return true;
}

void ClipboardWatcher::examine(qint64 count, qint64 owner)
{
    m_holdsText = false;
    const auto read = std::make_shared<Read>(Read{++m_reads, count, owner});
    const std::weak_ptr<int> alive = m_alive;
    const QString plainText = ClipboardPort::plainTextType();
    const QString hint = ClipboardPort::passwordManagerHintType();
    m_clipboard.requestTypes({plainText, hint}, [this, alive, read, plainText, hint](std::optional<QStringList> offered) {
        if (alive.expired() || !isCurrent(*read))
            return;
        if (!offered)
            return readFailed(*read);
        if (!offered->contains(plainText))
            return readSucceeded(*read);
        if (!offered->contains(hint))
            return readText(read);
        m_clipboard.requestData(hint, [this, alive, read](std::optional<QByteArray> value) {
            if (alive.expired() || !isCurrent(*read))
                return;
            if (!value)
                return readFailed(*read);
            // A password the password manager marks as secret is passed over
            // like a picture: it never becomes a clipping, so it never reaches
            // the data file.
            if (value->trimmed() == "secret")
                return readSucceeded(*read);
            readText(read);
        });
    });
}

void ClipboardWatcher::readText(const std::shared_ptr<Read> &read)
{
    const std::weak_ptr<int> alive = m_alive;
    m_clipboard.requestText([this, alive, read](std::optional<QString> text) {
        if (alive.expired() || !isCurrent(*read))
            return;
        if (!text)
            return readFailed(*read);
        readSucceeded(*read);
        if (text->isNull())
            return;
        // Larger than the data file could take back: not recorded at all.
        if (!Mailbox::canKeepText(*text)) {
            if (auto tell = std::exchange(m_tellTextTooLarge, {}))
                tell();
            return;
        }
        m_heldText = *text;
        m_holdsText = true;
        if (m_clippings.count() > 0 && equalsComparedClipping(*text))
            return;
        capture(*text);
        reduceRemember();
    });
}

// An answer about contents that have changed since is dropped: the newer
// change has its own examination.
bool ClipboardWatcher::isCurrent(const Read &read) const
{
    return m_connected && read.serial == m_reads && m_clipboard.changeCount() == read.count;
}

void ClipboardWatcher::readSucceeded(const Read &read)
{
    if (read.owner == m_failingOwner)
        m_failures = 0;
}

void ClipboardWatcher::readFailed(const Read &read)
{
    if (read.owner != m_failingOwner) {
        m_failingOwner = read.owner;
        m_failures = 0;
    }
    ++m_failures;
    if (m_failures < failuresBeforePause)
        return;
    const int doublings = std::min(m_failures - failuresBeforePause, 5);
    m_pauseUntilMs = elapsedMs() + std::min<qint64>(qint64(firstPauseMs) << doublings, longestPauseMs);
}

qint64 ClipboardWatcher::pauseRemainingMs() const
{
    if (m_clipboard.owner() != m_failingOwner || m_failures < failuresBeforePause)
        return 0;
    return std::max<qint64>(0, m_pauseUntilMs - elapsedMs());
}

void ClipboardWatcher::setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

qint64 ClipboardWatcher::elapsedMs() const
{
    if (m_clock)
        return m_clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// Only one clipping is compared: the selected one. The controller keeps a
// selection while it shows clippings; should there be none, the newest shown
// stands in, so that copying the same text twice still gives one clipping.
bool ClipboardWatcher::equalsComparedClipping(const QString &text) const
{
    Value compared = m_clippings.selectedObject();
    if (compared.isNone())
        compared = m_clippings.objectAt(0);
    const Value bodystring = compared.valueForKeyPath(QStringLiteral("properties.bodystring"));
    return bodystring.isText() && bodystring.text() == text;
}

// The first 75 units, but never half of a surrogate pair: a lone half is no text
// at all, and other programs refuse to read a data file that holds one.
QString ClipboardWatcher::titleFor(const QString &text)
{
    qsizetype length = std::min(text.size(), titleLength);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

void ClipboardWatcher::capture(const QString &text)
{
    const Value clipping = m_clippings.newObject();
    m_clippings.addObject(clipping);
    if (const auto mailbox = clipping.objectAs<Mailbox>())
        mailbox->setClippedText(text, titleFor(text));
    m_clippings.rearrangeObjects();
}

void ClipboardWatcher::reduceRemember()
{
    const qsizetype length = historyLength(m_defaults.integer(QStringLiteral("prefsSelectedRememberTag")));
    if (m_clippings.count() > length)
        m_clippings.removeObjectAtArrangedIndex(length);
}

void ClipboardWatcher::suspend() { m_defaults.set(allowInsertKey, 1); }

void ClipboardWatcher::allowCopy()
{
    m_defaults.set(allowInsertKey, 0);
    // Whatever changed during the suspension is examined now.
    schedule(0);
}

} // namespace vellumo
