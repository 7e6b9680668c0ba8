#pragma once

#include "TagPort.h"

#include <QString>
#include <QStringList>

namespace vellumo {

// One file as the tag registry sees it: its tag names, and attaching more.
class NNFile final {
public:
    NNFile(TagPort &port, QString path) : m_port(&port), m_path(std::move(path)) {}
    static NNFile fileWithPath(TagPort &port, const QString &path) { return NNFile(port, path); }

    const QString &path() const { return m_path; }
    // In the stored order; empty for a file without tags.
    QStringList tags() const { return m_port->tags(m_path); }
    // Attaching a tag the file already has changes nothing. Names that cannot be
    // tags are left out. False with the reason when the file system refuses.
    bool addTags(const QStringList &names, QString *error = nullptr);
    bool addTag(const QString &name, QString *error = nullptr) { return addTags({name}, error); }

private:
    TagPort *m_port;
    QString m_path;
};

} // namespace vellumo
