#pragma once

#include "SyntaxRun.h"

#include <QString>
#include <QStringView>

// Writes a coloured text as <Mode>text</Mode>, the way the tables and the
// reference files show what the engine made of a text.
inline QString markUp(QStringView text, const vellumo::SyntaxRuns &runs)
{
    QString out;
    qsizetype at = 0;
    for (const vellumo::SyntaxRun &run : runs) {
        out += text.sliced(at, run.start - at);
        out += u'<' + run.mode + u'>';
        out += text.sliced(run.start, run.end - run.start);
        out += QStringLiteral("</") + run.mode + u'>';
        at = run.end;
    }
    out += text.sliced(at);
    return out;
}
