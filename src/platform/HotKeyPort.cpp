/*
 * Keeps the list of registered hot keys and turns it into grabs, asking the desktop for a
 * combination when its first user registers and giving it back when its last one goes. Presses
 * come back through deliverPress, which queues the signal to each live hot key that holds the
 * combination. Removal, whether asked for or caused by destruction, goes through forget.
 */
#include "HotKeyPort.h"

namespace vellumo {

HotKeyPort::~HotKeyPort()
{
    // The lambdas hold this, so a hot key that outlives the port must not reach it. The derived
    // part is gone by now, so ungrab cannot be called here.
    for (const Registration &r : std::as_const(m_registrations))
        QObject::disconnect(r.destroyed);
}

qsizetype HotKeyPort::indexOf(const HotKey *hotKey) const
{
    for (qsizetype i = 0; i < m_registrations.size(); ++i)
        if (m_registrations.at(i).identity == hotKey)
            return i;
    return -1;
}

bool HotKeyPort::comboInUse(KeyCombo combo) const
{
    for (const Registration &r : m_registrations)
        if (r.combo == combo)
            return true;
    return false;
}

bool HotKeyPort::registerHotKey(HotKey *hotKey)
{
    if (!hotKey)
        return false;
    // Removing the old entry first keeps at most one per hot key. It must come before comboInUse,
    // or the hot key would count itself as a user.
    unregisterHotKey(hotKey);
    const KeyCombo combo = hotKey->keyCombo();
    if (!combo.isValid())
        return true;
    if (!comboInUse(combo) && !grab(combo))
        return false;
    Registration r{hotKey, hotKey, combo, {}};
    // A hot key that goes away without being unregistered gives its keys back.
    r.destroyed = QObject::connect(hotKey, &QObject::destroyed, [this, hotKey] {
        const qsizetype i = indexOf(hotKey);
        if (i >= 0)
            forget(i);
    });
    m_registrations << r;
    return true;
}

void HotKeyPort::unregisterHotKey(HotKey *hotKey)
{
    const qsizetype i = indexOf(hotKey);
    if (i >= 0)
        forget(i);
}

void HotKeyPort::forget(qsizetype index)
{
    // Taken out before the check, so that comboInUse sees only the remaining users.
    const Registration r = m_registrations.takeAt(index);
    QObject::disconnect(r.destroyed);
    if (!comboInUse(r.combo))
        ungrab(r.combo);
}

bool HotKeyPort::isRegistered(const HotKey *hotKey) const { return hotKey && indexOf(hotKey) >= 0; }

QList<HotKey *> HotKeyPort::registeredHotKeys() const
{
    QList<HotKey *> keys;
    for (const Registration &r : m_registrations)
        if (r.hotKey)
            keys << r.hotKey.data();
    return keys;
}

QList<KeyCombo> HotKeyPort::activeCombos() const
{
    QList<KeyCombo> combos;
    for (const Registration &r : m_registrations)
        if (!combos.contains(r.combo))
            combos << r.combo;
    return combos;
}

void HotKeyPort::deliverPress(KeyCombo combo)
{
    for (const Registration &r : std::as_const(m_registrations)) {
        if (!(r.combo == combo) || !r.hotKey)
            continue;
        HotKey *hotKey = r.hotKey.data();
        // Queued: the press is answered after the native event that carried it
        // is done, and not at all when the hot key is gone by then.
        QMetaObject::invokeMethod(hotKey, [hotKey] { emit hotKey->pressed(hotKey); }, Qt::QueuedConnection);
    }
}

} // namespace vellumo
