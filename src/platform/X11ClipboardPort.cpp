/*
 * Reads the clipboard as a chain of callbacks on a private xcb connection. A request goes through
 * withTargets, which fetches or reuses the list of offered formats, and then convert asks the
 * owner for the data and keeps the callback in m_conversion. readEvents passes incoming events
 * through handle to ownerChanged, selectionNotified or propertyChanged, and finish runs the
 * callback. There is one conversion at a time: a new one or a change of owner drops the old one
 * without calling its callback.
 */
#include "X11ClipboardPort.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace vellumo {

namespace {

// xcb allocates replies with malloc, so they must go through free and not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Where owners put their answers, on a window made for each question.
const QString answerProperty = QStringLiteral("VELLUMO_CLIPBOARD");
// The text formats that can be read. connectToServer interns them all beforehand, because
// textTarget only looks them up in m_atoms.
const QString utf8String = QStringLiteral("UTF8_STRING");
const QString utf8Mime = QStringLiteral("text/plain;charset=utf-8");
const QString latin1String = QStringLiteral("STRING");
const QString textMime = QStringLiteral("text/plain");

} // namespace

X11ClipboardPort::X11ClipboardPort(QClipboard *clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
    m_silence.setSingleShot(true);
    // An owner that stays silent ends the question as unanswered, which is different from an empty
    // answer.
    connect(&m_silence, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    // xcb_connect returns an object even when it fails, and that object has to be released too.
    // This calls the class's own disconnect, which hides the one of QObject.
    if (!connectToServer())
        disconnect();
}

X11ClipboardPort::~X11ClipboardPort() { disconnect(); }

bool X11ClipboardPort::connectToServer()
{
    // Filled in from the display name: for a display ending in .1 it is 1, and the loop below
    // steps once to reach that screen's root.
    int screen = 0;
    m_connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_connection))
        return false;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    // The bits a client may choose freely in its window ids; the bits above them tell clients
    // apart.
    m_resourceMask = setup->resource_id_mask;
    auto roots = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen && roots.rem; ++i)
        xcb_screen_next(&roots);
    if (!roots.rem)
        return false;
    m_root = roots.data->root;

    // This reply belongs to the connection's cache, so it is not wrapped in Reply and must not be
    // freed.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return false;
    m_xfixesEvent = xfixes->first_event;
    // XFixes wants the version agreed before its other requests are used.
    const Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 1, 0), nullptr));
    if (!version)
        return false;

    // Interning every name now makes later lookups of them answer from m_atoms without a round
    // trip. One failure means the port counts as unconnected.
    for (const QString &name : {QStringLiteral("CLIPBOARD"), QStringLiteral("TARGETS"), QStringLiteral("INCR"),
                                QStringLiteral("ATOM"), answerProperty, utf8String, utf8Mime, latin1String, textMime,
                                passwordManagerHintType()})
        if (!atom(name))
            return false;
    const uint32_t clipboardAtom = atom(QStringLiteral("CLIPBOARD"));
    // Subscribed before the current owner is asked for, so a change between the two steps still
    // arrives as an event.
    xcb_xfixes_select_selection_input(m_connection, m_root, clipboardAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, clipboardAtom), nullptr));
    if (!owner)
        return false;
    m_owner = owner->owner;
    // The same value ownerChanged computes for generation 0. With a mask of 0x1fffff, the window
    // 0x0340000a belongs to client 0x03400000.
    m_ownerClient = m_owner ? (m_owner & ~m_resourceMask) : 0;

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ClipboardPort::readEvents);
    // Events that came in with the replies above wait in the connection's queue.
    QMetaObject::invokeMethod(this, &X11ClipboardPort::readEvents, Qt::QueuedConnection);
    return true;
}

void X11ClipboardPort::disconnect()
{
    // The notifier goes first, because it watches the socket that xcb_disconnect closes. A pending
    // conversion is dropped here without its callback; readEvents takes it out beforehand when it
    // still has to be answered.
    delete m_notifier;
    m_notifier = nullptr;
    m_conversion.reset();
    m_silence.stop();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

// Returns 0, which is no valid atom, when there is no connection or the server gives no reply.
// Otherwise the atom is created if needed and cached by name.
uint32_t X11ClipboardPort::atom(const QString &name)
{
    if (const auto known = m_atoms.constFind(name); known != m_atoms.constEnd())
        return *known;
    if (!m_connection)
        return 0;
    const QByteArray latin = name.toLatin1();
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(latin.size()), latin.constData()), nullptr));
    if (!reply)
        return 0;
    m_atoms.insert(name, reply->atom);
    // Events that came in meanwhile wait in the connection's queue, where the
    // socket's notifier does not see them.
    QMetaObject::invokeMethod(this, &X11ClipboardPort::readEvents, Qt::QueuedConnection);
    return reply->atom;
}

void X11ClipboardPort::readEvents()
{
    if (!m_connection)
        return;
    // Polling does not block; the loop empties the queue, since the notifier reports the socket
    // and not events already read from it.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
        // A handler can run a caller's callback, and one that spins the event loop may re-enter
        // this method and disconnect.
        if (!m_connection)
            return;
    }
    if (xcb_connection_has_error(m_connection)) {
        // The server went away: nothing more will change or be answered.
        std::optional<Conversion> dropped = std::move(m_conversion);
        // The conversion was moved out first because disconnect drops it. Its callback runs last,
        // when the port already reports itself as unconnected.
        disconnect();
        if (dropped && dropped->done)
            dropped->done(std::nullopt, 0);
    }
}

void X11ClipboardPort::handle(xcb_generic_event_t *event)
{
    // The top bit marks events sent by another client. Owners send SelectionNotify that way, so
    // the bit must be removed before comparing.
    const uint8_t type = event->response_type & ~0x80;
    // Extension events have no fixed number; the server assigned the base that connectToServer
    // stored.
    if (type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
        if (notify->selection != atom(QStringLiteral("CLIPBOARD")))
            return;
        // The server hands a closed client's identifiers to the next one, which
        // must not inherit the pause of a broken owner.
        m_ownerWentAway = notify->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && m_owner;
        // m_owner is still the previous owner here, so this has to come before ownerChanged
        // overwrites it.
        if (m_ownerWentAway)
            ++m_clientGenerations[m_owner & ~m_resourceMask];
        ownerChanged(notify->owner);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        selectionNotified(notify->requestor, notify->property);
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
        propertyChanged(notify->window, notify->atom, notify->state == XCB_PROPERTY_NEW_VALUE);
    }
}

void X11ClipboardPort::ownerChanged(uint32_t owner)
{
    m_owner = owner;
    // Every window of one client shares the bits above the resource mask, so a
    // program that makes a new window for each copy is still one owner.
    const uint32_t client = owner & ~m_resourceMask;
    // The generation fills the upper 32 bits: client 0x03400000 at generation 1 becomes
    // 0x103400000, so a new program given the same ids counts as another owner. No owner is 0.
    m_ownerClient = owner ? (qint64(m_clientGenerations.value(client)) << 32 | client) : 0;
    ++m_changeCount;
    // The change count never goes below 0, so -1 marks the target list as not fetched. The notice
    // comes last, when count, owner and list already belong to the new contents.
    m_targetsCount = -1;
    // Whatever was asked of the previous contents no longer matters.
    cancelConversion();
    noticeChange();
}

// Calls back at once when the list is known or cannot be asked for, else later from the event
// loop, so callers must cope with both. No value means unknown; an empty list means nothing is
// offered.
void X11ClipboardPort::withTargets(std::function<void(std::optional<QList<uint32_t>>)> then)
{
    if (!m_connection)
        return then(std::nullopt);
    if (m_targetsCount == m_changeCount)
        return then(m_targets);
    // An empty clipboard has nobody to ask, so the empty list is stored as the answer for this
    // change count.
    if (!m_owner) {
        m_targetsCount = m_changeCount;
        m_targets.clear();
        return then(m_targets);
    }
    const qint64 count = m_changeCount;
    convert(atom(QStringLiteral("TARGETS")), [this, count, then](std::optional<QByteArray> bytes, uint32_t) {
        // A failure is not cached, so the next request asks the owner again.
        if (!bytes)
            return then(std::nullopt);
        QList<uint32_t> targets;
        // Each target is a four-byte atom and an incomplete tail is ignored: 10 bytes give two
        // targets.
        for (qsizetype at = 0; at + 4 <= bytes->size(); at += 4)
            targets.append(*reinterpret_cast<const uint32_t *>(bytes->constData() + at));
        // Stored only under the count it was asked for, so an old list is never kept for newer
        // contents.
        if (count == m_changeCount) {
            m_targetsCount = count;
            m_targets = targets;
        }
        then(targets);
    });
}

// UTF-8 first: the other forms cannot hold every character.
uint32_t X11ClipboardPort::textTarget(const QList<uint32_t> &targets) const
{
    // The first match in this order wins: an owner offering STRING and UTF8_STRING is asked for
    // UTF8_STRING.
    for (const QString &name : {utf8String, utf8Mime, textMime, latin1String})
        if (const uint32_t target = m_atoms.value(name); targets.contains(target))
            return target;
    return 0;
}

void X11ClipboardPort::requestTypes(const QStringList &types, TypesReply reply)
{
    // Plain text is entered as 0 and settled once the targets are known, since several formats can
    // supply it. The reply keeps the order of the types asked for.
    QList<uint32_t> wanted;
    for (const QString &type : types)
        wanted.append(type == plainTextType() ? 0 : atom(type));
    withTargets([this, types, wanted, reply](std::optional<QList<uint32_t>> targets) {
        if (!targets)
            return reply(std::nullopt);
        QStringList offered;
        for (qsizetype i = 0; i < types.size(); ++i)
            if (wanted[i] ? targets->contains(wanted[i]) : textTarget(*targets) != 0)
                offered.append(types[i]);
        reply(offered);
    });
}

void X11ClipboardPort::requestData(const QString &type, DataReply reply)
{
    const uint32_t target = type == plainTextType() ? 0 : atom(type);
    withTargets([this, target, reply](std::optional<QList<uint32_t>> targets) {
        if (!targets)
            return reply(std::nullopt);
        const uint32_t chosen = target ? target : textTarget(*targets);
        // A type that is not offered gives an empty array, while an owner that does not answer
        // gives no value.
        if (!chosen || !targets->contains(chosen))
            return reply(QByteArray());
        convert(chosen, [reply](std::optional<QByteArray> bytes, uint32_t) { reply(bytes); });
    });
}

void X11ClipboardPort::requestText(TextReply reply)
{
    withTargets([this, reply](std::optional<QList<uint32_t>> targets) {
        if (!targets)
            return reply(std::nullopt);
        const uint32_t target = textTarget(*targets);
        // A null string says that there is no text in the contents.
        if (!target)
            return reply(QString());
        // STRING is Latin-1 by convention; the other three formats are decoded as UTF-8.
        const bool latin1 = target == m_atoms.value(latin1String);
        convert(target, [reply, latin1](std::optional<QByteArray> bytes, uint32_t) {
            if (!bytes)
                return reply(std::nullopt);
            const QString text = latin1 ? QString::fromLatin1(*bytes) : QString::fromUtf8(*bytes);
            // Offered but empty is still text: an empty string, not a null one.
            reply(text.isNull() ? QStringLiteral("") : text);
        });
    });
}

// Starts the one conversion that may be under way. A question still pending is given up first, and
// its callback is never called.
void X11ClipboardPort::convert(uint32_t target, Done done)
{
    cancelConversion();
    if (!m_connection)
        return done(std::nullopt, 0);
    Conversion conversion;
    // With a window of its own for each question, a late answer to an earlier one names another
    // window and is ignored.
    conversion.window = xcb_generate_id(m_connection);
    conversion.target = target;
    // Checked as pieces arrive, so that an owner sending small pieces steadily cannot go on
    // without end.
    conversion.limit = QDeadlineTimer(transferLimitMs);
    conversion.done = std::move(done);
    // Without this mask the server would not report the pieces of an incremental transfer.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, conversion.window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_convert_selection(m_connection, conversion.window, atom(QStringLiteral("CLIPBOARD")), target,
                          atom(answerProperty), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    // Events are read only from the event loop, so the answer cannot be handled before this is
    // set.
    m_conversion = std::move(conversion);
    m_silence.start(silenceLimitMs);
}

void X11ClipboardPort::selectionNotified(uint32_t requestor, uint32_t property)
{
    // Skips answers to dropped questions and a second notice during an incremental transfer.
    if (!m_conversion || m_conversion->window != requestor || m_conversion->incremental)
        return;
    // No property: the owner refused what it offered, or has gone.
    if (property == XCB_NONE)
        return finish(std::nullopt);
    QByteArray bytes;
    uint32_t type = 0;
    if (!takeProperty(bytes, type))
        return finish(std::nullopt);
    if (type != atom(QStringLiteral("INCR"))) {
        m_conversion->type = type;
        return finish(bytes);
    }
    // Deleting the INCR announcement (done in takeProperty) asks for the first
    // piece; each piece comes as a new value of the property, and an empty one ends it.
    m_conversion->incremental = true;
    m_silence.start(silenceLimitMs);
}

void X11ClipboardPort::propertyChanged(uint32_t window, uint32_t property, bool newValue)
{
    // Deleting the property in takeProperty raises an event here too, and newValue tells it from a
    // piece the owner wrote.
    if (!m_conversion || !m_conversion->incremental || m_conversion->window != window || !newValue
        || property != atom(answerProperty))
        return;
    QByteArray piece;
    uint32_t type = 0;
    // The pieces are limited as a sum: with 60 MiB received, a piece of 5 MiB would pass the 64
    // MiB limit and ends the transfer unanswered.
    if (!takeProperty(piece, type) || m_conversion->received.size() + piece.size() > sizeLimit
        || m_conversion->limit.hasExpired())
        return finish(std::nullopt);
    if (piece.isEmpty()) {
        QByteArray whole = std::move(m_conversion->received);
        return finish(whole);
    }
    m_conversion->type = type;
    m_conversion->received.append(piece);
    // The wait is cut to what is left of the whole transfer: with 400 ms remaining the timer runs
    // 400 ms and not 1000.
    m_silence.start(int(std::min<qint64>(silenceLimitMs, std::max<qint64>(0, m_conversion->limit.remainingTime()))));
}

// A round trip to the X server, which always answers, never to the owner.
bool X11ClipboardPort::takeProperty(QByteArray &into, uint32_t &type)
{
    // The request counts in four-byte units, so 64 MiB is 16777216 of them.
    const uint32_t words = uint32_t((sizeLimit + 3) / 4);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_conversion->window, atom(answerProperty), XCB_GET_PROPERTY_TYPE_ANY, 0,
                         words),
        nullptr));
    // Deleted even when the value is refused below. In an incremental transfer the deletion tells
    // the owner to write the next piece. Events read along with the reply need no extra call, as
    // this runs inside the loop of readEvents.
    xcb_delete_property(m_connection, m_conversion->window, atom(answerProperty));
    xcb_flush(m_connection);
    // Bytes left over mean that the value is larger than sizeLimit.
    if (!reply || reply->bytes_after > 0)
        return false;
    type = reply->type;
    into = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
    return true;
}

void X11ClipboardPort::finish(std::optional<QByteArray> bytes)
{
    if (!m_conversion)
        return;
    // Moved out before cancelConversion resets m_conversion. The window id is a plain number that
    // survives the move, so the window can still be destroyed. Cancelling after the callback would
    // end a question the callback had just started.
    Conversion done = std::move(*m_conversion);
    cancelConversion();
    // The reply may ask the next question at once.
    done.done(std::move(bytes), done.type);
}

void X11ClipboardPort::cancelConversion()
{
    m_silence.stop();
    if (m_conversion && m_connection) {
        // The answer property goes with its window.
        xcb_destroy_window(m_connection, m_conversion->window);
        xcb_flush(m_connection);
    }
    m_conversion.reset();
}

// Giving up the clipboard with no owner taking it empties it for every program.
void X11ClipboardPort::connectAndClear()
{
    // The pointer turns null when Qt deletes the clipboard object. The change is made on Qt's
    // connection and comes back through XFixes like another program's, so the change count rises
    // only when that event is read.
    if (m_clipboard)
        m_clipboard->clear(QClipboard::Clipboard);
}

void X11ClipboardPort::setText(const QString &text)
{
    if (m_clipboard)
        m_clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace vellumo
