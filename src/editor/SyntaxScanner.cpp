/*
 * Moves a cursor through a working copy: a failed marker scan leaves it in place, while the set
 * scan stops at a member or at the end.
 */
#include "SyntaxScanner.h"

namespace vellumo {

bool SyntaxScanner::scan(QStringView foldedMarker)
{
    const QStringView text = m_copy.text();
    const qsizetype n = text.size();
    qsizetype at = m_location;
    while (at < n && SyntaxWorkingCopy::isWhiteSpace(text.utf16()[at]))
        ++at;
    if (foldedMarker.isEmpty() || n - at < foldedMarker.size())
        return false;
    // The folded text has one unit per unit of the text, so `at` is valid in both.
    if (m_copy.folded().sliced(at, foldedMarker.size()) != foldedMarker)
        return false;
    m_location = at + foldedMarker.size();
    return true;
}

bool SyntaxScanner::skipUpToCharactersFromSet(const CharacterSet &set)
{
    const QStringView text = m_copy.text();
    const qsizetype start = m_location;
    qsizetype at = start;
    const qsizetype n = text.size();
    while (at < n && !set.contains(text.utf16()[at]))
        ++at;
    m_location = at;
    return at != start;
}

} // namespace vellumo
