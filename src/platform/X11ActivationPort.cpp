/*
 * Reads and moves the keyboard focus over Qt's own X connection. rememberFocus stores the id of
 * another program's focused window in m_previous; handBackFocus takes it out again and, if that
 * window is still on screen, passes it to focus, which activate also uses for our own windows. The
 * private helpers use m_connection unchecked, so each public method tests it first. Replies from
 * xcb are allocated with malloc and are freed by hand.
 */
#include "X11ActivationPort.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vellumo {

X11ActivationPort::X11ActivationPort()
{
    // The interface is null when Qt does not run on X11. The connection stays Qt's, so nothing
    // here closes it.
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = app ? app->connection() : nullptr;
    if (m_connection)
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

uint32_t X11ActivationPort::atom(const char *name) const
{
    // The 1 asks only for an atom that already exists: a name no client has used yet gives
    // XCB_ATOM_NONE instead of being created.
    auto *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? uint32_t(reply->atom) : uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Looks for _NET_ACTIVE_WINDOW in the list of features the window manager keeps on the root
// window. Nothing is cached, so a window manager that starts later is noticed at the next call.
bool X11ActivationPort::windowManagerActivates() const
{
    const uint32_t supported = atom("_NET_SUPPORTED");
    const uint32_t active = atom("_NET_ACTIVE_WINDOW");
    if (supported == XCB_ATOM_NONE || active == XCB_ATOM_NONE)
        return false;
    auto *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes and each atom takes four, so 80 bytes hold 20 atoms.
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == active;
    }
    std::free(reply);
    return found;
}

uint32_t X11ActivationPort::focusedWindow() const
{
    if (windowManagerActivates()) {
        auto *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
        uint32_t window = uint32_t(XCB_WINDOW_NONE);
        // A missing property comes back with format 0, which leaves the result at no window.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            window = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return window;
    }
    return inputFocus();
}

uint32_t X11ActivationPort::inputFocus() const
{
    auto *reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const uint32_t window = reply ? uint32_t(reply->focus) : uint32_t(XCB_WINDOW_NONE);
    std::free(reply);
    // PointerRoot (1) and the root window name no program.
    return window == uint32_t(XCB_INPUT_FOCUS_POINTER_ROOT) || window == m_root ? uint32_t(XCB_WINDOW_NONE) : window;
}

// Climbs from the window to its parents, one round trip a level, because the input focus may sit
// on a child of the window asked about. The depth limit bounds the climb while the tree can change
// between queries.
bool X11ActivationPort::isWithin(uint32_t window, uint32_t ancestor) const
{
    for (int depth = 0; window != XCB_WINDOW_NONE && window != m_root && depth < 32; ++depth) {
        if (window == ancestor)
            return true;
        auto *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        window = tree ? uint32_t(tree->parent) : uint32_t(XCB_WINDOW_NONE);
        std::free(tree);
    }
    return false;
}

bool X11ActivationPort::holdsFocus(const QWindow *window) const
{
    // Without a handle there is no native window yet, and winId() would create one.
    if (!window || !window->handle())
        return false;
    if (!m_connection)
        return window->isActive();
    return isWithin(inputFocus(), uint32_t(window->winId()));
}

bool X11ActivationPort::programHoldsFocus() const
{
    if (!m_connection)
        return QGuiApplication::focusWindow() != nullptr;
    return isOurs(inputFocus());
}

// One of our windows, or a window inside one of them.
bool X11ActivationPort::isOurs(uint32_t window) const
{
    // Collected once before the climb, so that each level is compared with all our windows.
    QList<uint32_t> ours;
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle())
            ours << uint32_t(w->winId());
    for (int depth = 0; window != XCB_WINDOW_NONE && window != m_root && depth < 32; ++depth) {
        if (ours.contains(window))
            return true;
        auto *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        window = tree ? uint32_t(tree->parent) : uint32_t(XCB_WINDOW_NONE);
        std::free(tree);
    }
    return false;
}

// Keeps the earlier m_previous when nothing or one of our own windows has the focus, so a second
// call made while our window is in front does not overwrite the program to return to.
void X11ActivationPort::rememberFocus()
{
    if (!m_connection)
        return;
    const uint32_t window = focusedWindow();
    if (window == XCB_WINDOW_NONE || isOurs(window))
        return;
    m_previous = window;
}

void X11ActivationPort::handBackFocus()
{
    // Cleared before the checks, so a remembered window is handed the focus at most once.
    const uint32_t window = m_previous;
    m_previous = XCB_WINDOW_NONE;
    if (!m_connection || window == XCB_WINDOW_NONE)
        return;
    // The window may have been closed since, which gives a null reply, or be unmapped. The server
    // refuses the input focus to a window that is not viewable.
    auto *attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return;

    focus(window);
}

void X11ActivationPort::activate(QWindow *window)
{
    if (!m_connection || !window || !window->handle() || !window->isVisible())
        return;
    focus(uint32_t(window->winId()));
}

void X11ActivationPort::focus(uint32_t window)
{
    if (windowManagerActivates()) {
        xcb_client_message_event_t message;
        // The fields not set below go out as zero.
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // asked for on the user's behalf, like a task bar
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root window with the substructure masks, which is how a window manager
        // receives requests about windows it does not own.
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    } else {
        // The window may be gone between the two requests: the error is ours to drop.
        if (xcb_generic_error_t *error = xcb_request_check(
                m_connection, xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_PARENT, window,
                                                          XCB_CURRENT_TIME)))
            std::free(error);
    }
    // xcb buffers requests, so without this the activation message could stay unsent.
    xcb_flush(m_connection);
}

} // namespace vellumo
