#pragma once

#include "HotKey.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace vellumo {

// The shared registry of global hot keys. Pressing a registered combination
// anywhere on the desktop makes its hot key say `pressed`, on a later pass of
// the main event loop (never inside the press's own event handling).
class HotKeyPort {
public:
    virtual ~HotKeyPort();

    // A combination without a key (code below 0) registers nothing and counts as
    // done. Registering a hot key again first unregisters it. False when the
    // desktop refused the combination (another program holds it): the hot key
    // is then not active, and nothing is reported.
    bool registerHotKey(HotKey *hotKey);
    void unregisterHotKey(HotKey *hotKey);
    // Registered and active.
    bool isRegistered(const HotKey *hotKey) const;
    QList<HotKey *> registeredHotKeys() const;

protected:
    // Take and give back a combination on the desktop. A combination is taken
    // once however many hot keys share it.
    virtual bool grab(KeyCombo combo) = 0;
    virtual void ungrab(KeyCombo combo) = 0;
    // What the implementation calls when a combination was pressed.
    void deliverPress(KeyCombo combo);
    QList<KeyCombo> activeCombos() const;

private:
    struct Registration {
        QPointer<HotKey> hotKey;
        // Compared only: the pointer is cleared before `destroyed` is said.
        const HotKey *identity;
        KeyCombo combo;
        QMetaObject::Connection destroyed;
    };
    void forget(qsizetype index);
    qsizetype indexOf(const HotKey *hotKey) const;
    bool comboInUse(KeyCombo combo) const;

    QList<Registration> m_registrations;
};

} // namespace vellumo
