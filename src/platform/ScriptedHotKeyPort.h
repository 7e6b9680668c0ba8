#pragma once

#include "HotKeyPort.h"

namespace vellumo {

// The hot-key port of tests: it takes every combination except those it was told
// to refuse, and a test presses a combination as a user would.
class ScriptedHotKeyPort final : public HotKeyPort {
public:
    void refuse(KeyCombo combo) { m_refused << combo; }
    // The hot keys registered for combo say `pressed` on the next event-loop pass.
    void press(KeyCombo combo) { deliverPress(combo); }
    // What is held on the desktop now.
    QList<KeyCombo> grabbed() const { return m_grabbed; }

protected:
    bool grab(KeyCombo combo) override;
    void ungrab(KeyCombo combo) override { m_grabbed.removeAll(combo); }

private:
    QList<KeyCombo> m_refused;
    QList<KeyCombo> m_grabbed;
};

} // namespace vellumo
