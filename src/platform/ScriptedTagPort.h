#pragma once

#include "TagPort.h"

#include <QHash>
#include <QSet>

namespace vellumo {

// The tag port of tests: tags kept in memory by path. Paths put in refusing()
// fail every write, as a file system without extended attributes does.
class ScriptedTagPort final : public TagPort {
public:
    void setTags(const QString &path, const QStringList &names) { m_tags.insert(path, names); }
    void refuse(const QString &path) { m_refused.insert(path); }
    int writes() const { return m_writes; }

    QStringList tags(const QString &path) const override { return m_tags.value(path); }
    bool addTags(const QString &path, const QStringList &names, QString *error = nullptr) override;

private:
    QHash<QString, QStringList> m_tags;
    QSet<QString> m_refused;
    int m_writes = 0;
};

} // namespace vellumo
