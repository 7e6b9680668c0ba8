#pragma once

class QCoreApplication;

namespace vellumo {

// Installs the program's string tables: the English one first, so that key-style
// entries ("UPDATE_ERROR_TITLE") always have their wording, then the tables of the
// user's languages, which take precedence where they have an entry.
namespace StringTables {
void install(QCoreApplication &app);
}

} // namespace vellumo
