/*
 * Decides which stretch of the text to colour and drives one colouring pass over it.
 * processEditing widens an edit to whole lines and recolorCompleteFile takes the full text; both
 * hand over to recolorRange, which copies the text, has SyntaxEngine compute the coloured runs and
 * lets SyntaxRunWriter put them on the document. A definition without "Components" goes to
 * oldRecolorRange instead. beginRecoloring and endRecoloring bracket a pass with a shared busy
 * flag, so a call made during a pass does nothing, and abandon is the way out on failure.
 */
#include "WqSyntaxColoredTextDocument.h"

#include "Defaults.h"
#include "FontResolver.h"
#include "ListController.h"
#include "Localized.h"
#include "SyntaxDefinitionCache.h"
#include "SyntaxRunWriter.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>

namespace vellumo {

bool WqSyntaxColoredTextDocument::sSyntaxColoredTextDocPrefsInited = false;

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

} // namespace

WqSyntaxColoredTextDocument::WqSyntaxColoredTextDocument(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

WqSyntaxColoredTextDocument::~WqSyntaxColoredTextDocument() = default;

QPlainTextEdit *WqSyntaxColoredTextDocument::textView() const { return m_textView; }
// Only stores the pointer; watchTextView has to run afterwards for edits in the new view to be
// followed. The member is a QPointer and turns null when the view is destroyed, hence the null
// tests before its use.
void WqSyntaxColoredTextDocument::setTextView(QPlainTextEdit *view) { m_textView = view; }
QProgressBar *WqSyntaxColoredTextDocument::progress() const { return m_progress; }
void WqSyntaxColoredTextDocument::setProgress(QProgressBar *progress) { m_progress = progress; }
QLabel *WqSyntaxColoredTextDocument::status() const { return m_status; }
void WqSyntaxColoredTextDocument::setStatus(QLabel *status) { m_status = status; }
ListController *WqSyntaxColoredTextDocument::arrayContoller() const { return m_arrayContoller; }
void WqSyntaxColoredTextDocument::setArrayContoller(ListController *controller) { m_arrayContoller = controller; }

DictionaryRef WqSyntaxColoredTextDocument::syntaxColorDefaults()
{
    return SyntaxDefinitionCache::load(QStringLiteral(":/SyntaxColorDefaults.plist"));
}

void WqSyntaxColoredTextDocument::makeSurePrefsAreInited(Defaults &defaults)
{
    // The flag belongs to the process, not to one Defaults: a different Defaults object passed in
    // later gets nothing registered.
    if (sSyntaxColoredTextDocPrefsInited)
        return;
    if (const DictionaryRef colorDefaults = syntaxColorDefaults())
        defaults.registerDefaults(colorDefaults);
    // Set even when the resource could not be loaded, so a failed load is not tried again.
    sSyntaxColoredTextDocPrefsInited = true;
}

QString WqSyntaxColoredTextDocument::syntaxDefinitionFilename() const { return QStringLiteral("SyntaxDefinition"); }

DictionaryRef WqSyntaxColoredTextDocument::syntaxDefinitionDictionary() const
{
    return SyntaxDefinitionCache::load(QStringLiteral(":/") + syntaxDefinitionFilename() + QStringLiteral(".plist"));
}

SyntaxEngine::Settings WqSyntaxColoredTextDocument::settings() const
{
    // The lambda holds a pointer to the Defaults and not to this document. The Defaults must
    // therefore outlive it, and a key is looked up when the engine asks, not here.
    Defaults *defaults = &m_defaults;
    return [defaults](const QString &key) { return defaults->object(key); };
}

bool WqSyntaxColoredTextDocument::selectedSnippetIsColored() const
{
    // Without a list controller no snippet counts as coloured, so defaultTextAttributes stays with
    // the general font at 12 points.
    if (!m_arrayContoller)
        return false;
    const Value snippet = m_arrayContoller->selectedObject();
    return !snippet.isNone() && snippet.valueForKeyPath(QStringLiteral("properties.syntax")).toInteger() == 1;
}

std::optional<QTextCharFormat> WqSyntaxColoredTextDocument::defaultTextAttributes() const
{
    QFont font = FontResolver::general(QStringLiteral("Lucida Grande"));
    font.setPointSizeF(12.0);
    if (m_defaults.boolean(QStringLiteral("prefsUseCustomFont")) && selectedSnippetIsColored()) {
        // A family this desktop lacks (the stored "Monaco" on most of them)
        // shows in the desktop's fixed-width font: the snippet is still coloured.
        font = FontResolver::fixedWidth(m_defaults.string(QStringLiteral("prefsFont")));
        // A fraction is dropped; a size of zero or less is no size, and the
        // usual 12 points are used.
        const qint64 size = m_defaults.integer(QStringLiteral("prefsSize"));
        // The upper bound also keeps the narrowing to int within range: 14 gives 14, while 0, -3
        // and 1200 all give 12.
        font.setPointSize(size > 0 && size <= 1000 ? int(size) : 12);
    }
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

bool WqSyntaxColoredTextDocument::beginRecoloring(TextRange &range)
{
    // An empty range is refused before anything changes, so the busy flag, the last error and the
    // status text stay as they were.
    if (m_syntaxColoringBusy || !m_textView || range.length <= 0)
        return false;
    // QTextDocument counts a final paragraph separator that is not part of the text, hence the
    // minus one. With 10 characters of text, a range {8, 5} is cut to {8, 2}.
    const qsizetype textLength = m_textView->document()->characterCount() - 1;
    range.location = std::clamp<qsizetype>(range.location, 0, textLength);
    range.length = std::min(range.length, textLength - range.location);
    m_syntaxColoringBusy = true;
    m_coloringError.clear();
    // A range of 0 to 0 makes QProgressBar show a busy indicator without a percentage;
    // endRecoloring gives it a real range again.
    if (m_progress)
        m_progress->setRange(0, 0);
    if (m_status)
        m_status->setText(localized("Recoloring syntax in %1")
                              .arg(QStringLiteral("{%1, %2}").arg(range.location).arg(range.length)));
    return true;
}

void WqSyntaxColoredTextDocument::endRecoloring()
{
    if (m_progress) {
        m_progress->setRange(0, 1);
        m_progress->reset();
    }
    m_syntaxColoringBusy = false;
}

// Returns false so that a caller can end its pass with a single return statement. The reason stays
// readable until the next pass begins, as beginRecoloring clears it.
bool WqSyntaxColoredTextDocument::abandon(const QString &reason)
{
    endRecoloring();
    m_coloringError = reason;
    return false;
}

bool WqSyntaxColoredTextDocument::recolorRange(TextRange range)
{
    if (!beginRecoloring(range))
        return true;
    QTextDocument *document = m_textView->document();
    const QString workingCopy = SyntaxRunWriter::documentText(document, range.location, range.length);

    const DictionaryRef definition = syntaxDefinitionDictionary();
    if (!definition || !definition->contains(QStringLiteral("Components"))) {
        // oldRecolorRange calls beginRecoloring itself. With the flag still set it would be turned
        // away there and report success without colouring anything.
        m_syntaxColoringBusy = false;
        return oldRecolorRange(range);
    }
    const std::optional<QTextCharFormat> defaults = defaultTextAttributes();
    if (!defaults)
        return abandon(QStringLiteral("the font for coloured snippets is not installed"));
    const SyntaxColoring coloring =
        SyntaxEngine::colorWithComponents(workingCopy, definition->value(QStringLiteral("Components")), settings());
    if (!coloring.ok())
        return abandon(coloring.error);
    // The engine saw only the copied slice, so the writer is given the slice's place in the
    // document. This is the first step that touches the formats; the returns through abandon above
    // leave the old colours in place.
    SyntaxRunWriter::apply(document, range.location, range.length, coloring.runs, *defaults);
    endRecoloring();
    return true;
}

bool WqSyntaxColoredTextDocument::oldRecolorRange(TextRange range)
{
    if (!beginRecoloring(range))
        return true;
    QPlainTextEdit *view = m_textView;
    const QTextCursor selection = view->textCursor();
    // Anchor and position are kept apart, not as start and end, so that a selection made backwards
    // can be restored backwards.
    const int anchor = selection.anchor(), position = selection.position();

    QTextDocument *document = view->document();
    const QString workingCopy = SyntaxRunWriter::documentText(document, range.location, range.length);
    const std::optional<QTextCharFormat> defaults = defaultTextAttributes();
    if (!defaults)
        return abandon(QStringLiteral("the font for coloured snippets is not installed"));
    const SyntaxColoring coloring =
        SyntaxEngine::colorWithFlatDefinition(workingCopy, syntaxDefinitionDictionary(), settings());
    SyntaxRunWriter::apply(document, range.location, range.length, coloring.runs, *defaults);

    // Put the selection back as it was, as far as the text still allows.
    // (Writing formats leaves it alone; setting it anew would scroll the view.)
    const QTextCursor now = view->textCursor();
    if (now.anchor() != anchor || now.position() != position) {
        const int last = document->characterCount() - 1;
        QTextCursor restored(document);
        // The first call moves both ends and the second only the position: anchor 9 and position 4
        // come back as a backward selection from 9 to 4.
        restored.setPosition(std::clamp(anchor, 0, last));
        restored.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
        view->setTextCursor(restored);
    }
    endRecoloring();
    return true;
}

bool WqSyntaxColoredTextDocument::recolorCompleteFile(QObject *)
{
    // Text that was waiting for a view is put in and forgotten, and this call ends without
    // colouring. Callers that want colours at once must empty m_sourceCode first.
    if (m_sourceCode && m_textView) {
        m_textView->setPlainText(*m_sourceCode);
        m_sourceCode.reset();
        return true;
    }
    if (!m_textView)
        return true;
    return recolorRange(TextRange{0, m_textView->document()->characterCount() - 1});
}

bool WqSyntaxColoredTextDocument::processEditing(const Editing &editing)
{
    if (!m_textView)
        return true;
    const QTextDocument *document = m_textView->document();
    const qsizetype textLength = document->characterCount() - 1;
    qsizetype location = editing.location, length = editing.length;
    // A pure deletion reports a length of 0 and would leave nothing to colour, so its neighbours
    // are taken in. An insertion that makes the text longer is used as reported.
    bool widen = editing.changeInLength <= 0;
    // After an undo or redo the current selection, not the reported range, tells where to
    // recolour.
    if (editing.undoingOrRedoing) {
        const QTextCursor selection = m_textView->textCursor();
        location = selection.selectionStart();
        length = selection.selectionEnd() - selection.selectionStart();
        widen = true;
    }
    if (widen) {
        // One character either side, as far as the text reaches.
        const qsizetype before = location > 0 ? location - 1 : 0;
        // The two added characters make up for the step back and reach one further. In 20
        // characters, a deletion at 5 becomes 4 with length 2; in 10 characters, one at 9 becomes
        // 8 with length 1.
        if (length + before + 2 < textLength)
            length += 2;
        else if (length + before + 1 < textLength)
            length += 1;
        location = before;
    }
    if (!m_autoSyntaxColoring || length == 0)
        return true;

    const SyntaxRunWriter::ModeRun run = SyntaxRunWriter::modeRunAt(document, location);
    // Whole lines: back to the line break before the edit (included), forward to
    // the one after it (not included).
    const auto breakAt = [document](qsizetype pos) {
        // QTextDocument gives a paragraph separator where a block ends, so testing for line feeds
        // alone would miss the ends of lines.
        const QChar c = document->characterAt(int(pos));
        return c == QChar::ParagraphSeparator || isLineBreak(c);
    };
    // In "ab\ncd\nef" an edit of one character at 4 walks back to the break at 2 and stops forward
    // at the break at 5, giving the range {2, 3}.
    qsizetype start = std::min(location, textLength);
    while (start > 0 && !(start < textLength && breakAt(start)))
        --start;
    qsizetype end = std::clamp<qsizetype>(location + length, 0, textLength);
    while (end < textLength && !breakAt(end))
        ++end;
    if (!run.mode.isNull()) {
        start = std::min(start, run.start);
        end = std::max(end, run.end);
    }
    return recolorRange(TextRange{start, end - start});
}

} // namespace vellumo
