/*
 * Turns a recolouring's runs into format ranges on the layouts of the text blocks, and reads
 * formats and modes back from there. Writing first spreads the runs into gapless segments over the
 * requested range, then walks the blocks and the segments side by side, and finally marks the
 * changed stretch dirty. Between two recolourings the edited line's ranges are shifted so that
 * they stay with their characters. Reading goes through small pieces in document positions, which
 * lets a mode be followed from one block into the next.
 */
#include "SyntaxRunWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace vellumo {

namespace {

using FormatRange = QTextLayout::FormatRange;

// A stretch of one format, in document positions.
struct Piece {
    qsizetype start;
    qsizetype length;
    QTextCharFormat format;
};

// Layout ranges count from the start of their block; f gets them moved to document positions, cut
// to the block and in the layout's order. The block's length includes its closing break, so a
// piece may cover that break too.
template <class F>
void forEachPiece(const QTextBlock &block, F &&f)
{
    const QTextLayout *layout = block.layout();
    if (!layout)
        return;
    const qsizetype position = block.position(), length = block.length();
    for (const FormatRange &range : layout->formats()) {
        // After an edit that followEdit did not see, a range may reach past its block.
        const qsizetype start = std::clamp<qsizetype>(range.start, 0, length);
        // With a block of length 5, a range starting at 3 with length 4 is cut to [3, 5); one
        // starting at 7 becomes empty and is dropped.
        const qsizetype end = std::clamp<qsizetype>(range.start + range.length, start, length);
        if (start < end)
            f(Piece{position + start, end - start, range.format});
    }
}

std::vector<Piece> piecesOf(const QTextBlock &block)
{
    std::vector<Piece> pieces;
    forEachPiece(block, [&](const Piece &p) { pieces.push_back(p); });
    return pieces;
}

QString modeOf(const QTextCharFormat &format)
{
    const QVariant mode = format.property(SyntaxRunWriter::WqTextDocumentSyntaxColoringMode);
    return mode.typeId() == QMetaType::QString ? mode.toString() : QString();
}

// QString's == takes a null and an empty text for equal, but here null means that no mode was set,
// so the two are told apart first.
bool sameMode(const QString &a, const QString &b) { return a.isNull() == b.isNull() && a == b; }

// Positions are document positions, end excluded; format is an index into the formats list of
// apply, where 0 stands for the defaults.
struct Segment {
    qsizetype start;
    qsizetype end;
    int format;
};

FormatRange formatRange(qsizetype start, qsizetype end, const QTextCharFormat &format)
{
    FormatRange range;
    range.start = int(start);
    range.length = int(end - start);
    range.format = format;
    return range;
}

} // namespace

QString SyntaxRunWriter::documentText(const QTextDocument *document)
{
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString SyntaxRunWriter::documentText(const QTextDocument *document, qsizetype location, qsizetype length)
{
    // Qt counts the closing break of the last block as a character, so one is taken off: an empty
    // document has a count of 1 and a text length of 0.
    const qsizetype textLength = document->characterCount() - 1;
    location = std::clamp<qsizetype>(location, 0, textLength);
    length = std::clamp<qsizetype>(length, 0, textLength - location);
    if (location == 0 && length == textLength)
        return documentText(document);
    // A cursor can only be made from a non-const document; this one merely selects, so the text
    // stays untouched.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(int(location));
    cursor.setPosition(int(location + length), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

bool SyntaxRunWriter::apply(QTextDocument *document, qsizetype location, qsizetype length, const SyntaxRuns &runs,
                            const QTextCharFormat &defaults)
{
    const qsizetype textLength = document->characterCount() - 1;
    location = std::clamp<qsizetype>(location, 0, textLength);
    length = std::clamp<qsizetype>(length, 0, textLength - location);
    if (length == 0)
        return false;
    const qsizetype end = location + length;

    // The wanted format of every character, as consecutive segments. Formats are
    // kept from one recolouring to the next, so that comparing a block's formats
    // with the wanted ones mostly compares shared format data.
    static QTextCharFormat lastDefaults;
    // Shared by every document. Each stored format is built on lastDefaults, so other defaults
    // must empty the list, or runs would keep the previous font.
    static std::vector<std::pair<std::pair<QColor, QString>, QTextCharFormat>> styled;
    if (defaults != lastDefaults) {
        lastDefaults = defaults;
        styled.clear();
    }
    // Index 0 is the default format in both lists; its entry in styles is a filler that keeps the
    // indices of the two lists equal, which is why the search below starts at 1.
    std::vector<QTextCharFormat> formats{lastDefaults};
    std::vector<std::pair<QColor, QString>> styles{{}};
    std::vector<Segment> wanted;
    wanted.reserve(runs.size() * 2 + 1);
    qsizetype at = location;
    for (const SyntaxRun &run : runs) {
        // Runs are expected in text order: what overlaps an earlier run is cut off at `at`, and
        // what passes the range is cut at end. With location 10, length 10 and one run [2, 5), the
        // segments are [10, 12) default, [12, 15) styled and [15, 20) default.
        const qsizetype s = std::clamp(location + run.start, at, end);
        const qsizetype e = std::clamp(location + run.end, s, end);
        // A skipped run does not move `at`, so its characters fall into the next default segment.
        if (s == e || !run.color.isValid())
            continue;
        int format = 1;
        while (format < int(styles.size())
               && !(styles[size_t(format)].first == run.color && sameMode(styles[size_t(format)].second, run.mode)))
            ++format;
        if (format == int(styles.size())) {
            styles.emplace_back(run.color, run.mode);
            auto known = std::find_if(styled.begin(), styled.end(), [&](const auto &entry) {
                return entry.first.first == run.color && sameMode(entry.first.second, run.mode);
            });
            if (known == styled.end()) {
                QTextCharFormat f = lastDefaults;
                f.setForeground(run.color);
                f.setProperty(WqTextDocumentSyntaxColoringMode, run.mode);
                styled.emplace_back(std::pair{run.color, run.mode}, f);
                // Appending may move the entries, so the iterator is taken anew.
                known = styled.end() - 1;
            }
            formats.push_back(known->second);
        }
        if (at < s)
            wanted.push_back(Segment{at, s, 0});
        wanted.push_back(Segment{s, e, format});
        at = e;
    }
    if (at < end)
        wanted.push_back(Segment{at, end, 0});

    qsizetype dirtyStart = -1, dirtyEnd = -1;
    size_t w = 0;
    QList<FormatRange> ranges;
    QTextBlock block = document->findBlock(int(location));
    // Positions are counted along, as asking a block for its position costs a
    // walk through the document's tree.
    qsizetype position = block.isValid() ? block.position() : end;
    for (qsizetype length = 0; block.isValid() && position < end; block = block.next(), position += length) {
        length = block.length();
        QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        // From here on s and e bound the recoloured part within this block. Old ranges are kept to
        // the left of s and to the right of e, with the wanted segments in between. An old range
        // [0, 10) with s = 3 and e = 6 leaves [0, 3) and [6, 10).
        const qsizetype s = std::max(position, location) - position;
        const qsizetype e = std::min(position + length, end) - position;
        const QList<FormatRange> old = layout->formats();
        ranges.clear();
        for (const FormatRange &r : old)
            if (r.start < s)
                ranges << formatRange(r.start, std::min<qsizetype>(r.start + r.length, s), r.format);
        while (w < wanted.size() && wanted[w].start < position + e) {
            const Segment &segment = wanted[w];
            const qsizetype from = std::max(segment.start - position, s);
            const qsizetype to = std::min(segment.end - position, e);
            if (from < to)
                ranges << formatRange(from, to, formats[size_t(segment.format)]);
            // A segment that runs on into the next block must stay current, so w is not advanced;
            // the next block then takes up its remainder.
            if (segment.end > position + e)
                break;
            ++w;
        }
        for (const FormatRange &r : old)
            if (r.start + r.length > e)
                ranges << formatRange(std::max<qsizetype>(r.start, e), r.start + r.length, r.format);
        // Leaving equal formats alone keeps the block out of the dirty stretch, which saves a new
        // layout when a recolouring changes nothing.
        if (ranges == old)
            continue;
        layout->setFormats(ranges);
        if (dirtyStart < 0)
            dirtyStart = position;
        // One stretch reaches from the first changed block to the end of the last one, including
        // unchanged blocks between them.
        dirtyEnd = position + length;
    }
    if (dirtyStart < 0)
        return false;
    // Lays the changed lines out again and repaints them; this is no edit, so
    // nothing is reported as a change of the text.
    document->markContentsDirty(int(dirtyStart), int(dirtyEnd - dirtyStart));
    return true;
}

void SyntaxRunWriter::followEdit(QTextDocument *document, int position, int removed, int added)
{
    // A replacement by as many characters keeps the formats where they are.
    if (removed == added)
        return;
    const QTextBlock block = document->findBlock(position);
    // Only an edit within one line: the lines an edit makes have no formats yet.
    if (!block.isValid() || !block.contains(position + added) || !block.layout())
        return;
    const int at = position - block.position();
    // Maps a range boundary from before the edit to after it. Typing one character at 3 turns [0,
    // 3) into [0, 4) and [3, 6) into [4, 7), so the new character joins the range before it. At
    // the start of a line nothing comes before, so a range starting at 0 stays there and takes it
    // in. Boundaries inside removed text move to the end of what was added.
    const auto map = [&](int x, bool isStart) {
        if (x < at || (x == at && isStart && at == 0))
            return x;
        if (x >= at + removed)
            return x - removed + added;
        return at + added;
    };
    QList<FormatRange> ranges;
    for (const FormatRange &r : block.layout()->formats()) {
        const int start = map(r.start, true), end = map(r.start + r.length, false);
        // A range whose characters were all removed has both ends mapped to one place and
        // disappears here.
        if (start < end)
            ranges << formatRange(start, end, r.format);
    }
    block.layout()->setFormats(ranges);
}

QTextCharFormat SyntaxRunWriter::formatAt(const QTextDocument *document, qsizetype pos)
{
    if (pos < 0 || pos >= document->characterCount() - 1)
        return {};
    QTextCharFormat format;
    forEachPiece(document->findBlock(int(pos)), [&](const Piece &piece) {
        if (pos >= piece.start && pos < piece.start + piece.length)
            format = piece.format;
    });
    return format;
}

QString SyntaxRunWriter::modeAt(const QTextDocument *document, qsizetype pos)
{
    return modeOf(formatAt(document, pos));
}

// Starts from the single character at pos and widens the run in both directions. Pieces of
// different colour still belong together when their modes agree, since colours are not compared.
SyntaxRunWriter::ModeRun SyntaxRunWriter::modeRunAt(const QTextDocument *document, qsizetype pos)
{
    ModeRun run{modeAt(document, pos), pos, pos};
    if (run.mode.isNull())
        return run;
    run.end = pos + 1;

    // Backwards, block by block, while the pieces carry the same mode and touch.
    bool going = true;
    for (QTextBlock block = document->findBlock(int(pos)); going && block.isValid(); block = block.previous()) {
        const std::vector<Piece> pieces = piecesOf(block);
        // The last piece must reach run.start, so for an earlier block it has to cover the closing
        // break. If the run starts at 4, a piece [0, 4) in the block before continues it, while
        // [0, 3) leaves the break uncovered and ends the search.
        if (pieces.empty() || pieces.back().start + pieces.back().length < run.start)
            break;
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            if (it->start >= run.start)
                continue;
            if (it->start + it->length < run.start || !sameMode(modeOf(it->format), run.mode)) {
                going = false;
                break;
            }
            run.start = it->start;
        }
    }
    // Forwards likewise.
    going = true;
    for (QTextBlock block = document->findBlock(int(pos)); going && block.isValid(); block = block.next()) {
        bool touched = false;
        forEachPiece(block, [&](const Piece &piece) {
            // Pieces that end within the run so far have nothing to add, among them those before
            // pos in the first block.
            if (!going || piece.start + piece.length <= run.end)
                return;
            if (piece.start > run.end || !sameMode(modeOf(piece.format), run.mode)) {
                going = false;
                return;
            }
            touched = true;
            run.end = piece.start + piece.length;
        });
        // When pos is the closing break of its block, no piece there extends the run, yet the run
        // already reaches the block's end, so the walk must go on to the next block.
        if (!touched && block.position() + block.length() > run.end)
            break;
    }
    return run;
}

} // namespace vellumo
