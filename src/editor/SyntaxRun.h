#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace vellumo {

// One coloured stretch of a recoloured range, [start, end) relative to the range:
// its colour and its mode, the Name of the component (or the fixed mode of an
// older definition) that coloured it. Characters outside every run keep the
// default colour and carry no mode.
struct SyntaxRun {
    qsizetype start = 0;
    qsizetype end = 0;
    QColor color;
    QString mode;

    bool operator==(const SyntaxRun &other) const = default;
};

using SyntaxRuns = std::vector<SyntaxRun>;

} // namespace vellumo
