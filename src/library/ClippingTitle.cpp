#include "ClippingTitle.h"

namespace vellumo::ClippingTitle {

QVariant display(const Value &title, const Value &clipping, int role)
{
    if (role != Qt::DisplayRole || !title.isText() || title.text().isEmpty())
        return {};
    // A title of its own (the welcome clipping's) is no beginning of the text.
    const Value body = clipping.valueForKeyPath(QStringLiteral("properties.body"));
    if (!body.isText() || body.text().size() <= title.text().size() || !body.text().startsWith(title.text()))
        return {};
    return QString(title.text() + u'…');
}

} // namespace vellumo::ClippingTitle
