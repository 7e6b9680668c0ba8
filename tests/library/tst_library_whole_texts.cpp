/*
 * Checks that export, drag and print hand on the stored text of the selected clipping or snippet,
 * even where the text view shows something else, and how that text reads on paper and in the
 * clippings table. init() gives each test a new fixture, whose delegate is filled with entries
 * before commands are sent to it. Printing is judged by page counts: the PDF of the print command
 * against one that DetailTextPrinter writes directly.
 */
#include "LibraryFixture.h"

#include "DNDArrayControllerClippings.h"
#include "DNDArrayControllerItems.h"
#include "DetailTextPrinter.h"
#include "TestFiles.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableView>
#include <QtTest>

#include <cmath>

using namespace vellumo;

namespace {

// Adds numbered lines until there is enough text, then cuts it to exactly length UTF-16 units, so
// the last line may stop in mid-word.
QString longText(qsizetype length)
{
    QString text;
    for (int line = 0; text.size() < length; ++line)
        text += QStringLiteral("Zeile %1: Grüße aus einem langen Text, der weitergeht.\n").arg(line);
    text.truncate(length);
    return text;
}

// The output file is set after prepare() and before print runs; its pages are counted only once
// print has returned.
int printedPages(const QString &pdf, const std::function<void(QPrinter &)> &print)
{
    QPrinter printer(QPrinter::HighResolution);
    DetailTextPrinter::prepare(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    print(printer);
    return pdfPages(pdf);
}

} // namespace

// What leaves the program of a clipping or snippet is its whole text, whatever
// its view shows; and how the text reads on paper and in the list.
class LibraryWholeTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;

private slots:
    void init() { f = std::make_unique<LibraryFixture>(); }
    void cleanup() { f.reset(); }

    void exportPrintAndDragTakeTheWholeText_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("body");
        QTest::newRow("50 000-character clipping") << 0 << longText(50000);
        // QPlainTextEdit gives line ends back as a bare LF and non-breaking spaces as plain ones,
        // so its text cannot equal this body.
        QTest::newRow("snippet with CR LF and non-breaking spaces")
            << 1 << QStringLiteral("first\r\nsecond\u00a0third\r\nlast");
    }

    void exportPrintAndDragTakeTheWholeText()
    {
        QFETCH(int, tab);
        QFETCH(QString, body);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        ListController *list = nullptr;
        QPlainTextEdit *view = nullptr;
        DNDArrayController *drag = nullptr;
        Value entry;
        if (tab == 0) {
            entry = makeClipping(body);
            // The entry comes second, so a command that simply took the first one would be caught.
            d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("short")), entry}));
            list = v.tabs.clippings.clippingsController, view = v.tabs.clippings.clippingTextView;
            drag = &d.library->clippingsDrag();
        } else {
            entry = makeSnippet(QStringLiteral("b"), body);
            d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("G"), {makeSnippet(QStringLiteral("a"), QStringLiteral("x")), entry})}));
            v.tabs.snippets.archivsController->setSelectionIndex(0);
            list = v.tabs.snippets.itemsController, view = v.tabs.snippets.archiveTextView;
            drag = &d.library->itemsDrag();
        }
        list->setSelectedObjects({entry});
        QVERIFY(list->selectedObject().isSameAs(entry));
        f->setTab(tab);
        const QString shown = view->toPlainText();
        // If view and body were equal, the checks below could not tell which of the two was handed
        // on.
        QVERIFY(shown != body);

        const QString path = f->path(QStringLiteral("out.txt"));
        f->panels->answerSave(path);
        QVERIFY(f->send("exportText"));
        QCOMPARE(bytesOf(path), body.toUtf8());

        const std::unique_ptr<QMimeData> data(drag->mimeData(list->selectionIndexes()));
        QCOMPARE(data->text(), body);
        QCOMPARE(list->count(), 2);

        const QString printed = f->path(QStringLiteral("printed.pdf"));
        // Takes the place of the print dialog: output goes to a file, and true lets the printing
        // go ahead.
        f->commands().setPrintPanel([&](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        QVERIFY(f->send("print"));
        // Page counts depend on the font, so the expected number is measured by printing the text
        // directly.
        const auto pagesOf = [this](const QString &text) {
            return printedPages(f->path(QStringLiteral("direct.pdf")),
                                [&text](QPrinter &printer) { DetailTextPrinter::print(text, printer); });
        };
        QCOMPARE(pdfPages(printed), pagesOf(body));
        // Only the 50 000-character body needs more pages than its view's text; the snippet is
        // three short lines either way.
        if (body.size() > 20000)
            QVERIFY(pagesOf(body) > pagesOf(shown));
    }

    // Lines at the font's own spacing: a page holds as many as fit.
    void printedLinesFollowTheFontsSpacing()
    {
        constexpr int lines = 600;
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("line %1").arg(i);
        qreal pageHeight = 0, lineSpacing = 0;
        const int pages = printedPages(f->path(QStringLiteral("lines.pdf")), [&](QPrinter &printer) {
            pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
            // Measured for the printer, so the spacing is in the same device pixels as the page
            // height.
            lineSpacing = QFontMetricsF(DetailTextPrinter::font(), &printer).lineSpacing();
            DetailTextPrinter::print(text.join(u'\n'), printer);
        });
        // Only whole lines fit: with room for 47.8 a page takes 47, and 600 / 47 = 12.8 makes 13
        // pages. One page more or less is accepted.
        const int expected = int(std::ceil(lines / std::floor(pageHeight / lineSpacing)));
        QVERIFY2(std::abs(pages - expected) <= 1, qPrintable(QStringLiteral("%1 pages, %2 expected").arg(pages).arg(expected)));
    }

    void clippingTitlesShowThatTheTextGoesOn_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString a75(75, u'a');
        // The title holds the first 75 characters and the body goes on, so the table adds an
        // ellipsis; at exactly 75 nothing is left out and none is added.
        QTest::newRow("76 characters") << a75 + u'b' << a75 << a75 + u'…';
        QTest::newRow("75 characters") << a75 << a75 << a75;
        const QString a74(74, u'a');
        // The emoji takes units 75 and 76, so a cut after 75 would split its pair; the title stops
        // at 74 instead.
        QTest::newRow("cut before a surrogate pair") << a74 + QStringLiteral("😀b") << a74 << a74 + u'…';
        // A title that is not the start of the body gets no ellipsis, however long the body is.
        QTest::newRow("a title of its own") << longText(300) << QStringLiteral("Welcome to Vellumo")
                                            << QStringLiteral("Welcome to Vellumo");
    }

    void clippingTitlesShowThatTheTextGoesOn()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        const Value clipping = makeClipping(body);
        props(clipping)->set(QStringLiteral("title"), title);
        d.setMailboxes(ArrayObject::make({clipping}));
        QAbstractItemModel *model = v.tabs.clippings.clippingsTable->model();
        QCOMPARE(model->data(model->index(0, 0)).toString(), shown);
        // The ellipsis exists only in the displayed value; the stored title stays without it.
        QCOMPARE(text(clipping, "title"), title);
    }
};

QTEST_MAIN(LibraryWholeTextsTest)
#include "tst_library_whole_texts.moc"
