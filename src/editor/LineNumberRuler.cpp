/*
 * Draws a number beside each visible line of a text view. The text's update and scroll signals
 * repaint the ruler, and a changed block count asks the layout for a new width. Painting keeps no
 * copy of the lines: it starts from the block at the top of the view and walks down until it
 * leaves the view.
 */
#include "LineNumberRuler.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace vellumo {

LineNumberRuler::LineNumberRuler(QPlainTextEdit *text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("lineNumberRuler"));
    setFont(text->font());
    const auto repaint = [this] { update(); };
    connect(text, &QPlainTextEdit::updateRequest, this, repaint);
    connect(text->verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // A new digit widens the ruler.
    connect(text, &QPlainTextEdit::blockCountChanged, this, [this] { updateGeometry(); });
}

QSize LineNumberRuler::sizeHint() const
{
    const int digits = int(QString::number(qMax(1, m_text->blockCount())).size());
    return {fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits) + 10, 0};
}

int LineNumberRuler::firstShownLine() const { return m_text->cursorForPosition(QPoint(0, 0)).blockNumber() + 1; }

void LineNumberRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // The text's own cursor rectangles place each number on its line, wherever
    // the view is scrolled; only the lines in view are painted.
    const int viewTop = m_text->viewport()->mapTo(this, QPoint(0, 0)).y();
    const int height = m_text->viewport()->height();
    for (QTextBlock block = m_text->cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        const QRect line = m_text->cursorRect(QTextCursor(block));
        // Blocks run downwards, so the first one below the view ends the walk.
        if (line.top() > height)
            break;
        if (!block.isVisible())
            continue;
        painter.drawText(QRect(0, viewTop + line.top(), width() - 5, line.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(block.blockNumber() + 1));
    }
}

} // namespace vellumo
