#include "WaylandClipboardPort.h"

#include "DataControlDevice.h"
#include "WaylandConnection.h"

#include <QSocketNotifier>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vellumo {

namespace {

// The names programs give plain text, UTF-8 first: the others cannot hold
// every character. X11 programs reached through Xwayland use the last ones.
const QStringList textTypes = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                               QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"), QStringLiteral("TEXT")};
const QString latin1Type = QStringLiteral("STRING");

// A notifier is often let go from its own signal, which must not delete it.
void retire(QSocketNotifier *notifier)
{
    notifier->setEnabled(false);
    notifier->deleteLater();
}

} // namespace

WaylandClipboardPort::WaylandClipboardPort(std::shared_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
{
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    if (!m_connection)
        return;
    // A reader that closes its end before taking everything would otherwise
    // end the program with SIGPIPE; a failed write says as much.
    struct sigaction current = {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
    DataControlDevice::Events events;
    events.selection = [this](bool offered, const QStringList &types) { selectionChanged(offered, types); };
    events.send = [this](const QString &type, int fd) { deliver(type, fd); };
    events.cancelled = [this] { m_ownText.clear(); };
    // The device is let go after its own event is handled, not inside it.
    events.finished = [this] { QMetaObject::invokeMethod(this, &WaylandClipboardPort::lostDevice, Qt::QueuedConnection); };
    m_device = DataControlDevice::create(*m_connection, std::move(events));
    connect(m_connection.get(), &WaylandConnection::lost, this, &WaylandClipboardPort::lostDevice);
    // The current contents are announced at once; taking them in before the
    // watcher starts makes them the count it starts from.
    if (m_device)
        m_connection->roundtrip();
}

WaylandClipboardPort::~WaylandClipboardPort()
{
    cancelTransfer();
    for (Delivery *delivery : std::as_const(m_deliveries))
        endDelivery(delivery);
    m_device.reset();
}

void WaylandClipboardPort::selectionChanged(bool offered, const QStringList &types)
{
    // The bytes come on a pipe of their own, so an owner that wrote them all
    // and quit may be heard quitting first. What it wrote before it went is an
    // answer about the contents it held, as on X11 where the answer comes
    // before the change.
    if (m_transfer)
        readTransfer();
    // An empty clipboard that nobody of ours asked for: the program that held
    // the contents quit or gave them up.
    m_ownerWentAway = !offered && m_offered && !m_clearing;
    m_clearing = false;
    m_offered = offered;
    m_types = types;
    ++m_changeCount;
    // Whatever was asked of the previous contents no longer matters.
    cancelTransfer();
    noticeChange();
}

void WaylandClipboardPort::lostDevice()
{
    std::optional<Transfer> dropped;
    if (m_transfer) {
        dropped = std::move(m_transfer);
        m_transfer.reset();
    }
    m_silence.stop();
    if (dropped) {
        retire(dropped->notifier);
        ::close(dropped->fd);
    }
    m_device.reset();
    if (dropped && dropped->done)
        dropped->done(std::nullopt);
}

QString WaylandClipboardPort::textType() const
{
    for (const QString &type : textTypes)
        if (m_types.contains(type))
            return type;
    return {};
}

void WaylandClipboardPort::requestTypes(const QStringList &types, TypesReply reply)
{
    if (!m_device)
        return reply(std::nullopt);
    QStringList offered;
    for (const QString &type : types)
        if (type == plainTextType() ? !textType().isEmpty() : m_types.contains(type))
            offered.append(type);
    reply(offered);
}

void WaylandClipboardPort::requestData(const QString &type, DataReply reply)
{
    if (!m_device)
        return reply(std::nullopt);
    const QString chosen = type == plainTextType() ? textType() : type;
    if (chosen.isEmpty() || !m_types.contains(chosen))
        return reply(QByteArray());
    transfer(chosen, std::move(reply));
}

void WaylandClipboardPort::requestText(TextReply reply)
{
    if (!m_device)
        return reply(std::nullopt);
    const QString type = textType();
    if (type.isEmpty())
        return reply(QString());
    const bool latin1 = type == latin1Type;
    transfer(type, [reply, latin1](std::optional<QByteArray> bytes) {
        if (!bytes)
            return reply(std::nullopt);
        const QString text = latin1 ? QString::fromLatin1(*bytes) : QString::fromUtf8(*bytes);
        // Offered but empty is still text: an empty string, not a null one.
        reply(text.isNull() ? QStringLiteral("") : text);
    });
}

void WaylandClipboardPort::transfer(const QString &type, DataReply done)
{
    cancelTransfer();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return done(std::nullopt);
    m_device->receive(type, fds[1]);
    // The request carried its own copy: the end of the owner's writing shows
    // as the end of the pipe only once ours is closed.
    ::close(fds[1]);
    Transfer transfer;
    transfer.fd = fds[0];
    transfer.limit = QDeadlineTimer(transferLimitMs);
    transfer.done = std::move(done);
    transfer.notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(transfer.notifier, &QSocketNotifier::activated, this, &WaylandClipboardPort::readTransfer);
    m_transfer = std::move(transfer);
    m_silence.start(silenceLimitMs);
}

void WaylandClipboardPort::readTransfer()
{
    if (!m_transfer)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_transfer->fd, buffer, sizeof buffer);
        if (got > 0) {
            if (m_transfer->received.size() + got > sizeLimit || m_transfer->limit.hasExpired())
                return finish(std::nullopt);
            m_transfer->received.append(buffer, got);
            continue;
        }
        if (got == 0) {
            QByteArray whole = std::move(m_transfer->received);
            return finish(whole);
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return finish(std::nullopt);
        break;
    }
    m_silence.start(int(std::min<qint64>(silenceLimitMs, std::max<qint64>(0, m_transfer->limit.remainingTime()))));
}

void WaylandClipboardPort::finish(std::optional<QByteArray> bytes)
{
    if (!m_transfer)
        return;
    DataReply done = std::move(m_transfer->done);
    cancelTransfer();
    // The reply may ask the next question at once.
    done(std::move(bytes));
}

void WaylandClipboardPort::cancelTransfer()
{
    m_silence.stop();
    if (!m_transfer)
        return;
    retire(m_transfer->notifier);
    ::close(m_transfer->fd);
    m_transfer.reset();
}

// Declaring no contents at all empties the clipboard for every program.
void WaylandClipboardPort::connectAndClear()
{
    if (!m_device)
        return;
    m_ownText.clear();
    m_clearing = m_offered;
    m_device->setSelection({});
}

void WaylandClipboardPort::setText(const QString &text)
{
    if (!m_device)
        return;
    m_ownText = text.toUtf8();
    m_device->setSelection(textTypes);
}

// Written as the reader takes it, from the event loop: a program that asks
// and then does not read costs nothing but the pipe.
void WaylandClipboardPort::deliver(const QString &type, int fd)
{
    auto *delivery = new Delivery;
    delivery->fd = fd;
    delivery->bytes = type == latin1Type ? QString::fromUtf8(m_ownText).toLatin1() : m_ownText;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    delivery->notifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(delivery->notifier, &QSocketNotifier::activated, this, [this, delivery] { writeDelivery(delivery); });
    m_deliveries.append(delivery);
    writeDelivery(delivery);
}

void WaylandClipboardPort::writeDelivery(Delivery *delivery)
{
    while (delivery->written < delivery->bytes.size()) {
        const ssize_t put = ::write(delivery->fd, delivery->bytes.constData() + delivery->written,
                                    size_t(delivery->bytes.size() - delivery->written));
        if (put > 0) {
            delivery->written += put;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EAGAIN)
            return;
        break; // the reader went away
    }
    m_deliveries.removeOne(delivery);
    endDelivery(delivery);
}

void WaylandClipboardPort::endDelivery(Delivery *delivery)
{
    retire(delivery->notifier);
    ::close(delivery->fd);
    delete delivery;
}

} // namespace vellumo
