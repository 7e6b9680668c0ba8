#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vellumo {

class WaylandConnection;

// The seat's clipboard through one of the compositor's data-control protocols
// (the standard one where offered, else the wlroots one it grew from; both say
// the same things in the same order). Unlike a window's data device it follows
// the clipboard whether or not a window of ours has the focus, and it can set
// the clipboard without a window.
class DataControlDevice {
public:
    struct Events {
        // The clipboard changed: the types of the new contents, or none
        // offered at all (offered false) when it went empty.
        std::function<void(bool offered, const QStringList &types)> selection;
        // Another program asks for our contents in one type, to be written to
        // fd (ours to close).
        std::function<void(const QString &type, int fd)> send;
        // Our contents were replaced; nothing more is asked of them.
        std::function<void()> cancelled;
        // The compositor took the device away (the seat went).
        std::function<void()> finished;
    };

    virtual ~DataControlDevice() = default;

    // On the connection's first seat; nullptr where neither protocol is offered.
    static std::unique_ptr<DataControlDevice> create(WaylandConnection &connection, Events events);

    // Asks the current contents' owner to write them in one type to fd; the
    // request takes its own copy of fd.
    virtual void receive(const QString &type, int fd) = 0;
    // Puts contents of ours, offered in these types, on the clipboard; an empty
    // list empties it.
    virtual void setSelection(const QStringList &types) = 0;
};

} // namespace vellumo
