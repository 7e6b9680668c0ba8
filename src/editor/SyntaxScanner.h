#pragma once

#include "CharacterSet.h"
#include "SyntaxWorkingCopy.h"

#include <QStringView>

namespace vellumo {

// The cursor each colourer walks a working copy with. Markers are given
// case-folded (SyntaxWorkingCopy::fold) and compared with the folded text.
class SyntaxScanner final {
public:
    explicit SyntaxScanner(const SyntaxWorkingCopy &copy) : m_copy(copy) {}

    qsizetype location() const { return m_location; }
    void setLocation(qsizetype location) { m_location = location; }

    // Nothing but white space and line breaks is left at or after the cursor.
    bool isAtEnd() const { return m_copy.isAtEnd(m_location); }
    // To the start of the next occurrence of the marker, or to the end.
    void scanUpTo(QStringView foldedMarker) { m_location = m_copy.find(foldedMarker, m_location); }
    // Over white space, then over the marker when it begins there. Otherwise the
    // cursor stays and the scan fails, so a marker that begins with white space
    // (or an empty one) never matches.
    bool scan(QStringView foldedMarker);
    // To the first member of the set at or after the cursor, or to the end; true
    // when the cursor moved.
    bool skipUpToCharactersFromSet(const CharacterSet &set);

private:
    const SyntaxWorkingCopy &m_copy;
    qsizetype m_location = 0;
};

} // namespace vellumo
