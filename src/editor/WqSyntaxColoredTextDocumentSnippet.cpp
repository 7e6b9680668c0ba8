// The snippet editor's part: colouring the selected snippet of the snippets
// list when its syntax flag is 1, and the font window.
#include "WqSyntaxColoredTextDocument.h"

#include "Defaults.h"
#include "EditorFontController.h"
#include "ListController.h"
#include "SyntaxRunWriter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace vellumo {

namespace {

// Each request runs: they are neither merged nor cancelled.
constexpr int colorDelayMs = 50;

} // namespace

QLabel *WqSyntaxColoredTextDocument::selectionKindImage() const { return m_selectionKindImage; }
void WqSyntaxColoredTextDocument::setSelectionKindImage(QLabel *image) { m_selectionKindImage = image; }
QWidget *WqSyntaxColoredTextDocument::snippetsWindow() const { return m_snippetsWindow; }
void WqSyntaxColoredTextDocument::setSnippetsWindow(QWidget *window) { m_snippetsWindow = window; }

void WqSyntaxColoredTextDocument::showText(const QString &text)
{
    if (!m_textView)
        return;
    m_changingText = true;
    m_textView->setPlainText(text);
    m_changingText = false;
}

void WqSyntaxColoredTextDocument::awakeFromNib()
{
    if (m_arrayContoller)
        connect(m_arrayContoller, &ListController::selectionChanged, this,
                &WqSyntaxColoredTextDocument::observeValueForKeyPath);
    watchTextView();
    QTimer::singleShot(colorDelayMs, this, &WqSyntaxColoredTextDocument::firstColor);
}

void WqSyntaxColoredTextDocument::firstColor()
{
    if (!selectedSnippetIsColored())
        return;
    setAutoSyntaxColoring(true);
    recolorCompleteFile(nullptr);
}

void WqSyntaxColoredTextDocument::observeValueForKeyPath()
{
    if (m_arrayContoller && !m_arrayContoller->selectedObjects().isEmpty())
        QTimer::singleShot(colorDelayMs, this, &WqSyntaxColoredTextDocument::docColor);
}

void WqSyntaxColoredTextDocument::textDidChange()
{
    if (selectedSnippetIsColored())
        QTimer::singleShot(colorDelayMs, this, &WqSyntaxColoredTextDocument::docColor);
}

void WqSyntaxColoredTextDocument::docColor()
{
    if (!m_snippetsWindow || !m_snippetsWindow->isVisible()
        || m_defaults.integer(QStringLiteral("selectedTabIndex")) != 1)
        return;
    if (selectedSnippetIsColored()) {
        setAutoSyntaxColoring(true);
        recolorCompleteFile(nullptr);
    } else {
        setFontAction();
    }
}

void WqSyntaxColoredTextDocument::setFontAction()
{
    if (!m_textView)
        return;
    // The colours are the layout's formats, not the text's, so the characters
    // (and the undo history) stay as they are.
    QTextDocument *document = m_textView->document();
    const std::optional<QTextCharFormat> defaults = defaultTextAttributes();
    SyntaxRunWriter::apply(document, 0, document->characterCount() - 1, {}, defaults.value_or(QTextCharFormat()));
}

void WqSyntaxColoredTextDocument::removeColor(QObject *)
{
    if (!m_arrayContoller || m_arrayContoller->selectionIndexes().isEmpty())
        return;
    if (selectedSnippetIsColored()) {
        QTimer::singleShot(colorDelayMs, this, &WqSyntaxColoredTextDocument::docColor);
        return;
    }
    // Stepping away and back shows the stored text afresh. For the last snippet
    // there is no step away and no selection change, so the uncolouring is
    // asked for here as well.
    const qsizetype i = m_arrayContoller->selectionIndexes().indexes().first();
    m_arrayContoller->setSelectionIndex(i + 1);
    m_arrayContoller->setSelectionIndex(i);
    m_arrayContoller->rearrangeObjects();
    QTimer::singleShot(colorDelayMs, this, &WqSyntaxColoredTextDocument::docColor);
}

void WqSyntaxColoredTextDocument::chooseFont(QObject *)
{
    if (!m_efontController)
        m_efontController = new EditorFontController(m_defaults, m_snippetsWindow);
    m_efontController->showWindow();
}

} // namespace vellumo
