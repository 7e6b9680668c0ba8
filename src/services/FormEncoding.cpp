#include "FormEncoding.h"

#include "Value.h"

#include <QUrl>

namespace vellumo::FormEncoding {

QByteArray urlEncodeValue(const QString &value)
{
    // Beyond the unreserved characters QUrl keeps anyway, the marks and the
    // separators of a URL that carry no meaning inside a form value.
    return QUrl::toPercentEncoding(value, QByteArrayLiteral("!*'();/:@$,"));
}

QByteArray formBody(const DictionaryObject &fields)
{
    QByteArray body;
    const QStringList &keys = fields.keys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            body += '&';
        body += keys.at(i).toUtf8() + '=' + urlEncodeValue(fields.values().at(i).toText());
    }
    return body;
}

} // namespace vellumo::FormEncoding
