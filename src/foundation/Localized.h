#pragma once

#include <QCoreApplication>
#include <QString>

namespace vellumo {

// A text from one of the program's string tables: the table's name is the
// translation context, the English text (or a key such as "UPDATE_ERROR_TITLE")
// the source. Without an entry the source itself is shown.
inline QString localized(const char *text, const char *table = "Localizable")
{
    return QCoreApplication::translate(table, text);
}

} // namespace vellumo
