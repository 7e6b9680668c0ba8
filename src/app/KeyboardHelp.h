#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace vellumo {

// The rows of the Keyboard Commands help: every key of the command table with
// what it does, the window's own keys, and the hot key the user set (or that
// none is set).
class KeyboardHelp final {
public:
    using Row = std::pair<QString, QString>; // keys, what they do
    static QList<Row> rows(const QString &hotKeyText);
};

} // namespace vellumo
