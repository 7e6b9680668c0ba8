#pragma once

#include "TagPort.h"

namespace vellumo {

// Tags in the extended attribute "user.xdg.tags": the names joined by commas, as
// the freedesktop shared-metadata convention stores them. Links are followed,
// so a link's tags are its target's.
class XattrTagPort final : public TagPort {
public:
    static const char *const attributeName; // "user.xdg.tags"

    // The attribute's text as names: split at commas, blanks around a name
    // dropped, empty pieces skipped.
    static QStringList namesFromAttribute(const QByteArray &value);

    QStringList tags(const QString &path) const override;
    bool addTags(const QString &path, const QStringList &names, QString *error = nullptr) override;
};

} // namespace vellumo
