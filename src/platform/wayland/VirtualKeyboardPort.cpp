/*
 * Connects to the compositor's virtual keyboard and turns lists of key events into key and
 * modifier requests on it. The constructor binds the manager, builds a US keymap with xkbcommon
 * and uploads it; canPost() holds only if all of that worked and the connection still lives.
 * post() maps each Mac key code to a keysym, then to a key of that same keymap, and sends press or
 * release. The xkb state follows the keys sent, so modifiers held by one post() carry over to the
 * next.
 */
#include "VirtualKeyboardPort.h"

#include "KeyCodeTable.h"
#include "WaylandConnection.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QElapsedTimer>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace vellumo {

namespace {

// Key codes on the wire are the kernel's; XKB's are the same raised by 8.
constexpr quint32 evdevOffset = 8;

} // namespace

VirtualKeyboardPort::VirtualKeyboardPort(std::shared_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
{
    if (!m_connection || !m_connection->seat())
        return;
    auto *manager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
        m_connection->bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    if (!manager)
        return;
    // Each step runs only if the one before gave a result, so a failure leaves null pointers and a
    // port that cannot post.
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names us = {.rules = nullptr, .model = "pc105", .layout = "us", .variant = nullptr, .options = nullptr};
    m_keymap = m_context ? xkb_keymap_new_from_names(m_context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    m_state = m_keymap ? xkb_state_new(m_keymap) : nullptr;
    if (m_state) {
        m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, m_connection->seat());
        // The keymap goes out before any key, since the protocol rejects keys from a keyboard
        // without one.
        if (!sendKeymap()) {
            zwp_virtual_keyboard_v1_destroy(m_keyboard);
            m_keyboard = nullptr;
        }
    }
    // The manager has no destructor request; the keyboard outlives it.
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(manager));
    m_connection->flush();
}

VirtualKeyboardPort::~VirtualKeyboardPort()
{
    // Once the connection has dropped, its display is gone and a request on the keyboard would
    // touch freed memory. Without a keyboard the connection, which may be null, is not looked at.
    if (m_keyboard && m_connection->isAlive()) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
        m_connection->flush();
    }
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

bool VirtualKeyboardPort::sendKeymap()
{
    char *text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return false;
    // The terminating zero is counted, because the receiver reads the mapping as a C string.
    const size_t size = std::strlen(text) + 1;
    const int fd = ::memfd_create("vellumo-keymap", MFD_CLOEXEC);
    bool written = fd >= 0 && ::ftruncate(fd, off_t(size)) == 0;
    if (written) {
        void *map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        written = map != MAP_FAILED;
        if (written) {
            std::memcpy(map, text, size);
            ::munmap(map, size);
        }
    }
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, quint32(size));
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed
    // before the flush.
    if (fd >= 0)
        ::close(fd);
    return written;
}

bool VirtualKeyboardPort::canPost() const { return m_keyboard && m_connection->isAlive(); }

quint32 VirtualKeyboardPort::keycodeFor(quint32 keysym) const
{
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= last; ++code) {
        const xkb_keysym_t *syms = nullptr;
        // Only the unshifted level of the first layout is searched: "a" is found, "A" is not, and
        // a caller wanting a capital must post Shift as a key of its own.
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym)
                return code;
    }
    return 0;
}

bool VirtualKeyboardPort::post(const QList<KeyEvent> &events)
{
    if (!canPost())
        return false;
    // Every key is looked up before the first is pressed, so that a key the
    // keymap lacks leaves no other key held down.
    QList<quint32> codes;
    for (const KeyEvent &event : events) {
        const quint32 keysym = KeyCodeTable::keysymForMacKeyCode(event.keyCode);
        const quint32 code = keysym ? keycodeFor(keysym) : 0;
        if (code == 0)
            return false;
        codes.append(code);
    }
    // Shared by all posts; the protocol wants milliseconds from any fixed start.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const bool down = events.at(i).down;
        // The A key is 38 in the keymap and goes out as 30.
        zwp_virtual_keyboard_v1_key(m_keyboard, quint32(clock.elapsed()), codes.at(i) - evdevOffset,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The state takes in the key first, so pressing Shift is reported as held in the modifiers
        // that follow it.
        xkb_state_update_key(m_state, codes.at(i), down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }
    m_connection->flush();
    return true;
}

} // namespace vellumo
