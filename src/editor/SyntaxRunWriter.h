#pragma once

#include "SyntaxRun.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextFormat>

class QTextDocument;

namespace vellumo {

// Writes the runs of a recolouring into a text document and reads the modes back.
// Each coloured character carries its colour and its mode (a text property of
// its character format); every character of the range carries the default font.
class SyntaxRunWriter final {
public:
    // The character-format property that holds a run's mode.
    static constexpr int WqTextDocumentSyntaxColoringMode = QTextFormat::UserProperty + 0x5743;

    // The document's characters as the engine sees them: paragraph ends are
    // line feeds, so positions agree with the document's.
    static QString documentText(const QTextDocument *document);

    // Gives [location, location + length) the default format, and the runs
    // (relative to location) their colour and mode besides. Only characters whose
    // format changes are touched, so recolouring an unchanged text adds nothing
    // to the document's undo history; changes are joined to the last undo step
    // (undoing an edit also restores the colours the text had before it).
    static void apply(QTextDocument *document, qsizetype location, qsizetype length, const SyntaxRuns &runs,
                      const QTextCharFormat &defaults);

    // The stretch of characters around pos that carry the same mode as the
    // character at pos; a null mode when it has none.
    struct ModeRun {
        QString mode;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    static ModeRun modeRunAt(const QTextDocument *document, qsizetype pos);

    // The mode of the character at pos, or a null text.
    static QString modeAt(const QTextDocument *document, qsizetype pos);
};

} // namespace vellumo
