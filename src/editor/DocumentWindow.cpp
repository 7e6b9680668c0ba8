/*
 * Builds a document's window and connects its menus. Editing commands go straight to the text
 * view, formatting commands to the document, and file commands leave as signals for the owner to
 * answer. Items made with add carry a selector property, by which item finds them and validate has
 * the document enable or disable them just before a menu opens. Closing is decided by the callback
 * from setShouldClose, which closeEvent asks.
 */
#include "DocumentWindow.h"

#include "LineNumberRuler.h"
#include "WqSyntaxColoredTextDocument.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextDocument>

namespace vellumo {

// The text view and the ruler must exist before buildMenus runs, because the menu actions are
// connected to them. The constructor takes no ownership of the document; whoever creates the
// window settles that.
DocumentWindow::DocumentWindow(WqSyntaxColoredTextDocument *document, QWidget *parent)
    : QMainWindow(parent)
    , m_document(document)
    , m_textView(new QPlainTextEdit(this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_selectionKindImage(new QLabel(this))
{
    setObjectName(document->windowNibName());
    // Closing only hides the window; deleting it is left to the owner, which may do so from the
    // close callback.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text with its line-number ruler, hidden until the user asks for it.
    auto *body = new QWidget(this);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_ruler = new LineNumberRuler(m_textView, body);
    // Matches the unchecked start of the Line Numbers action, which only reports later changes.
    m_ruler->hide();
    row->addWidget(m_ruler);
    row->addWidget(m_textView, 1);
    setCentralWidget(body);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setMaximumWidth(60);
    m_progress->setMaximumHeight(12);
    m_status->setObjectName(QStringLiteral("status"));
    m_selectionKindImage->setObjectName(QStringLiteral("selectionKindImage"));
    statusBar()->addWidget(m_selectionKindImage);
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    buildMenus();
    // The first edit and a return to the saved state both flip this flag, so the unsaved mark
    // follows without polling.
    connect(m_textView->document(), &QTextDocument::modificationChanged, this, &DocumentWindow::updateTitle);
    resize(720, 560);
}

DocumentWindow::~DocumentWindow() = default;

// The selector is stored as a QString property, the form that item and validate read back. Without
// keys the action gets no shortcut.
QAction *DocumentWindow::add(QMenu *menu, const QString &text, const char *selector, const QKeySequence &keys)
{
    QAction *action = menu->addAction(text);
    action->setProperty(WqSyntaxColoredTextDocument::selectorProperty, QString::fromLatin1(selector));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return action;
}

// Searches the window's actions at every depth and returns the first match, so selectors need to
// be unique within a window.
QAction *DocumentWindow::item(const QString &selector) const
{
    for (QAction *action : findChildren<QAction *>())
        if (action->property(WqSyntaxColoredTextDocument::selectorProperty).toString() == selector)
            return action;
    return nullptr;
}

void DocumentWindow::buildMenus()
{
    WqSyntaxColoredTextDocument *doc = m_document;
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    connect(add(m_fileMenu, tr("&Open…"), "openDocument:", QKeySequence::Open), &QAction::triggered, this,
            &DocumentWindow::openRequested);
    m_fileMenu->addSeparator();
    // The signal carries the window, so that one receiver can serve several windows and still know
    // which one asked.
    connect(add(m_fileMenu, tr("&Save"), "saveDocument:", QKeySequence::Save), &QAction::triggered, this,
            [this] { emit saveRequested(this); });
    connect(add(m_fileMenu, tr("Save &As…"), "saveDocumentAs:", QKeySequence::SaveAs), &QAction::triggered, this,
            [this] { emit saveAsRequested(this); });
    connect(add(m_fileMenu, tr("&Revert to Saved"), "revertDocumentToSaved:"), &QAction::triggered, this,
            [this] { emit revertRequested(this); });
    m_fileMenu->addSeparator();
    // Goes through close() and thus closeEvent, so the menu item asks the same question as the
    // title bar's button.
    connect(add(m_fileMenu, tr("&Close"), "performClose:", QKeySequence::Close), &QAction::triggered, this,
            &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    connect(add(edit, tr("&Undo"), "undo:", QKeySequence::Undo), &QAction::triggered, m_textView, &QPlainTextEdit::undo);
    connect(add(edit, tr("&Redo"), "redo:", QKeySequence::Redo), &QAction::triggered, m_textView, &QPlainTextEdit::redo);
    edit->addSeparator();
    connect(add(edit, tr("Cu&t"), "cut:", QKeySequence::Cut), &QAction::triggered, m_textView, &QPlainTextEdit::cut);
    connect(add(edit, tr("&Copy"), "copy:", QKeySequence::Copy), &QAction::triggered, m_textView, &QPlainTextEdit::copy);
    connect(add(edit, tr("&Paste"), "paste:", QKeySequence::Paste), &QAction::triggered, m_textView,
            &QPlainTextEdit::paste);
    connect(add(edit, tr("Select &All"), "selectAll:", QKeySequence::SelectAll), &QAction::triggered, m_textView,
            &QPlainTextEdit::selectAll);

    QMenu *format = menuBar()->addMenu(tr("F&ormat"));
    // The document is the connection's context object, so the connection ends when the document is
    // destroyed and the captured pointer is not used after that.
    connect(add(format, tr("&Indent"), "indentSelection:", QKeySequence(Qt::CTRL | Qt::Key_BracketRight)),
            &QAction::triggered, doc, [doc] { doc->indentSelection(); });
    connect(add(format, tr("&Unindent"), "unindentSelection:", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)),
            &QAction::triggered, doc, [doc] { doc->unindentSelection(); });
    format->addSeparator();
    connect(add(format, tr("&Go to Line…"), "goToLine:", QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered,
            this, &DocumentWindow::askGoToLine);
    format->addSeparator();
    connect(add(format, tr("Colour Syntax &Automatically"), "toggleAutoSyntaxColoring:"), &QAction::triggered, doc,
            [doc] { doc->toggleAutoSyntaxColoring(); });
    connect(add(format, tr("&Maintain Indentation"), "toggleMaintainIndentation:"), &QAction::triggered, doc,
            [doc] { doc->toggleMaintainIndentation(); });

    QMenu *view = menuBar()->addMenu(tr("&View"));
    // Made without add, so it has no selector: validate passes over it and item does not find it.
    m_rulerAction = view->addAction(tr("Line &Numbers"));
    m_rulerAction->setObjectName(QStringLiteral("toggleRuler"));
    m_rulerAction->setCheckable(true);
    // toggled also fires when code changes the check mark, so setChecked on rulerAction() moves
    // the ruler as well.
    connect(m_rulerAction, &QAction::toggled, m_ruler, &QWidget::setVisible);

    // For a document with another nib name there is no Syntax menu, and syntaxMenu() returns null.
    if (doc->windowNibName() == QLatin1String("WqMultiSyntaxColoredTextDocument")) {
        m_syntaxMenu = menuBar()->addMenu(tr("&Syntax"));
        m_syntaxMenu->setObjectName(QStringLiteral("syntaxDefinitionMenu"));
    }
    // Has to come after the last addMenu: a menu added later would not be found here and would
    // open without validation.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(menu); });
    // The toggles' check marks are right even before a menu was opened.
    validate(format);
}

void DocumentWindow::validate(QMenu *menu)
{
    // The actions are read at each opening, so items added to a menu since then are covered too.
    for (QAction *action : menu->actions())
        if (!action->property(WqSyntaxColoredTextDocument::selectorProperty).toString().isEmpty())
            action->setEnabled(m_document->validateMenuItem(action));
}

void DocumentWindow::askGoToLine() { m_document->askGoToLine(this); }

void DocumentWindow::updateTitle()
{
    const QString path = m_document->filePath();
    const QString name = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    // Qt replaces "[*]" with the unsaved mark while the window is modified and hides it otherwise.
    // The placeholder must be in the title for setWindowModified to show anything.
    setWindowTitle(name + QStringLiteral("[*]"));
    setWindowModified(m_document->isDocumentEdited());
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // Without a callback the window just closes. A false answer ignores the event, which keeps the
    // window open and makes close() return false.
    if (!m_shouldClose || m_shouldClose(this))
        event->accept();
    else
        event->ignore();
}

} // namespace vellumo
