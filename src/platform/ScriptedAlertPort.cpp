/*
 * Records each alert, then answers it from the queue of prepared presses.
 */
#include "ScriptedAlertPort.h"

namespace vellumo {

void ScriptedAlertPort::clear()
{
    m_answers.clear();
    m_shown.clear();
    m_mismatches.clear();
    m_beeps = 0;
}

int ScriptedAlertPort::present(const Alert &alert)
{
    m_shown << alert;
    if (m_answers.isEmpty())
        return 0;
    const auto answer = m_answers.dequeue();
    if (const int *index = std::get_if<int>(&answer))
        return *index;
    const QString &title = std::get<QString>(answer);
    // The title must match exactly, case included: "cancel" does not find "Cancel" and counts as a
    // mismatch.
    const qsizetype index = alert.buttons.indexOf(title);
    if (index >= 0)
        return int(index);
    m_mismatches << title;
    return int(alert.buttons.size()) - 1;
}

} // namespace vellumo
