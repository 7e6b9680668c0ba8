#pragma once

#include "ActivationPort.h"

#include <QStringList>

namespace vellumo {

// The activation port of tests: it records the calls in order
// ("remember", "handBack", "activate").
class ScriptedActivationPort final : public ActivationPort {
public:
    void rememberFocus() override { m_calls << QStringLiteral("remember"); }
    void handBackFocus() override { m_calls << QStringLiteral("handBack"); }
    void activate(QWindow *) override { m_calls << QStringLiteral("activate"); }

    const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QStringList m_calls;
};

} // namespace vellumo
