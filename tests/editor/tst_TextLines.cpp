// The line rules of the editing commands on plain texts with line feeds,
// carriage returns and both: going to a line or a range, the indentation a new
// line repeats, indenting and unindenting, and the selection status texts.

#include "TextLines.h"

#include <QTest>

using namespace vellumo;
using Range = TextLines::Range;

// Test table columns hold their values as QVariant, so Range has to be known as a metatype. The
// macro must stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(vellumo::TextLines::Range)

class TestTextLines final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs each slot with the one of the same name plus _data: that one fills the table,
    // then the test runs once per row.
    void lineRange_data();
    void lineRange();
    void characterRange_data();
    void characterRange();
    void indentationBefore_data();
    void indentationBefore();
    void indent_data();
    void indent();
    void unindent_data();
    void unindent();
    void selectionStatus_data();
    void selectionStatus();
};

void TestTextLines::lineRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<Range>("range");
    QTest::addColumn<QString>("status");
    const QString lf = QStringLiteral("ab\ncd\nef"), crlf = QStringLiteral("ab\r\ncd\r\nef");
    QTest::newRow("LF line 2") << lf << qint64(2) << Range{3, 3} << "Characters 4 to 6";
    QTest::newRow("CRLF line 2 ends at its CR") << crlf << qint64(2) << Range{4, 3} << "Characters 5 to 7";
    QTest::newRow("CR only") << QStringLiteral("ab\rcd\ref") << qint64(2) << Range{3, 3} << "Characters 4 to 6";
    QTest::newRow("line 0 is line 1") << lf << qint64(0) << Range{0, 3} << "Characters 1 to 3";
    QTest::newRow("last line has no break") << lf << qint64(3) << Range{6, 2} << "Characters 7 to 8";
    QTest::newRow("past the last line") << crlf << qint64(40) << Range{8, 2} << "Characters 9 to 10";
    QTest::newRow("text ending in a break") << QStringLiteral("ab\n") << qint64(2) << Range{3, 0}
                                            << "Characters 4 to 3";
    QTest::newRow("no break at all") << QStringLiteral("abc") << qint64(1) << Range{0, 3} << "Characters 1 to 3";
    QTest::newRow("empty text") << QString() << qint64(1) << Range{0, 0} << "Characters 1 to 0";
}

void TestTextLines::lineRange()
{
    QFETCH(QString, text);
    QFETCH(qint64, line);
    QFETCH(Range, range);
    QFETCH(QString, status);
    const Range got = TextLines::lineRange(text, line);
    QCOMPARE(got, range);
    QVERIFY(got.location + got.length <= text.size());
    // The status counts characters from 1 and includes both ends, so Range{3, 3} becomes 3 + 1 = 4
    // to 3 + 3 = 6.
    QCOMPARE(TextLines::charactersText(got.location + 1, got.location + got.length), status);
}

// Positions count from 1 and the end is exclusive: 4 to 5 is the single character at index 3. An
// end past the text is cut to it, and an end before the start gives an empty range at the start.
void TestTextLines::characterRange_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<Range>("range");
    // On the eight characters "ab\ncd\nef".
    QTest::newRow("one character") << qint64(4) << qint64(5) << true << Range{3, 1};
    QTest::newRow("to the end") << qint64(1) << qint64(9) << true << Range{0, 8};
    QTest::newRow("end past the text") << qint64(7) << qint64(500) << true << Range{6, 2};
    QTest::newRow("end before start") << qint64(5) << qint64(2) << true << Range{4, 0};
    QTest::newRow("start 0") << qint64(0) << qint64(3) << false << Range{};
    // A start beyond the eight characters is refused, although 9 is fine as an end, where it means
    // just behind the last character.
    QTest::newRow("start past the text") << qint64(9) << qint64(12) << false << Range{};
    QTest::newRow("negative start") << qint64(-4) << qint64(3) << false << Range{};
}

void TestTextLines::characterRange()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(bool, selects);
    QFETCH(Range, range);
    const auto got = TextLines::characterRange(u"ab\ncd\nef", from, to);
    QCOMPARE(got.has_value(), selects);
    // Rows that select nothing have no value to read, and their range column is only a filler.
    if (got)
        QCOMPARE(*got, range);
}

// breakAt is the index of the break that ends the line. In the first row the break at 7 ends
// "\t\tfoo", which starts at 2, so both tabs are copied. Only blanks before the first other
// character count, and nothing behind the break does.
void TestTextLines::indentationBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("breakAt");
    QTest::addColumn<QString>("copied");
    QTest::newRow("two tabs") << QStringLiteral("x\n\t\tfoo\n") << 7 << QStringLiteral("\t\t");
    QTest::newRow("text first") << QStringLiteral("foo\n") << 3 << QString();
    QTest::newRow("three spaces only") << QStringLiteral("   \n") << 3 << QStringLiteral("   ");
    QTest::newRow("mixed, blanks inside the line") << QStringLiteral(" \t a  b\n") << 7 << QStringLiteral(" \t ");
    QTest::newRow("after a CR line") << QStringLiteral("a\r    b\r") << 7 << QStringLiteral("    ");
    QTest::newRow("break at position 0") << QStringLiteral("\n\tx") << 0 << QString();
    QTest::newRow("break inside the indentation") << QStringLiteral("\t\n\tx") << 1 << QStringLiteral("\t");
}

void TestTextLines::indentationBefore()
{
    QFETCH(QString, text);
    QFETCH(int, breakAt);
    QFETCH(QString, copied);
    QCOMPARE(TextLines::indentationBefore(text, breakAt), copied);
}

namespace {

// The changes are applied in list order, each to the text the ones before it have left. The
// positions in an edit must therefore hold when it is carried out in exactly that order.
QString applied(QString text, const QList<TextLines::Change> &changes)
{
    for (const TextLines::Change &c : changes)
        text.replace(c.position, c.removed, c.inserted);
    return text;
}

} // namespace

// The selection grows by the tabs put in: three lines turn a length of 6 into 9. The break at the
// end of that selection does not pull in the line "d" behind it.
void TestTextLines::indent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Range>("selection");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Range>("after");
    QTest::newRow("three lines with the final break")
        << QStringLiteral("a\nb\nc\nd") << Range{0, 6} << QStringLiteral("\ta\n\tb\n\tc\nd") << Range{0, 9};
    QTest::newRow("empty selection") << QStringLiteral("ab") << Range{1, 0} << QStringLiteral("a\tb") << Range{1, 1};
    // CR and LF each count as a break here, so a tab also lands between them: 4 characters plus 3
    // tabs make 7.
    QTest::newRow("CRLF pair gets two tabs")
        << QStringLiteral("a\r\nb") << Range{0, 4} << QStringLiteral("\ta\r\t\n\tb") << Range{0, 7};
    // A selection of nothing but a break gets a tab on both sides of it, unlike a break that ends
    // a longer selection.
    QTest::newRow("a lone break selected") << QStringLiteral("a\nb") << Range{1, 1} << QStringLiteral("a\t\n\tb")
                                           << Range{1, 3};
}

void TestTextLines::indent()
{
    QFETCH(QString, text);
    QFETCH(Range, selection);
    QFETCH(QString, result);
    QFETCH(Range, after);
    const TextLines::Edit edit = TextLines::indent(text, selection);
    QCOMPARE(applied(text, edit.changes), result);
    QCOMPARE(edit.selection, after);
}

void TestTextLines::unindent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Range>("selection");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Range>("after");
    const QString three = QStringLiteral("\tone\n    two\n      six\n");
    // One tab or up to four spaces go from each line: 1 + 4 + 4 = 9 of 23 characters, which leaves
    // 14 and two spaces before "six".
    QTest::newRow("tab, four and six spaces")
        << three << Range{0, qsizetype(three.size())} << true << QStringLiteral("one\ntwo\n  six\n") << Range{0, 14};
    QTest::newRow("final break leaves the next line")
        << QStringLiteral("\ta\n\tb") << Range{0, 3} << true << QStringLiteral("a\n\tb") << Range{0, 2};
    QTest::newRow("nothing to take") << QStringLiteral("a\nb") << Range{0, 3} << true << QStringLiteral("a\nb")
                                     << Range{0, 3};
    // An empty selection gives no edit at all, whereas a selection with nothing to remove, as in
    // the row above, gives an edit that changes nothing.
    QTest::newRow("empty selection") << QStringLiteral("\ta") << Range{0, 0} << false << QString() << Range{};
    QTest::newRow("one line break") << QStringLiteral("a\n\tb") << Range{1, 1} << true << QStringLiteral("a\n\tb")
                                    << Range{1, 1};
    // Only the two selected spaces go, although four could be taken from the line; the selection
    // is empty afterwards.
    QTest::newRow("spaces at the start, limited by the selection")
        << QStringLiteral("      x") << Range{0, 2} << true << QStringLiteral("    x") << Range{0, 0};
    QTest::newRow("CRLF lines") << QStringLiteral("\ta\r\n\tb") << Range{0, 6} << true << QStringLiteral("a\r\nb")
                                << Range{0, 4};
}

void TestTextLines::unindent()
{
    QFETCH(QString, text);
    QFETCH(Range, selection);
    QFETCH(bool, acts);
    QFETCH(QString, result);
    QFETCH(Range, after);
    const auto edit = TextLines::unindent(text, selection);
    QCOMPARE(edit.has_value(), acts);
    // Without an edit there is nothing to apply, and the result and after columns of that row are
    // fillers.
    if (!edit)
        return;
    QCOMPARE(applied(text, edit->changes), result);
    QCOMPARE(edit->selection, after);
}

void TestTextLines::selectionStatus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Range>("selection");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("image");
    const QString lf = QStringLiteral("ab\ncd\nefghij");
    QTest::newRow("before the break ending line 2") << lf << Range{5, 0} << "char 3, line 2 (char 6 in document)"
                                                    << "InsertionMark";
    QTest::newRow("after that break") << lf << Range{6, 0} << "char 1, line 3 (char 7 in document)"
                                      << "InsertionMark";
    QTest::newRow("after a CRLF pair") << QStringLiteral("ab\r\ncd") << Range{4, 0}
                                       << "char 1, line 2 (char 5 in document)" << "InsertionMark";
    QTest::newRow("five characters from line 3") << lf << Range{6, 5}
                                                 << "char 1 to 5, line 3 (char 7 to 11 in document)"
                                                 << "SelectionRange";
    QTest::newRow("start of the text") << lf << Range{0, 0} << "char 1, line 1 (char 1 in document)"
                                       << "InsertionMark";
}

void TestTextLines::selectionStatus()
{
    QFETCH(QString, text);
    QFETCH(Range, selection);
    QFETCH(QString, status);
    QFETCH(QString, image);
    const TextLines::Status got = TextLines::selectionStatus(text, selection);
    QCOMPARE(got.text, status);
    QCOMPARE(got.image, image);
}

// The line rules work on plain strings, so no application object is created.
QTEST_APPLESS_MAIN(TestTextLines)
#include "tst_TextLines.moc"
