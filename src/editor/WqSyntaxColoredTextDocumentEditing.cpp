// The editing commands of the editor: maintained indentation, indenting, going
// to a line or a range, the selection status and the two toggles.
#include "WqSyntaxColoredTextDocument.h"

#include "SyntaxRunWriter.h"
#include "TextLines.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace vellumo {

namespace {

constexpr int didChangeTextDelayMs = 50;

// The selection kind pictures: an I-beam for an insertion point, a filled bar
// for a range.
QPixmap selectionKindPicture(const QString &name)
{
    QPixmap picture(12, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    if (name == QLatin1String("InsertionMark")) {
        painter.drawLine(QPointF(6, 1.5), QPointF(6, 12.5));
        painter.drawLine(QPointF(3.5, 1.5), QPointF(8.5, 1.5));
        painter.drawLine(QPointF(3.5, 12.5), QPointF(8.5, 12.5));
    } else {
        painter.fillRect(QRectF(1, 2, 10, 10), QColor(80, 130, 220));
    }
    return picture;
}

QString selectorOf(const QAction *item)
{
    return item ? item->property(WqSyntaxColoredTextDocument::selectorProperty).toString() : QString();
}

} // namespace

QString WqSyntaxColoredTextDocument::text() const
{
    return m_textView ? SyntaxRunWriter::documentText(m_textView->document()) : QString();
}

void WqSyntaxColoredTextDocument::watchTextView()
{
    for (const QMetaObject::Connection &c : m_watchedDocument)
        disconnect(c);
    if (!m_textView)
        return;
    m_watchedDocument[0] = connect(m_textView->document(), &QTextDocument::contentsChange, this,
                                   &WqSyntaxColoredTextDocument::contentsChange);
    m_watchedDocument[1] = connect(m_textView, &QPlainTextEdit::cursorPositionChanged, this,
                                   &WqSyntaxColoredTextDocument::updateSelectionStatus);
    connect(m_textView, &QPlainTextEdit::selectionChanged, this, &WqSyntaxColoredTextDocument::updateSelectionStatus,
            Qt::UniqueConnection);
}

void WqSyntaxColoredTextDocument::contentsChange(int position, int removed, int added)
{
    if (m_changingText || !m_textView || (removed == 0 && added == 0))
        return;
    QTextDocument *document = m_textView->document();
    SyntaxRunWriter::followEdit(document, position, removed, added);
    // A new edit empties the redo list; an undo or a redo leaves something to redo
    // (all but the redo of the very last step, which changes nothing a break
    // would indent).
    const bool undoingOrRedoing = document->availableRedoSteps() > 0;
    if (!undoingOrRedoing)
        textViewShouldChangeText({position, removed}, SyntaxRunWriter::documentText(document, position, added));
    if (m_documentWindow)
        processEditing(Editing{position, added, added - removed, undoingOrRedoing});
    else
        textDidChange();
}

void WqSyntaxColoredTextDocument::textViewShouldChangeText(TextRange range, const QString &replacement)
{
    if (!m_maintainIndentation)
        return;
    m_affectedCharRange = range;
    m_replacementString = replacement;
    QTimer::singleShot(didChangeTextDelayMs, this, &WqSyntaxColoredTextDocument::didChangeText);
}

void WqSyntaxColoredTextDocument::didChangeText()
{
    if (!m_maintainIndentation || !m_textView || !m_replacementString)
        return;
    if (*m_replacementString != QLatin1String("\n") && *m_replacementString != QLatin1String("\r"))
        return;
    const QString indentation = TextLines::indentationBefore(text(), m_affectedCharRange.location);
    if (indentation.isEmpty())
        return;
    // Through the typing path and in the break's undo step, so one undo takes
    // the break and its indentation away together.
    QTextCursor cursor = m_textView->textCursor();
    cursor.joinPreviousEditBlock();
    cursor.insertText(indentation);
    cursor.endEditBlock();
    m_textView->setTextCursor(cursor);
}

void WqSyntaxColoredTextDocument::toggleAutoSyntaxColoring(QObject *)
{
    setAutoSyntaxColoring(!autoSyntaxColoring());
    recolorCompleteFile(nullptr);
}

void WqSyntaxColoredTextDocument::toggleMaintainIndentation(QObject *) { m_maintainIndentation = !m_maintainIndentation; }

bool WqSyntaxColoredTextDocument::validateMenuItem(QAction *item) const
{
    const QString selector = selectorOf(item);
    if (selector == QLatin1String("toggleAutoSyntaxColoring:")) {
        item->setCheckable(true);
        item->setChecked(m_autoSyntaxColoring);
        return true;
    }
    if (selector == QLatin1String("toggleMaintainIndentation:")) {
        item->setCheckable(true);
        item->setChecked(m_maintainIndentation);
        return true;
    }
    return item && item->isEnabled();
}

namespace {

// Makes the changes in one undo step, last position first, and selects the result.
void applyEdit(QPlainTextEdit *view, const TextLines::Edit &edit)
{
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    for (const TextLines::Change &change : edit.changes) {
        cursor.setPosition(int(change.position));
        cursor.setPosition(int(change.position + change.removed), QTextCursor::KeepAnchor);
        cursor.insertText(change.inserted);
    }
    cursor.endEditBlock();
}

} // namespace

// Both change the text in one undo step of the document, so an undo gives back
// the text exactly as it was (spaces that an unindent took come back as spaces).
void WqSyntaxColoredTextDocument::indentSelection(QObject *)
{
    if (!m_textView)
        return;
    const QTextCursor selection = m_textView->textCursor();
    const TextRange range{selection.selectionStart(), selection.selectionEnd() - selection.selectionStart()};
    const TextLines::Edit edit = TextLines::indent(text(), {range.location, range.length});
    applyEdit(m_textView, edit);
    selectAndShow({edit.selection.location, edit.selection.length});
}

void WqSyntaxColoredTextDocument::unindentSelection(QObject *)
{
    if (!m_textView)
        return;
    const QTextCursor selection = m_textView->textCursor();
    const TextRange range{selection.selectionStart(), selection.selectionEnd() - selection.selectionStart()};
    const std::optional<TextLines::Edit> edit = TextLines::unindent(text(), {range.location, range.length});
    if (!edit)
        return;
    if (!edit->changes.isEmpty())
        applyEdit(m_textView, *edit);
    selectAndShow({edit->selection.location, edit->selection.length});
}

void WqSyntaxColoredTextDocument::selectAndShow(TextRange range)
{
    if (!m_textView)
        return;
    const qsizetype last = m_textView->document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, last);
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, last);
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    m_textView->ensureCursorVisible();
}

void WqSyntaxColoredTextDocument::goToLine(qint64 line)
{
    const TextLines::Range range = TextLines::lineRange(text(), line);
    // Selecting first, as the new selection writes its own status.
    selectAndShow({range.location, range.length});
    if (m_status)
        m_status->setText(TextLines::charactersText(range.location + 1, range.location + range.length));
}

void WqSyntaxColoredTextDocument::askGoToLine(QWidget *parent)
{
    if (!m_textView)
        return;
    bool ok = false;
    const int lines = std::max(m_textView->document()->blockCount(), 1);
    const int line = QInputDialog::getInt(parent, tr("Go to Line"), tr("Line (1 to %1):").arg(lines),
                                          m_textView->textCursor().blockNumber() + 1, 1, lines, 1, &ok);
    if (ok)
        goToLine(line);
}

void WqSyntaxColoredTextDocument::goToCharacter(qint64 character) { goToRangeFromToChar(character, character + 1); }

void WqSyntaxColoredTextDocument::goToRangeFromToChar(qint64 from, qint64 to)
{
    const std::optional<TextLines::Range> range = TextLines::characterRange(text(), from, to);
    if (!range)
        return;
    selectAndShow({range->location, range->length});
    if (m_status)
        m_status->setText(TextLines::charactersText(from, to - 1));
}

WqSyntaxColoredTextDocument::TextRange WqSyntaxColoredTextDocument::textViewWillChangeSelection(TextRange,
                                                                                                  TextRange newRange)
{
    if (!m_textView)
        return newRange;
    // The view keeps every line as a block of its own, so the block tells the
    // line and where it starts without a walk over the text.
    const QTextBlock block = m_textView->document()->findBlock(int(newRange.location));
    const TextLines::Status status = TextLines::statusFor(block.blockNumber() + 1, block.position(),
                                                          {newRange.location, newRange.length});
    if (m_status)
        m_status->setText(status.text);
    if (m_selectionKindImage)
        m_selectionKindImage->setPixmap(selectionKindPicture(status.image));
    return newRange;
}

void WqSyntaxColoredTextDocument::updateSelectionStatus()
{
    if (!m_textView || (!m_status && !m_selectionKindImage))
        return;
    const QTextCursor cursor = m_textView->textCursor();
    const TextRange now{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    if (now.location == m_shownSelection.location && now.length == m_shownSelection.length)
        return;
    textViewWillChangeSelection(m_shownSelection, now);
    m_shownSelection = now;
}

} // namespace vellumo
