#pragma once

#include <QFont>
#include <QString>

class QPrinter;

namespace vellumo {

// Lays a detail view's plain text out as the program prints it: 11-point Lucida
// Grande (or the nearest font the system has), black, lines at the font's own
// spacing, a column as wide as the paper less 100 points, pages cut automatically inside
// margins of 30 points top and bottom and 20 left and right.
class DetailTextPrinter final {
public:
    // The font the text is printed in.
    static QFont font();
    // Gives the printer the program's margins.
    static void prepare(QPrinter &printer);
    // Prints text on the prepared printer; returns the number of pages printed
    // (0 when the printer could not be started).
    static int print(const QString &text, QPrinter &printer);
};

} // namespace vellumo
