/*
 * Holds one style number per character of a text, next to a case-folded copy of that text for
 * searching. Colourers first obtain a number for a colour and mode, then paint ranges with it; at
 * the end equal neighbours are gathered into runs. Folding and white-space tests are table lookups
 * by UTF-16 unit, and the two buffers pass from one working copy to the next on the same thread.
 */
#include "SyntaxWorkingCopy.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bitset>
#include <utility>

namespace vellumo {

namespace {

// Built once: folding and the white-space test are asked for every character of
// every recolouring.
struct CharacterTables {
    std::array<char16_t, 0x10000> folded;
    std::bitset<0x10000> whiteSpace;

    CharacterTables()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar ch(char16_t(c), 0);
            const bool surrogate = ch.isSurrogate();
            const char16_t f = surrogate ? char16_t(c) : QChar::toCaseFolded(char16_t(c));
            folded[c] = f;
            whiteSpace[c] = !surrogate && QChar::isSpace(c);
        }
    }
};

const CharacterTables &tables()
{
    static const CharacterTables instance;
    return instance;
}

// The buffers of the last working copy of this thread, kept for the next one.
struct SpareBuffers {
    QString folded;
    std::vector<std::uint8_t> styles;
};
thread_local SpareBuffers spare;

} // namespace

char16_t SyntaxWorkingCopy::fold(char16_t c) { return tables().folded[c]; }

QString SyntaxWorkingCopy::fold(QStringView text)
{
    const auto &folded = tables().folded;
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        out[i] = folded[in[i]];
    return result;
}

bool SyntaxWorkingCopy::isWhiteSpace(char16_t c) { return tables().whiteSpace[c]; }

// The buffers are taken out of the spare, so a second working copy alive on the same thread finds
// it empty and allocates its own.
SyntaxWorkingCopy::SyntaxWorkingCopy(QStringView text)
    : m_text(text)
    , m_folded(std::exchange(spare.folded, QString()))
    , m_styles(std::exchange(spare.styles, {}))
{
    // Resizing keeps the capacity, so a buffer as long as the text is reused.
    m_folded.resize(text.size());
    const auto &folded = tables().folded;
    char16_t *out = reinterpret_cast<char16_t *>(m_folded.data());
    const char16_t *in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        out[i] = folded[in[i]];
    m_styles.assign(size_t(text.size()), 0);

    // For "ab" followed by a space and a line feed this ends at 1; for empty or blank text it ends
    // at -1, so every position counts as the end.
    m_lastVisible = text.size() - 1;
    while (m_lastVisible >= 0 && isWhiteSpace(text.utf16()[m_lastVisible]))
        --m_lastVisible;
    // Style 0, with an invalid colour and a null mode, must come first: the style bytes start at
    // 0, and runs() leaves that number out.
    m_styleTable.push_back(Style{});
}

// The larger buffer survives, so a short text does not displace the capacity a long one needed.
SyntaxWorkingCopy::~SyntaxWorkingCopy()
{
    if (size_t(m_folded.capacity()) >= size_t(spare.folded.capacity()))
        spare.folded = std::move(m_folded);
    if (m_styles.capacity() >= spare.styles.capacity())
        spare.styles = std::move(m_styles);
}

qsizetype SyntaxWorkingCopy::find(QStringView foldedMarker, qsizetype from) const
{
    if (from >= length())
        return foldedMarker.isEmpty() ? from : length();
    const qsizetype at = QStringView(m_folded).indexOf(foldedMarker, from);
    return at < 0 ? length() : at;
}

int SyntaxWorkingCopy::styleFor(const QColor &color, const QString &mode)
{
    if (!color.isValid())
        return 0;
    std::vector<int> &candidates = m_stylesByMode[mode];
    for (int style : candidates)
        if (m_styleTable[size_t(style)].color == color)
            return style;
    // Numbers must fit into one byte, so 255 is the highest one handed out.
    if (int(m_styleTable.size()) == maximumStyles)
        return maximumStyles - 1;
    const int style = int(m_styleTable.size());
    m_styleTable.push_back(Style{color, mode});
    candidates.push_back(style);
    return style;
}

// In a text of 10 characters, [8, 20) paints [8, 10); an end before the start paints nothing.
void SyntaxWorkingCopy::color(qsizetype start, qsizetype end, int style)
{
    start = std::clamp<qsizetype>(start, 0, length());
    end = std::clamp<qsizetype>(end, start, length());
    std::fill(m_styles.begin() + start, m_styles.begin() + end, std::uint8_t(style));
}

// Style bytes 0 0 1 1 2 give the runs [2, 4) and [4, 5). Ranges painted separately with one style
// merge when they touch.
SyntaxRuns SyntaxWorkingCopy::runs() const
{
    SyntaxRuns result;
    result.reserve(size_t(length() / 32));
    const std::uint8_t *styles = m_styles.data();
    const qsizetype n = length();
    qsizetype i = 0;
    while (i < n) {
        const std::uint8_t style = styles[i];
        qsizetype j = i + 1;
        while (j < n && styles[j] == style)
            ++j;
        if (style != 0) {
            const Style &s = m_styleTable[style];
            result.push_back(SyntaxRun{i, j, s.color, s.mode});
        }
        i = j;
    }
    return result;
}

} // namespace vellumo
