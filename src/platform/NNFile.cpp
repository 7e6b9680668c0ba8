/*
 * Turns names into tags and attaches the accepted ones in one port call; with none left it
 * succeeds without calling the port.
 */
#include "NNFile.h"

#include "NNTags.h"

namespace vellumo {

bool NNFile::addTags(const QStringList &names, QString *error)
{
    QStringList tags;
    for (const QString &name : names) {
        const QString tag = NNTags::tagForName(name, NNTags::createIfMissing);
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags.isEmpty() || m_port->addTags(m_path, tags, error);
}

} // namespace vellumo
