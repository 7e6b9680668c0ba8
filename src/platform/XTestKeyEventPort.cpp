#include "XTestKeyEventPort.h"

#include "KeyCodeTable.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Xlib last: its macros (None, Bool, KeyPress…) collide with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vellumo {

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// WM_CLASS: the instance and the class name, each ended by a zero byte.
QStringList classOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    QStringList names;
    for (const QByteArray &name : value.split('\0'))
        if (!name.isEmpty())
            names.append(QString::fromLocal8Bit(name));
    return names;
}

} // namespace

XTestKeyEventPort::XTestKeyEventPort()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        m_display = display;
}

bool XTestKeyEventPort::post(const QList<KeyEvent> &events)
{
    if (!m_display)
        return false;
    // Every key is looked up before the first is pressed, so that a key the
    // keyboard map lacks leaves no other key held down.
    QList<KeyCode> codes;
    for (const KeyEvent &event : events) {
        const quint32 keysym = KeyCodeTable::keysymForMacKeyCode(event.keyCode);
        const KeyCode code = keysym ? XKeysymToKeycode(m_display, keysym) : 0;
        if (code == 0)
            return false;
        codes.append(code);
    }
    for (qsizetype i = 0; i < events.size(); ++i)
        XTestFakeKeyEvent(m_display, codes.at(i), events.at(i).down ? True : False, CurrentTime);
    XFlush(m_display);
    return true;
}

QStringList XTestKeyEventPort::receivingWindowClass() const
{
    const auto *x11 = m_display ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    // Windows are looked at one by one and may be gone meanwhile: every reply
    // is checked, and the walk is bounded.
    constexpr int deepest = 32;
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!focus)
        return {};
    if (focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root) {
        // The keys go to the window under the pointer: down from the root.
        xcb_window_t window = root;
        for (int depth = 0; depth < deepest; ++depth) {
            const Reply<xcb_query_pointer_reply_t> pointer(
                xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
            if (!pointer || pointer->child == XCB_NONE)
                return {};
            window = pointer->child;
            if (QStringList names = classOf(c, window); !names.isEmpty())
                return names;
        }
        return {};
    }
    // Up from the focused window to the top-level one that names its class.
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < deepest && window != XCB_NONE && window != root; ++depth) {
        if (QStringList names = classOf(c, window); !names.isEmpty())
            return names;
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return {};
        window = tree->parent;
    }
    return {};
}

} // namespace vellumo
