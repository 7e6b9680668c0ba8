#pragma once

#include <QString>

class QPrinter;

namespace vellumo {

// Lays a detail view's plain text out as the program prints it: 11-point Lucida
// Grande (or the nearest font the system has), black, 1.2 points between lines,
// a column as wide as the paper less 100 points, pages cut automatically inside
// margins of 30 points top and bottom and 20 left and right.
class DetailTextPrinter final {
public:
    // Gives the printer the program's margins.
    static void prepare(QPrinter &printer);
    // Prints text on the prepared printer; returns the number of pages printed
    // (0 when the printer could not be started).
    static int print(const QString &text, QPrinter &printer);
};

} // namespace vellumo
