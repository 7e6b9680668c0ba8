#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;

class QSocketNotifier;

namespace vellumo {

// A connection of our own to the compositor in WAYLAND_DISPLAY, apart from the
// one Qt draws the windows on, so that the clipboard and the keystrokes are
// served from the event loop whether or not a window of ours has the focus.
// The globals the compositor offers are listed once; a port binds the ones it
// needs. The ports of one program share the connection.
class WaylandConnection final : public QObject {
    Q_OBJECT
public:
    // The program's connection, made on first use; nullptr where there is no
    // compositor to talk to.
    static std::shared_ptr<WaylandConnection> shared();

    ~WaylandConnection() override;

    bool offers(const char *interfaceName) const;
    // The global bound at the highest version both sides know, up to
    // maxVersion; nullptr when it is not offered or the connection is gone.
    void *bind(const wl_interface *interface, quint32 maxVersion);
    // The first seat, bound on connecting; nullptr when there is none.
    wl_seat *seat() const { return m_seat; }
    wl_display *display() const { return m_display; }
    bool isAlive() const { return m_display != nullptr; }

    // Sends what was asked so far; requests wait in a buffer until then.
    void flush();
    // Waits for the compositor to have handled everything sent so far.
    bool roundtrip();

signals:
    // The compositor went away: every object bound on it is dead.
    void lost();

private:
    struct Global {
        quint32 name = 0;
        quint32 version = 0;
    };

    WaylandConnection() = default;
    bool connectToCompositor();
    void readEvents();
    void drop();

    static void globalAdded(void *data, wl_registry *registry, quint32 name, const char *interface, quint32 version);
    static void globalRemoved(void *data, wl_registry *registry, quint32 name);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QHash<QString, Global> m_globals;
};

} // namespace vellumo
