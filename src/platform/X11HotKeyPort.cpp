/*
 * Takes key combinations for the whole desktop by grabbing them on the root windows, and reports
 * presses from a native event filter on Qt's X connection. resolve turns a combination into a
 * keycode and modifier bits using the tables from loadKeyboardMap, grabOnRoots asks the server for
 * it, and m_taken keeps the granted ones for the filter to match and for ungrab to release. A
 * changed keyboard map makes regrabAll release everything, reload the tables and grab again.
 */
#include "X11HotKeyPort.h"

#include "KeyCodeTable.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vellumo {

namespace {

// The state of a key event also carries the mouse buttons; masking with this keeps a held button
// from spoiling the match.
constexpr uint16_t relevantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
                                       | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5 | XCB_MOD_MASK_LOCK;

xcb_connection_t *qtConnection()
{
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

} // namespace

X11HotKeyPort::X11HotKeyPort()
    : m_connection(qtConnection())
{
    if (!m_connection)
        return;
    // A grab applies to one root window, so those of all screens are collected.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem; xcb_screen_next(&it))
        m_roots << it.data->root;
    loadKeyboardMap();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyPort::~X11HotKeyPort()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // The connection may already be closed when the application is gone.
    if (qGuiApp && qtConnection() == m_connection) {
        for (const Taken &t : std::as_const(m_taken))
            ungrabOnRoots(t.grab);
        xcb_flush(m_connection);
    }
}

// Which keycode carries which keysym, and which modifier bits Num Lock, Alt and
// Super sit on in this keyboard's modifier map.
void X11HotKeyPort::loadKeyboardMap()
{
    // The tables are rebuilt on each keyboard change, and old entries would otherwise win over new
    // ones.
    m_keycodes.clear();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 are 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto *mapping =
        xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    QHash<uint8_t, QList<uint32_t>> symsOf;
    if (mapping) {
        const int perCode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int total = xcb_get_keyboard_mapping_keysyms_length(mapping);
        // The unshifted column first, so a keysym found there wins over a
        // shifted one on another key.
        for (int column = 0; column < perCode; ++column)
            for (int i = 0; i < count && i * perCode + column < total; ++i) {
                // The table has one row per keycode: with 7 columns, column 1 of the third code (i
                // = 2) is entry 15.
                const uint32_t sym = syms[i * perCode + column];
                const auto code = uint8_t(first + i);
                // 0 fills the places without a keysym.
                if (sym == 0)
                    continue;
                symsOf[code] << sym;
                if (!m_keycodes.contains(sym))
                    m_keycodes.insert(sym, code);
            }
        std::free(mapping);
    }

    m_numLock = m_alt = m_super = 0;
    auto *mods = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (mods) {
        // The modifier map has eight rows of perModifier keycodes. Mod1 is row 3, and its bit 1 <<
        // 3 is XCB_MOD_MASK_1. Unused places hold keycode 0, for which symsOf has no keysyms.
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mods);
        const int perModifier = mods->keycodes_per_modifier;
        // Only Mod1..Mod5 (indexes 3..7) can carry these.
        for (int modifier = 3; modifier < 8; ++modifier)
            for (int j = 0; j < perModifier; ++j)
                for (uint32_t sym : symsOf.value(codes[modifier * perModifier + j])) {
                    const auto bit = uint16_t(1u << modifier);
                    if (sym == XK_Num_Lock && !m_numLock)
                        m_numLock = bit;
                    else if ((sym == XK_Alt_L || sym == XK_Alt_R) && !m_alt)
                        m_alt = bit;
                    else if ((sym == XK_Super_L || sym == XK_Super_R) && !m_super)
                        m_super = bit;
                }
        std::free(mods);
    }
    // The usual places, for a server that leaves them unmapped.
    if (!m_numLock)
        m_numLock = XCB_MOD_MASK_2;
    // With a mask of 0 resolve would lose the modifier, and Option with a key would grab the bare
    // key.
    if (!m_alt)
        m_alt = XCB_MOD_MASK_1;
    if (!m_super)
        m_super = XCB_MOD_MASK_4;
}

// False, with grab untouched, when the key has no keysym in the table or no key of the current
// layout carries it.
bool X11HotKeyPort::resolve(KeyCombo combo, Grab *grab) const
{
    const quint32 keysym = KeyCodeTable::keysymForMacKeyCode(combo.keyCode);
    if (!keysym || !m_keycodes.contains(keysym))
        return false;
    grab->keycode = m_keycodes.value(keysym);
    uint16_t mods = 0;
    // Command becomes Control, Option becomes Alt and Control becomes Super. Command with Shift
    // gives 4 | 1 = 5.
    if (combo.modifiers & KeyCodeTable::carbonCommand)
        mods |= XCB_MOD_MASK_CONTROL;
    if (combo.modifiers & KeyCodeTable::carbonShift)
        mods |= XCB_MOD_MASK_SHIFT;
    if (combo.modifiers & KeyCodeTable::carbonOption)
        mods |= m_alt;
    if (combo.modifiers & KeyCodeTable::carbonControl)
        mods |= m_super;
    grab->modifiers = mods;
    return true;
}

// The server matches modifiers exactly, so each grab is repeated for Num Lock and Caps Lock on or
// off. With Num Lock on Mod2 the extras are 0, 0x10, 0x02 and 0x12. The plain one must stay first,
// because grabOnRoots judges by index 0.
QList<uint16_t> X11HotKeyPort::lockVariants() const
{
    return {0, m_numLock, XCB_MOD_MASK_LOCK, uint16_t(m_numLock | XCB_MOD_MASK_LOCK)};
}

// Checked requests: a combination that another client holds answers BadAccess
// here, instead of as an error event that Qt would print.
bool X11HotKeyPort::grabOnRoots(const Grab &grab)
{
    bool refused = false;
    for (uint32_t root : std::as_const(m_roots)) {
        QList<xcb_void_cookie_t> cookies;
        // The 0 turns owner events off, so the server reports grabbed keys to the root window even
        // while one of our windows has the focus. The release case of nativeEventFilter relies on
        // that.
        for (uint16_t extra : lockVariants())
            cookies << xcb_grab_key_checked(m_connection, 0, root, uint16_t(grab.modifiers | extra), grab.keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        for (qsizetype i = 0; i < cookies.size(); ++i)
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookies.at(i))) {
                // Only the plain combination decides; a lock variant that is
                // taken just leaves that variant out.
                if (i == 0)
                    refused = true;
                std::free(error);
            }
    }
    // Refusal on one root gives up the combination on all of them, so no partial grab remains.
    if (refused)
        ungrabOnRoots(grab);
    return !refused;
}

void X11HotKeyPort::ungrabOnRoots(const Grab &grab)
{
    for (uint32_t root : std::as_const(m_roots))
        for (uint16_t extra : lockVariants())
            xcb_ungrab_key(m_connection, grab.keycode, root, uint16_t(grab.modifiers | extra));
    xcb_flush(m_connection);
}

bool X11HotKeyPort::grab(KeyCombo combo)
{
    Grab g;
    if (!m_connection || !resolve(combo, &g))
        return false;
    if (!grabOnRoots(g))
        return false;
    // Recorded only once granted, together with the resolved codes, so that the release uses the
    // same keycode even if the map has changed.
    m_taken << Taken{combo, g};
    return true;
}

void X11HotKeyPort::ungrab(KeyCombo combo)
{
    for (qsizetype i = 0; i < m_taken.size(); ++i)
        if (m_taken.at(i).combo == combo) {
            const Grab g = m_taken.takeAt(i).grab;
            if (m_connection)
                ungrabOnRoots(g);
            // Stops at the first match, as takeAt has shifted the list under the index.
            return;
        }
}

// After the keyboard map changed, the same keys may sit on other keycodes.
void X11HotKeyPort::regrabAll()
{
    // A copy, because m_taken is cleared and refilled below.
    const QList<Taken> before = m_taken;
    // Must come before loadKeyboardMap: the lock variants to release depend on m_numLock, which
    // the reload may change.
    for (const Taken &t : before)
        ungrabOnRoots(t.grab);
    m_taken.clear();
    loadKeyboardMap();
    for (const Taken &t : before) {
        Grab g;
        // A combination that the new map lacks or the server refuses is left out of m_taken.
        if (resolve(t.combo, &g) && grabOnRoots(g))
            m_taken << Taken{t.combo, g};
    }
}

bool X11HotKeyPort::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || m_taken.isEmpty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        // Lock bits are removed so that one entry matches all four variants: Control with Num Lock
        // on Mod2 and Caps Lock is 0x16 and becomes 0x04.
        const auto state = uint16_t(press->state & relevantModifiers & ~(m_numLock | XCB_MOD_MASK_LOCK));
        for (const Taken &t : std::as_const(m_taken)) {
            if (t.grab.keycode != press->detail || t.grab.modifiers != state)
                continue;
            // A held key repeats as release and press pairs with the same time. The release clears
            // m_down, so the second test recognises the repeat: a release and a press both at time
            // 5000 are one held key.
            const bool repeat = m_down == press->detail
                                || (m_lastReleased == press->detail && m_lastReleaseTime == press->time);
            m_down = press->detail;
            if (!repeat)
                deliverPress(t.combo);
            // Repeats are swallowed as well, so Qt does not see any press of a taken combination.
            return true;
        }
        return false;
    }
    case XCB_KEY_RELEASE: {
        auto *release = reinterpret_cast<xcb_key_release_event_t *>(event);
        if (release->detail == m_down)
            m_down = 0;
        // Noted for every key released, since the next press is compared with the latest release.
        m_lastReleased = release->detail;
        m_lastReleaseTime = release->time;
        // Releases that the grab sent to the root window are ours alone.
        return m_roots.contains(release->event);
    }
    case XCB_MAPPING_NOTIFY:
        regrabAll();
        // Passed on, so that Qt can react to the new keyboard map too.
        return false;
    default:
        return false;
    }
}

} // namespace vellumo
