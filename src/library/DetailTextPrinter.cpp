#include "DetailTextPrinter.h"

#include "FontResolver.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace vellumo {

namespace {

constexpr qreal pointsNarrowerThanPaper = 100;

} // namespace

QFont DetailTextPrinter::font()
{
    // The family printed texts have always named, or the desktop's own text font.
    QFont font = FontResolver::general(QStringLiteral("Lucida Grande"));
    font.setPointSizeF(11);
    return font;
}

void DetailTextPrinter::prepare(QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(20, 30, 20, 30), QPageLayout::Point);
}

int DetailTextPrinter::print(const QString &text, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;

    // Laid out on the printer itself, so that points are the printer's points.
    const qreal dotsPerPoint = printer.resolution() / 72.0;
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&printer);
    document.setDocumentMargin(0);
    const QFont font = DetailTextPrinter::font();
    document.setDefaultFont(font);
    document.setPlainText(text);

    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat characters;
    characters.setFont(font);
    characters.setForeground(Qt::black);
    // No line height of our own: the layout scales a set height once more from
    // the screen to the printer, which spread 11-point lines 28 points apart.
    // The font's own line spacing is what the text was meant to be read at.
    all.mergeCharFormat(characters);

    const qreal width = std::min<qreal>((paper.width() - pointsNarrowerThanPaper) * dotsPerPoint, page.width());
    document.setPageSize(QSizeF(std::max<qreal>(width, 1), page.height()));

    const int pages = std::max(1, document.pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        const QRectF clip(0, i * page.height(), width, page.height());
        painter.translate(0, -clip.top());
        document.drawContents(&painter, clip);
        painter.restore();
    }
    painter.end();
    return pages;
}

} // namespace vellumo
