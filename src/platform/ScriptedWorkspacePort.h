#pragma once

#include "WorkspacePort.h"

#include <QSet>
#include <QStringList>

namespace vellumo {

// The workspace of tests: it records what was opened and revealed, draws a plain
// icon, and deletes real files unless told to refuse a path.
class ScriptedWorkspacePort final : public WorkspacePort {
public:
    void refuseRemoving(const QString &path) { m_refused.insert(path); }
    const QStringList &opened() const { return m_opened; }
    const QStringList &revealed() const { return m_revealed; }
    const QStringList &removed() const { return m_removed; }
    int iconRequests() const { return m_iconRequests; }

    QImage iconForFile(const QString &path, int size) override;
    bool openFile(const QString &path) override;
    bool selectFile(const QString &path) override;
    bool removePermanently(const QString &path, QString *error = nullptr) override;

private:
    QSet<QString> m_refused;
    QStringList m_opened;
    QStringList m_revealed;
    QStringList m_removed;
    int m_iconRequests = 0;
};

} // namespace vellumo
