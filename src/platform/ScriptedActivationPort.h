#pragma once

#include "ActivationPort.h"

#include <QStringList>
#include <QGuiApplication>
#include <QWindow>

#include <optional>

namespace vellumo {

// The activation port of tests: it records the calls in order
// ("remember", "handBack", "activate"). Where the focus is follows the
// toolkit's own account unless a test says otherwise.
class ScriptedActivationPort final : public ActivationPort {
public:
    void rememberFocus() override { m_calls << QStringLiteral("remember"); }
    void handBackFocus() override { m_calls << QStringLiteral("handBack"); }
    void activate(QWindow *) override { m_calls << QStringLiteral("activate"); }

    bool holdsFocus(const QWindow *window) const override
    {
        return m_ours.value_or(window && window->isActive());
    }
    bool programHoldsFocus() const override { return m_ours.value_or(QGuiApplication::focusWindow() != nullptr); }

    // true: the focus is in the program's windows, false: elsewhere; nullopt: as the toolkit says.
    void setServerFocus(std::optional<bool> ours) { m_ours = ours; }

    const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QStringList m_calls;
    std::optional<bool> m_ours;
};

} // namespace vellumo
