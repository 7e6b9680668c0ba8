#pragma once

#include "KeyEventPort.h"

namespace vellumo {

// The key-event port of tests: it keeps what was posted instead of typing it,
// and can play a system on which nothing can be posted.
class RecordingKeyEventPort final : public KeyEventPort {
public:
    void setCanPost(bool can) { m_canPost = can; }
    const QList<KeyEvent> &posted() const { return m_posted; }
    // How many post() calls there were (each one keystroke sequence).
    int sequences() const { return m_sequences; }

    bool canPost() const override { return m_canPost; }
    bool post(const QList<KeyEvent> &events) override;
    void setReceivingWindowClass(const QStringList &names) { m_windowClass = names; }
    QStringList receivingWindowClass() const override { return m_windowClass; }

private:
    bool m_canPost = true;
    QList<KeyEvent> m_posted;
    int m_sequences = 0;
    QStringList m_windowClass;
};

} // namespace vellumo
