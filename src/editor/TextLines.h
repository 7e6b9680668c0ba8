#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vellumo {

// The line rules of the editing commands, on plain text: a line feed or a
// carriage return ends a line, and positions count from 0. They know nothing
// of views, so each rule is checked on texts with either kind of break.
class TextLines final {
public:
    struct Range {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };
    // One change of the text, at a position of the text as it is before any of
    // the changes of its list: the changes of a list come last position first,
    // so they can be made one after another.
    struct Change {
        qsizetype position = 0;
        qsizetype removed = 0;
        QString inserted;
        bool operator==(const Change &) const = default;
    };
    struct Edit {
        QList<Change> changes;
        Range selection;
    };

    static bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

    // Line n counted from 1 (0 counts as 1) with its line break (for a carriage
    // return and line feed, the carriage return). Past the last line break: the
    // last line, without a break after it.
    static Range lineRange(QStringView text, qint64 n);
    // What goToRangeFrom:toChar: selects for a and b counted from 1, kept
    // inside the text; none when a is 0 or past the end.
    static std::optional<Range> characterRange(QStringView text, qint64 a, qint64 b);

    // The leading tabs and spaces of the line on which a line break was put at
    // location (all of it for a line of blanks); empty when it begins otherwise.
    static QString indentationBefore(QStringView text, qsizetype location);

    // A tab at the start of every line of the selection; a break that ends the
    // selection does not take the next line in.
    static Edit indent(QStringView text, Range selection);
    // One tab, or up to four spaces, off the start of every line of the
    // selection; none when there is nothing to unindent.
    static std::optional<Edit> unindent(QStringView text, Range selection);

    // The status line's text for a selection, and whether it is an insertion
    // point ("InsertionMark") or a range ("SelectionRange").
    struct Status {
        QString text;
        QString image;
    };
    static Status selectionStatus(QStringView text, Range selection);
    // The same for a selection on line `line` (from 1) that starts at lineStart.
    static Status statusFor(qint64 line, qsizetype lineStart, Range selection);
    // "Characters %u to %u" filled in.
    static QString charactersText(qint64 first, qint64 last);

    // Each "%u" of a format in turn replaced by the next number.
    static QString fill(const QString &format, std::initializer_list<qint64> numbers);
};

} // namespace vellumo
