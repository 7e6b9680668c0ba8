/*
 * Opens and shares one compositor connection, keeps a table of the globals it announces and feeds
 * its socket into Qt's event loop. Connecting fetches the registry, waits one roundtrip for the
 * table to fill, and then binds the seat. When reading fails, drop() clears all state and lost()
 * tells the ports.
 */
#include "WaylandConnection.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>

namespace vellumo {

std::shared_ptr<WaylandConnection> WaylandConnection::shared()
{
    // Held weakly: the connection closes with its last port, and a dead one is replaced on the
    // next call.
    static std::weak_ptr<WaylandConnection> current;
    if (auto alive = current.lock(); alive && alive->isAlive())
        return alive;
    // Without this check libwayland would go on to try its default socket name.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return nullptr;
    std::shared_ptr<WaylandConnection> made(new WaylandConnection);
    if (!made->connectToCompositor()) {
        made->drop();
        return nullptr;
    }
    current = made;
    return made;
}

WaylandConnection::~WaylandConnection() { drop(); }

bool WaylandConnection::connectToCompositor()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    m_registry = wl_display_get_registry(m_display);
    // Static because libwayland keeps the pointer, not a copy.
    static const wl_registry_listener listener = {.global = &WaylandConnection::globalAdded,
                                                  .global_remove = &WaylandConnection::globalRemoved};
    wl_registry_add_listener(m_registry, &listener, this);
    if (!roundtrip())
        return false;
    m_seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 1));
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
    return true;
}

void WaylandConnection::globalAdded(void *data, wl_registry *, quint32 name, const char *interface, quint32 version)
{
    static_cast<WaylandConnection *>(data)->m_globals.insert(QString::fromLatin1(interface), {name, version});
}

// A removal carries only the number, so the table is searched by value.
void WaylandConnection::globalRemoved(void *data, wl_registry *, quint32 name)
{
    auto &globals = static_cast<WaylandConnection *>(data)->m_globals;
    for (auto it = globals.begin(); it != globals.end(); ++it)
        if (it->name == name) {
            globals.erase(it);
            return;
        }
}

bool WaylandConnection::offers(const char *interfaceName) const
{
    return m_globals.contains(QString::fromLatin1(interfaceName));
}

void *WaylandConnection::bind(const wl_interface *interface, quint32 maxVersion)
{
    if (!m_display)
        return nullptr;
    const auto found = m_globals.constFind(QString::fromLatin1(interface->name));
    if (found == m_globals.constEnd())
        return nullptr;
    // Asking for more than the compositor offers is a protocol error. With maxVersion 1 and an
    // offer of 7, version 1 is bound.
    const quint32 version = std::min({maxVersion, found->version, quint32(interface->version)});
    return wl_registry_bind(m_registry, found->name, interface, version);
}

void WaylandConnection::flush()
{
    if (m_display)
        wl_display_flush(m_display);
}

bool WaylandConnection::roundtrip() { return m_display && wl_display_roundtrip(m_display) >= 0; }

// The notifier says the socket is readable, so the read never blocks; events
// read along with a roundtrip are dispatched there, which leaves none queued.
void WaylandConnection::readEvents()
{
    if (!m_display)
        return;
    if (wl_display_dispatch(m_display) < 0) {
        // State is cleared before the signal, so that slots find isAlive() false and send nothing
        // to dead objects.
        drop();
        emit lost();
        return;
    }
    // Handlers may have queued requests of their own, which would otherwise wait in the buffer.
    wl_display_flush(m_display);
}

// May run twice, as after a failed connect and again in the destructor; the second run finds
// nulls.
void WaylandConnection::drop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_display)
        wl_display_disconnect(m_display);
    m_display = nullptr;
    m_registry = nullptr;
    m_seat = nullptr;
    m_globals.clear();
}

} // namespace vellumo
