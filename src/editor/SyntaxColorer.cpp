#include "SyntaxColorer.h"

#include "KeywordMatcher.h"
#include "SyntaxScanner.h"

namespace vellumo {

namespace {

// Where a word search starts: at the first word character, when words have a
// character set (so a word that begins with another character is not found at
// the very start of the text).
qsizetype firstWordCharacter(const SyntaxWorkingCopy &string, const std::optional<CharacterSet> &charset)
{
    if (!charset)
        return 0;
    const char16_t *text = string.text().utf16();
    const qsizetype n = string.length();
    qsizetype at = 0;
    while (at < n && !charset->contains(text[at]))
        ++at;
    return at;
}

// An occurrence at [p, p + length) that is part of a longer word does not count.
bool standsAlone(const SyntaxWorkingCopy &string, const std::optional<CharacterSet> &charset, qsizetype p,
                 qsizetype length)
{
    if (!charset)
        return true;
    const char16_t *text = string.text().utf16();
    if (p > 0 && charset->contains(text[p - 1]))
        return false;
    const qsizetype after = p + length;
    return !(after < string.length() && charset->contains(text[after]));
}

} // namespace

void SyntaxColorer::colorStringsFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                                     const QColor &color, const QString &mode, const QString &escapeChar)
{
    if (start.isNull() || end.isNull())
        return;
    const QString s = SyntaxWorkingCopy::fold(start), e = SyntaxWorkingCopy::fold(end);
    const bool escapes = !escapeChar.isEmpty();
    const char16_t escape = escapes ? escapeChar.front().unicode() : 0;
    const int style = string.styleFor(color, mode);
    const char16_t *text = string.text().utf16();
    SyntaxScanner scanner(string);
    while (!scanner.isAtEnd()) {
        scanner.scanUpTo(s);
        const qsizetype runStart = scanner.location();
        if (!scanner.scan(s))
            return;
        bool closed = false;
        while (!closed && !scanner.isAtEnd()) {
            scanner.scanUpTo(e);
            const qsizetype at = scanner.location();
            // Only the one character before the marker is looked at, so an escaped
            // escape character still escapes the marker.
            closed = !(escapes && at > 0 && text[at - 1] == escape);
            if (!scanner.scan(e))
                return;
        }
        string.color(runStart, scanner.location(), style);
    }
}

void SyntaxColorer::colorCommentsFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                                      const QColor &color, const QString &mode)
{
    if (start.isNull() || end.isNull())
        return;
    const QString s = SyntaxWorkingCopy::fold(start), e = SyntaxWorkingCopy::fold(end);
    const int style = string.styleFor(color, mode);
    SyntaxScanner scanner(string);
    while (!scanner.isAtEnd()) {
        scanner.scanUpTo(s);
        const qsizetype runStart = scanner.location();
        if (!scanner.scan(s))
            return;
        scanner.scanUpTo(e);
        scanner.scan(e);
        string.color(runStart, scanner.location(), style);
    }
}

void SyntaxColorer::colorOneLineComment(const QString &start, SyntaxWorkingCopy &string, const QColor &color,
                                        const QString &mode)
{
    if (start.isNull())
        return;
    static const CharacterSet lineBreaks = CharacterSet::fromCharacters(u"\r\n");
    const QString s = SyntaxWorkingCopy::fold(start);
    const int style = string.styleFor(color, mode);
    SyntaxScanner scanner(string);
    while (!scanner.isAtEnd()) {
        scanner.scanUpTo(s);
        const qsizetype runStart = scanner.location();
        if (!scanner.scan(s))
            return;
        scanner.skipUpToCharactersFromSet(lineBreaks);
        string.color(runStart, scanner.location(), style);
    }
}

void SyntaxColorer::colorIdentifier(const QString &ident, SyntaxWorkingCopy &string, const QColor &color,
                                    const QString &mode, const std::optional<CharacterSet> &charset)
{
    if (ident.isNull())
        return;
    const QString w = SyntaxWorkingCopy::fold(ident);
    const int style = string.styleFor(color, mode);
    SyntaxScanner scanner(string);
    scanner.setLocation(firstWordCharacter(string, charset));
    while (!scanner.isAtEnd()) {
        scanner.scanUpTo(w);
        const qsizetype p = scanner.location();
        if (!scanner.scan(w))
            return;
        if (standsAlone(string, charset, p, w.size()))
            string.color(p, p + w.size(), style);
    }
}

void SyntaxColorer::colorIdentifiers(const QStringList &idents, SyntaxWorkingCopy &string, const QColor &color,
                                     const QString &mode, const std::optional<CharacterSet> &charset)
{
    const std::shared_ptr<const KeywordMatcher> matcher = KeywordMatcher::cached(idents);
    if (!matcher->isUsable()) {
        for (const QString &ident : idents)
            colorIdentifier(ident, string, color, mode, charset);
        return;
    }
    if (matcher->patternCount() == 0)
        return;
    // Each word is looked for as if on its own: from where its search starts,
    // an occurrence that begins inside the previous one found is passed over.
    // All words of a list share colour and mode, so the order in which their
    // runs are coloured does not matter.
    const int style = string.styleFor(color, mode);
    std::vector<qsizetype> cursor(size_t(matcher->patternCount()), firstWordCharacter(string, charset));
    matcher->forEachOccurrence(string.folded().utf16(), string.length(), [&](qsizetype p, int pattern) {
        qsizetype &from = cursor[size_t(pattern)];
        if (p < from)
            return;
        const qsizetype length = matcher->patternLength(pattern);
        from = p + length;
        if (standsAlone(string, charset, p, length))
            string.color(p, p + length, style);
    });
}

void SyntaxColorer::colorTagFrom(const QString &start, const QString &end, SyntaxWorkingCopy &string,
                                 const QColor &color, const QString &mode, const QString &ignoredMode)
{
    if (start.isNull() || end.isNull())
        return;
    const QString s = SyntaxWorkingCopy::fold(start), e = SyntaxWorkingCopy::fold(end);
    const bool ignoring = !ignoredMode.isNull();
    const int style = string.styleFor(color, mode);
    const qsizetype n = string.length();
    SyntaxScanner scanner(string);
    while (!scanner.isAtEnd()) {
        scanner.scanUpTo(s);
        const qsizetype runStart = scanner.location();
        if (runStart >= n)
            return;
        const QString startMode = string.modeAt(runStart);
        if (!scanner.scan(s))
            return;
        if (ignoring && !startMode.isNull() && startMode == ignoredMode)
            continue;
        while (!scanner.isAtEnd()) {
            scanner.scanUpTo(e);
            const qsizetype q = scanner.location();
            if (q >= n)
                continue;
            const QString endMode = string.modeAt(q);
            const bool passed = scanner.scan(e);
            if (ignoring && !endMode.isNull() && endMode == ignoredMode) {
                // A closing marker that cannot be passed over would be found
                // again and again.
                if (!passed)
                    return;
                continue;
            }
            break;
        }
        string.color(runStart, scanner.location(), style);
    }
}

} // namespace vellumo
