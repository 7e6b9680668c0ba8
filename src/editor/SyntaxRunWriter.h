#pragma once

#include "SyntaxRun.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextFormat>

class QTextDocument;

namespace vellumo {

// Puts the runs of a recolouring on a text document and reads the modes back.
//
// The colours are the formats of the blocks' layouts (as QSyntaxHighlighter
// keeps them), not the characters' own formats: changing character formats is an
// edit that lands in the document's undo history, one step per recolouring,
// so undo would first take away colours and only then the typing. Each coloured
// character is covered by a format holding its colour and its mode (a text
// property); every character of a recoloured range gets the default font.
// A block's formats may also cover its closing line break, so that a comment
// over several lines is one run across them.
class SyntaxRunWriter final {
public:
    // The format property that holds a run's mode.
    static constexpr int WqTextDocumentSyntaxColoringMode = QTextFormat::UserProperty + 0x5743;

    // The document's characters as the engine sees them: paragraph ends are
    // line feeds, so positions agree with the document's.
    static QString documentText(const QTextDocument *document);
    // The same for [location, location + length) alone.
    static QString documentText(const QTextDocument *document, qsizetype location, qsizetype length);

    // Gives [location, location + length) the default format, and the runs
    // (relative to location) their colour and mode besides; what lies outside the
    // range keeps its formats. Blocks whose formats stay the same are left alone.
    // True when anything changed.
    static bool apply(QTextDocument *document, qsizetype location, qsizetype length, const SyntaxRuns &runs,
                      const QTextCharFormat &defaults);

    // Keeps the formats of an edited line on the characters they were on: what is
    // typed takes the format of the character before it. Call it with what the
    // document reports (contentsChange) before the next recolouring comes.
    static void followEdit(QTextDocument *document, int position, int removed, int added);

    // The format given to the character at pos, or an empty format.
    static QTextCharFormat formatAt(const QTextDocument *document, qsizetype pos);
    // The mode of the character at pos, or a null text.
    static QString modeAt(const QTextDocument *document, qsizetype pos);

    // The stretch of characters around pos that carry the same mode as the
    // character at pos; a null mode when it has none.
    struct ModeRun {
        QString mode;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    static ModeRun modeRunAt(const QTextDocument *document, qsizetype pos);
};

} // namespace vellumo
