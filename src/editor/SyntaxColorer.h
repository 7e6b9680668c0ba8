#pragma once

#include "CharacterSet.h"
#include "SyntaxWorkingCopy.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellumo {

// The five colourers. Each walks the whole working copy from its start with its
// own cursor and colours the runs it finds with one colour and mode; a marker
// that is missing (a null text) makes it colour nothing. Markers and words are
// matched without regard to letter case.
class SyntaxColorer final {
public:
    // From the start marker to the closing one; a closing marker right after the
    // escape character does not close. A string that is never closed is not
    // coloured, and neither is anything after its opening marker.
    static void colorStringsFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                                 const QColor &color, const QString &mode, const QString &escapeChar);
    // From the start marker to the first closing one after it, or to the end.
    static void colorCommentsFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                                  const QColor &color, const QString &mode);
    // From the marker up to the next carriage return or line feed.
    static void colorOneLineComment(const QString &start, SyntaxWorkingCopy &string, const QColor &color,
                                    const QString &mode);
    // Every occurrence of the word; with a character set only those that are not
    // part of a longer word, and none that begins before the first member of the set.
    static void colorIdentifier(const QString &ident, SyntaxWorkingCopy &string, const QColor &color,
                                const QString &mode, const std::optional<CharacterSet> &charset);
    // The same as colouring each word of the list in turn, in one pass.
    static void colorIdentifiers(const QStringList &idents, SyntaxWorkingCopy &string, const QColor &color,
                                 const QString &mode, const std::optional<CharacterSet> &charset);
    // From the start marker to the closing one; markers that lie inside a run of
    // the ignored mode do not count. A tag that is not closed runs to the end.
    static void colorTagFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                             const QColor &color, const QString &mode, const QString &ignoredMode);
};

} // namespace vellumo
