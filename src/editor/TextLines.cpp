/*
 * Works out line and character ranges, indentation changes and the status text for a selection, on
 * plain text. Positions inside are zero-based, while the line and character numbers people enter
 * or read start at 1. Indenting and unindenting change nothing themselves: they return a list of
 * changes and the selection that fits the text afterwards. Those changes run from the back of the
 * text to the front and are meant to be applied in that order, so that none shifts the position of
 * a later one.
 */
#include "TextLines.h"

#include "Localized.h"

#include <algorithm>

namespace vellumo {

namespace {

bool isBlank(QChar c) { return c == u'\t' || c == u' '; }

} // namespace

// Numbers replace "%u" by order alone, so a format has to name them in the order they are passed.
// Once they run out, a further "%u" is copied as it stands, as is a lone percent sign.
QString TextLines::fill(const QString &format, std::initializer_list<qint64> numbers)
{
    QString result;
    result.reserve(format.size() + 16);
    auto next = numbers.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'u' && next != numbers.end()) {
            result += QString::number(*next++);
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

QString TextLines::charactersText(qint64 first, qint64 last)
{
    return fill(localized("Characters %u to %u"), {first, last});
}

TextLines::Range TextLines::lineRange(QStringView text, qint64 n)
{
    qint64 line = 1;
    qsizetype start = 0;
    qsizetype lastBreak = -1;
    QChar lastBreakChar;
    for (qsizetype x = 0; x < text.size(); ++x) {
        const QChar c = text[x];
        if (c == u'\n' && lastBreakChar == u'\r' && lastBreak == x - 1) {
            // The second half of a carriage return and line feed.
            start = x + 1;
            lastBreak = -1;
            lastBreakChar = QChar();
            continue;
        }
        if (!isLineBreak(c))
            continue;
        const qsizetype length = x - start + 1;
        // The range includes the break that ends the line. An n below 1 gives the first line, as
        // counting starts at 1.
        if (line >= n)
            return {start, length};
        ++line;
        start = x + 1;
        lastBreak = x;
        lastBreakChar = c;
    }
    // Past the last break: the rest of the text, which stays inside it.
    return {start, text.size() - start};
}

std::optional<TextLines::Range> TextLines::characterRange(QStringView text, qint64 a, qint64 b)
{
    // An empty text has no valid first character and so never yields a range. A b below a gives an
    // empty range at a.
    if (a <= 0 || a > text.size())
        return std::nullopt;
    const qsizetype location = qsizetype(a - 1);
    const qsizetype end = std::clamp<qint64>(b - 1, location, text.size());
    return Range{location, end - location};
}

// Walks back from location to the start of the line. Any other character clears `blank`, so only
// blanks that reach the line start survive. With two spaces, "ab", a space and "c", the space
// before "c" is noted first and then forgotten, and the two leading spaces are returned.
QString TextLines::indentationBefore(QStringView text, qsizetype location)
{
    if (text.isEmpty())
        return {};
    const qsizetype p0 = std::clamp<qsizetype>(location - 1, 0, text.size() - 1);
    bool blank = false;
    qsizetype end = 0, lineStart = 0;
    for (qsizetype p = p0; p >= 0; --p) {
        const QChar c = text[p];
        if (isBlank(c)) {
            if (!blank) {
                blank = true;
                end = p;
            }
        } else if (isLineBreak(c)) {
            lineStart = p + 1;
            break;
        } else {
            blank = false;
        }
    }
    if (!blank)
        return {};
    return text.mid(lineStart, end - lineStart + 1).toString();
}

TextLines::Edit TextLines::indent(QStringView text, Range selection)
{
    const qsizetype L = std::clamp<qsizetype>(selection.location, 0, text.size());
    qsizetype N = std::clamp<qsizetype>(selection.length, 0, text.size() - L);
    // A break that closes the selection is left out, or the line after the selection would be
    // indented as well.
    const qsizetype E = N > 1 && isLineBreak(text[L + N - 1]) ? N - 1 : N;
    Edit edit;
    const QString tab(u'\t');
    for (qsizetype x = L + E - 1; x >= L; --x)
        if (isLineBreak(text[x])) {
            edit.changes.append(Change{x + 1, 0, tab});
            ++N;
        }
    // The first tab goes where the selection begins, even within a line. For "a\nb\n" selected
    // whole, tabs go in at 2 and then at 0, and the selection grows from 4 to 6.
    edit.changes.append(Change{L, 0, tab});
    edit.selection = {L, N + 1};
    return edit;
}

std::optional<TextLines::Edit> TextLines::unindent(QStringView text, Range selection)
{
    const qsizetype L = std::clamp<qsizetype>(selection.location, 0, text.size());
    qsizetype N = std::clamp<qsizetype>(selection.length, 0, text.size() - L);
    // Stays fixed while N shrinks, because the positions below refer to the text before any
    // removal.
    const qsizetype last = L + N - 1;
    const qsizetype E = N > 1 && isLineBreak(text[last]) ? N - 1 : N;
    // An empty selection gives no edit at all; a selection with nothing to remove gives an edit
    // without changes.
    if (E == 0)
        return std::nullopt;
    Edit edit;
    // Spaces at `at`, at most four and at most `limit`.
    const auto spacesAt = [&](qsizetype at, qsizetype limit) {
        qsizetype count = 0;
        while (count < std::min<qsizetype>(4, limit) && at + count < text.size() && text[at + count] == u' ')
            ++count;
        return count;
    };
    const auto removeAt = [&](qsizetype at, qsizetype limit) {
        const qsizetype count = at < text.size() && text[at] == u'\t' ? 1 : spacesAt(at, limit);
        if (count > 0) {
            edit.changes.append(Change{at, count, {}});
            N -= count;
        }
    };
    // Considers line starts inside the selection and lets them give up selected characters only.
    // For "\ta\n    b" selected whole, four spaces go at 3 and then the tab at 0, so the selection
    // shrinks from 8 to 3.
    for (qsizetype x = L + N - 1; x >= L; --x)
        if (isLineBreak(text[x]) && x + 1 <= last)
            removeAt(x + 1, last - x);
    // The selection's own length bounds what its first line gives up.
    removeAt(L, last - L + 1);
    edit.selection = {L, std::max<qsizetype>(N, 0)};
    return edit;
}

TextLines::Status TextLines::selectionStatus(QStringView text, Range selection)
{
    const qsizetype L = std::clamp<qsizetype>(selection.location, 0, text.size());
    const qsizetype N = std::max<qsizetype>(selection.length, 0);
    qint64 line = 1;
    qsizetype lineStart = 0;
    for (qsizetype x = 0; x < L; ++x) {
        const QChar c = text[x];
        // The line feed of a pair moves the line start on without counting another line.
        if (c == u'\n' && x > 0 && text[x - 1] == u'\r') {
            lineStart = x + 1;
            continue;
        }
        if (isLineBreak(c)) {
            ++line;
            lineStart = x + 1;
        }
    }
    return statusFor(line, lineStart, {L, N});
}

TextLines::Status TextLines::statusFor(qint64 line, qsizetype lineStart, Range selection)
{
    const qsizetype L = selection.location, N = selection.length;
    // With lineStart 10, L 12 and N 3 the text reads char 3 to 5, and 13 to 15 in the document.
    // The last column counts from the same lineStart even if the selection spans several lines.
    const qint64 column = L - lineStart + 1;
    if (N == 0)
        return {fill(localized("char %u, line %u (char %u in document)"), {column, line, L + 1}),
                QStringLiteral("InsertionMark")};
    return {fill(localized("char %u to %u, line %u (char %u to %u in document)"),
                 {column, L + N - lineStart, line, L + 1, L + N}),
            QStringLiteral("SelectionRange")};
}

} // namespace vellumo
