#pragma once

#include "PanelPort.h"

#include <QList>
#include <QQueue>

namespace vellumo {

// The panel port of tests: it records every request and gives the prepared
// answers in turn, open and save answers each in their own queue. Without an
// answer left the user cancels. Answers pass through the same rules as the real
// panels' (the required suffix, the allowed kinds of file).
class ScriptedPanelPort final : public PanelPort {
public:
    void answerOpen(const QStringList &paths) { m_openAnswers.enqueue(paths); }
    void answerSave(const QString &path) { m_saveAnswers.enqueue(path); }

    const QList<OpenPanelRequest> &openRequests() const { return m_openRequests; }
    const QList<SavePanelRequest> &saveRequests() const { return m_saveRequests; }
    void clear();

    QStringList open(const OpenPanelRequest &request) override;
    QString save(const SavePanelRequest &request) override;

private:
    QQueue<QStringList> m_openAnswers;
    QQueue<QString> m_saveAnswers;
    QList<OpenPanelRequest> m_openRequests;
    QList<SavePanelRequest> m_saveRequests;
};

} // namespace vellumo
