#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace vellumo {

// The fonts the settings and the text views name are those of the desktop the
// program first ran on ("Monaco", "Lucida Grande"), and other programs read
// them back from the settings file, so the names stay as stored. What is drawn
// is the named family where it is installed and otherwise the desktop's own font
// of the same kind: its fixed-width font for code, its general font for text.
class FontResolver final {
public:
    // The family, or the desktop's font of that kind when the family is not
    // installed (or no family is named).
    static QFont resolve(const QString &family, QFontDatabase::SystemFont kind);
    // For the snippets shown in colour: code, in a fixed-width font.
    static QFont fixedWidth(const QString &family) { return resolve(family, QFontDatabase::FixedFont); }
    // For the text views and printing.
    static QFont general(const QString &family) { return resolve(family, QFontDatabase::GeneralFont); }
    static bool isInstalled(const QString &family);
};

} // namespace vellumo
