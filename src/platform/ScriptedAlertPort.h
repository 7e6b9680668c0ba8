#pragma once

#include "AlertPort.h"

#include <QList>
#include <QQueue>

#include <variant>

namespace vellumo {

// The alert port of tests: it records every alert and beep and presses the
// buttons it was told to, in turn. Without an answer left it presses the default
// (first) button.
class ScriptedAlertPort final : public AlertPort {
public:
    // The next alert is answered with this button index...
    void answer(int buttonIndex) { m_answers.enqueue(buttonIndex); }
    // ...or with the button of this title; an alert without such a button
    // records a mismatch and is answered with its last button.
    void answer(const QString &buttonTitle) { m_answers.enqueue(buttonTitle); }

    const QList<Alert> &shown() const { return m_shown; }
    // The last alert shown; an empty one when none was.
    Alert last() const { return m_shown.isEmpty() ? Alert() : m_shown.last(); }
    int beeps() const { return m_beeps; }
    qsizetype unansweredCount() const { return m_answers.size(); }
    // Titles asked for that the alert did not have.
    const QStringList &mismatches() const { return m_mismatches; }
    void clear();

    void beep() override { ++m_beeps; }

protected:
    int present(const Alert &alert) override;

private:
    QQueue<std::variant<int, QString>> m_answers;
    QList<Alert> m_shown;
    QStringList m_mismatches;
    int m_beeps = 0;
};

} // namespace vellumo
