#include "SyntaxRunWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vellumo {

namespace {

// A stretch of one character format as the document keeps it: a fragment of a
// block's text, or a block's closing separator (whose format the next block
// reports as its own character format).
struct Piece {
    qsizetype start;
    qsizetype length;
    QTextCharFormat format;
};

template <class F>
void forEachPiece(const QTextBlock &block, F &&f)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            f(Piece{fragment.position(), fragment.length(), fragment.charFormat()});
    }
    const QTextBlock next = block.next();
    if (next.isValid())
        f(Piece{block.position() + block.length() - 1, 1, next.charFormat()});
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

bool sameMode(const QString &a, const QString &b) { return a.isNull() == b.isNull() && a == b; }

struct Segment {
    qsizetype start;
    qsizetype end;
    int format;
};

} // namespace

QString SyntaxRunWriter::documentText(const QTextDocument *document)
{
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void SyntaxRunWriter::apply(QTextDocument *document, qsizetype location, qsizetype length, const SyntaxRuns &runs,
                            const QTextCharFormat &defaults)
{
    const qsizetype textLength = document->characterCount() - 1;
    location = std::clamp<qsizetype>(location, 0, textLength);
    length = std::clamp<qsizetype>(length, 0, textLength - location);
    if (length == 0)
        return;
    const qsizetype end = location + length;

    // The wanted format of every character, as consecutive segments.
    std::vector<QTextCharFormat> formats{defaults};
    std::vector<std::pair<QColor, QString>> styles{{}};
    std::vector<Segment> wanted;
    wanted.reserve(runs.size() * 2 + 1);
    qsizetype at = location;
    for (const SyntaxRun &run : runs) {
        const qsizetype s = std::clamp(location + run.start, at, end);
        const qsizetype e = std::clamp(location + run.end, s, end);
        if (s == e || !run.color.isValid())
            continue;
        int format = 1;
        while (format < int(styles.size()) && !(styles[size_t(format)].first == run.color
                                                && sameMode(styles[size_t(format)].second, run.mode)))
            ++format;
        if (format == int(styles.size())) {
            styles.emplace_back(run.color, run.mode);
            QTextCharFormat f = defaults;
            f.setForeground(run.color);
            f.setProperty(WqTextDocumentSyntaxColoringMode, run.mode);
            formats.push_back(f);
        }
        if (at < s)
            wanted.push_back(Segment{at, s, 0});
        wanted.push_back(Segment{s, e, format});
        at = e;
    }
    if (at < end)
        wanted.push_back(Segment{at, end, 0});

    // Compare with what the document has and keep only the differences.
    std::vector<Segment> changes;
    size_t w = 0;
    auto visit = [&](const Piece &piece) {
        qsizetype s = std::max(piece.start, location);
        const qsizetype e = std::min(piece.start + piece.length, end);
        while (s < e) {
            while (w < wanted.size() && wanted[w].end <= s)
                ++w;
            if (w == wanted.size())
                return;
            const Segment &segment = wanted[w];
            const qsizetype pieceEnd = std::min(e, segment.end);
            if (piece.format != formats[size_t(segment.format)]) {
                if (!changes.empty() && changes.back().end == s && changes.back().format == segment.format)
                    changes.back().end = pieceEnd;
                else
                    changes.push_back(Segment{s, pieceEnd, segment.format});
            }
            s = pieceEnd;
        }
    };
    for (QTextBlock block = document->findBlock(int(location)); block.isValid() && block.position() < end;
         block = block.next())
        forEachPiece(block, visit);
    if (changes.empty())
        return;

    const bool hadUndoSteps = document->availableUndoSteps() > 0;
    QTextCursor cursor(document);
    if (hadUndoSteps)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    for (const Segment &change : changes) {
        cursor.setPosition(int(change.start));
        cursor.setPosition(int(change.end), QTextCursor::KeepAnchor);
        cursor.setCharFormat(formats[size_t(change.format)]);
    }
    cursor.endEditBlock();
    // Colours alone are nothing the user could want to undo.
    if (!hadUndoSteps && document->isUndoRedoEnabled())
        document->clearUndoRedoStacks(QTextDocument::UndoStack);
}

QString SyntaxRunWriter::modeAt(const QTextDocument *document, qsizetype pos)
{
    if (pos < 0 || pos >= document->characterCount() - 1)
        return {};
    QString mode;
    forEachPiece(document->findBlock(int(pos)), [&](const Piece &piece) {
        if (pos >= piece.start && pos < piece.start + piece.length)
            mode = modeOf(piece.format);
    });
    return mode;
}

SyntaxRunWriter::ModeRun SyntaxRunWriter::modeRunAt(const QTextDocument *document, qsizetype pos)
{
    ModeRun run{modeAt(document, pos), pos, pos};
    if (run.mode.isNull())
        return run;
    run.end = pos + 1;

    // Backwards, block by block, while the pieces carry the same mode.
    bool going = true;
    for (QTextBlock block = document->findBlock(int(pos)); going && block.isValid(); block = block.previous()) {
        const std::vector<Piece> pieces = piecesOf(block);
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
        forEachPiece(block, [&](const Piece &piece) {
            if (!going || piece.start + piece.length <= run.end)
                return;
            if (piece.start > run.end || !sameMode(modeOf(piece.format), run.mode)) {
                going = false;
                return;
            }
            run.end = piece.start + piece.length;
        });
    }
    return run;
}

} // namespace vellumo
