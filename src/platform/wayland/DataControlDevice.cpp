/*
 * Watches and sets the clipboard through a Wayland data-control protocol, either the ext or the
 * wlr one. The two protocol structs give both the same member names, and one class template holds
 * the logic for both. Offers from the compositor wait in a table while they announce their types,
 * until an event names them clipboard or primary selection. Setting the clipboard goes the other
 * way: a source is created, lists its types and then answers send requests until it is cancelled.
 * Listener callbacks pass what happens on to the handlers in Events, and requests are flushed at
 * once.
 */
#include "DataControlDevice.h"

#include "WaylandConnection.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QHash>

#include <unistd.h>

namespace vellumo {

namespace {

// The names of one protocol's objects and requests, so that one implementation
// serves both.
struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static constexpr const wl_interface *managerInterface = &ext_data_control_manager_v1_interface;
    static constexpr quint32 version = 1;
    static Device *getDevice(Manager *m, wl_seat *seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static Source *createSource(Manager *m) { return ext_data_control_manager_v1_create_data_source(m); }
    static void destroyManager(Manager *m) { ext_data_control_manager_v1_destroy(m); }
    static void setSelection(Device *d, Source *s) { ext_data_control_device_v1_set_selection(d, s); }
    static void destroyDevice(Device *d) { ext_data_control_device_v1_destroy(d); }
    static void addListener(Device *d, const DeviceListener *l, void *data) { ext_data_control_device_v1_add_listener(d, l, data); }
    static void offer(Source *s, const char *type) { ext_data_control_source_v1_offer(s, type); }
    static void addListener(Source *s, const SourceListener *l, void *data) { ext_data_control_source_v1_add_listener(s, l, data); }
    static void destroySource(Source *s) { ext_data_control_source_v1_destroy(s); }
    static void addListener(Offer *o, const OfferListener *l, void *data) { ext_data_control_offer_v1_add_listener(o, l, data); }
    static void receive(Offer *o, const char *type, int fd) { ext_data_control_offer_v1_receive(o, type, fd); }
    static void destroyOffer(Offer *o) { ext_data_control_offer_v1_destroy(o); }
};

// Must offer the same member names as ExtProtocol, since DeviceOn is compiled against either one.
struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const wl_interface *managerInterface = &zwlr_data_control_manager_v1_interface;
    // Version 2 tells of the primary selection apart, so that it is never
    // taken for the clipboard.
    static constexpr quint32 version = 2;
    static Device *getDevice(Manager *m, wl_seat *seat) { return zwlr_data_control_manager_v1_get_data_device(m, seat); }
    static Source *createSource(Manager *m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static void destroyManager(Manager *m) { zwlr_data_control_manager_v1_destroy(m); }
    static void setSelection(Device *d, Source *s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void destroyDevice(Device *d) { zwlr_data_control_device_v1_destroy(d); }
    static void addListener(Device *d, const DeviceListener *l, void *data) { zwlr_data_control_device_v1_add_listener(d, l, data); }
    static void offer(Source *s, const char *type) { zwlr_data_control_source_v1_offer(s, type); }
    static void addListener(Source *s, const SourceListener *l, void *data) { zwlr_data_control_source_v1_add_listener(s, l, data); }
    static void destroySource(Source *s) { zwlr_data_control_source_v1_destroy(s); }
    static void addListener(Offer *o, const OfferListener *l, void *data) { zwlr_data_control_offer_v1_add_listener(o, l, data); }
    static void receive(Offer *o, const char *type, int fd) { zwlr_data_control_offer_v1_receive(o, type, fd); }
    static void destroyOffer(Offer *o) { zwlr_data_control_offer_v1_destroy(o); }
};

// Owns the manager, the device, the current source and every offer not yet destroyed. Its own
// address is the listeners' user data, so an instance must stay where it was built, which the
// unique_ptr from deviceOn ensures.
template <class P>
class DeviceOn final : public DataControlDevice {
public:
    DeviceOn(WaylandConnection &connection, typename P::Manager *manager, Events events)
        : m_connection(connection)
        , m_manager(manager)
        , m_events(std::move(events))
    {
        m_device = P::getDevice(manager, connection.seat());
        P::addListener(m_device, &deviceListener, this);
        connection.flush();
    }

    ~DeviceOn() override
    {
        // Each destroy call below also sends a request, so none is made once the connection is
        // dead.
        if (!m_connection.isAlive())
            return;
        // The current selection is not in this table, because selection() takes it out, so no
        // offer is destroyed twice.
        for (auto it = m_offered.begin(); it != m_offered.end(); ++it)
            P::destroyOffer(it.key());
        if (m_selection)
            P::destroyOffer(m_selection);
        if (m_source)
            P::destroySource(m_source);
        P::destroyDevice(m_device);
        P::destroyManager(m_manager);
        m_connection.flush();
    }

    // Asks the clipboard's owner to write the data of one type into fd. The descriptor stays the
    // caller's to close, with or without a selection, because libwayland sends a duplicate.
    // Without the flush the request could sit in the buffer while the caller waits for data.
    void receive(const QString &type, int fd) override
    {
        if (!m_selection)
            return;
        P::receive(m_selection, type.toUtf8().constData(), fd);
        m_connection.flush();
    }

    // Replaces this client's source. An empty list passes a null source, which clears the
    // clipboard. The old source is destroyed here and libwayland drops events for destroyed
    // objects, so replacing one's own selection does not reach the cancelled handler.
    void setSelection(const QStringList &types) override
    {
        if (m_source)
            P::destroySource(m_source);
        m_source = nullptr;
        if (!types.isEmpty()) {
            m_source = P::createSource(m_manager);
            P::addListener(m_source, &sourceListener, this);
            // All types must be offered before the source is set as the selection; the protocol
            // treats a later offer as an error.
            for (const QString &type : types)
                P::offer(m_source, type.toUtf8().constData());
        }
        P::setSelection(m_device, m_source);
        m_connection.flush();
    }

private:
    // A new offer announces its types before it is named the clipboard (or
    // the primary selection).
    static void dataOffer(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<DeviceOn *>(data);
        // The entry and the listener must be in place before this callback returns, as the type
        // events follow directly and offerType ignores offers it does not find.
        self->m_offered.insert(offer, {});
        P::addListener(offer, &offerListener, self);
    }

    static void offerType(void *data, typename P::Offer *offer, const char *type)
    {
        auto *self = static_cast<DeviceOn *>(data);
        if (auto it = self->m_offered.find(offer); it != self->m_offered.end())
            it->append(QString::fromUtf8(type));
    }

    static void selection(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<DeviceOn *>(data);
        // A new selection makes the former offer useless, so it is destroyed here. A null offer
        // means that the clipboard is now empty.
        if (self->m_selection)
            P::destroyOffer(self->m_selection);
        self->m_selection = offer;
        // Taking the entry out hands the offer over from the table to m_selection. An offer that
        // announced text/plain and text/html reaches the handler as true with those two types. As
        // m_selection is already set, the handler may call receive() straight away.
        const QStringList types = offer ? self->m_offered.take(offer) : QStringList();
        if (self->m_events.selection)
            self->m_events.selection(offer != nullptr, types);
    }

    static void primarySelection(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<DeviceOn *>(data);
        // The primary selection is not reported: its offer is dropped unread, and a null one needs
        // nothing.
        if (offer && self->m_offered.remove(offer))
            P::destroyOffer(offer);
    }

    // Only passes the news on; the device and the other objects stay until the destructor runs.
    static void finished(void *data, typename P::Device *)
    {
        auto *self = static_cast<DeviceOn *>(data);
        if (self->m_events.finished)
            self->m_events.finished();
    }

    static void send(void *data, typename P::Source *, const char *type, int32_t fd)
    {
        auto *self = static_cast<DeviceOn *>(data);
        // The handler takes over the descriptor and has to close it. With no handler it is closed
        // here, as the reader would otherwise wait for an end of data that never comes.
        if (self->m_events.send)
            self->m_events.send(QString::fromUtf8(type), fd);
        else
            ::close(fd);
    }

    static void cancelled(void *data, typename P::Source *source)
    {
        auto *self = static_cast<DeviceOn *>(data);
        P::destroySource(source);
        if (source != self->m_source)
            return;
        // Cleared before the handler runs, so that a handler calling setSelection() does not
        // destroy the same source again.
        self->m_source = nullptr;
        if (self->m_events.cancelled)
            self->m_events.cancelled();
    }

    // libwayland keeps only a pointer to a listener table, so the three tables are static and
    // outlive every object that uses them.
    static constexpr typename P::DeviceListener deviceListener = {
        .data_offer = &DeviceOn::dataOffer,
        .selection = &DeviceOn::selection,
        .finished = &DeviceOn::finished,
        .primary_selection = &DeviceOn::primarySelection,
    };
    static constexpr typename P::SourceListener sourceListener = {
        .send = &DeviceOn::send,
        .cancelled = &DeviceOn::cancelled,
    };
    static constexpr typename P::OfferListener offerListener = {
        .offer = &DeviceOn::offerType,
    };

    // Must outlive this object, whose destructor still asks it whether it is alive.
    WaylandConnection &m_connection;
    typename P::Manager *m_manager = nullptr;
    typename P::Device *m_device = nullptr;
    // Null while this client has set no selection or has lost it.
    typename P::Source *m_source = nullptr;
    // The clipboard's current offer, which receive() reads from; null when the clipboard is empty.
    typename P::Offer *m_selection = nullptr;
    // Offers whose role is not told yet, with the types they announced.
    QHash<typename P::Offer *, QStringList> m_offered;
    Events m_events;
};

// Takes events by reference and moves from it only once the manager is bound, so after a null
// result the caller can still use it for the other protocol.
template <class P>
std::unique_ptr<DataControlDevice> deviceOn(WaylandConnection &connection, DataControlDevice::Events &events)
{
    auto *manager = static_cast<typename P::Manager *>(connection.bind(P::managerInterface, P::version));
    if (!manager)
        return nullptr;
    return std::make_unique<DeviceOn<P>>(connection, manager, std::move(events));
}

} // namespace

// Tries the ext protocol first and falls back to the wlr one. The result is null when there is no
// seat or neither manager can be bound.
std::unique_ptr<DataControlDevice> DataControlDevice::create(WaylandConnection &connection, Events events)
{
    if (!connection.seat())
        return nullptr;
    if (auto ext = deviceOn<ExtProtocol>(connection, events))
        return ext;
    return deviceOn<WlrProtocol>(connection, events);
}

} // namespace vellumo
