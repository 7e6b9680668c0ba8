/*
 * Binds a text view, a tag field and a check box to the snippet selected in a list. Changes of
 * selection or arrangement go through showSelected, which fills the controls; edits go the other
 * way, through textEdited, tagsEdited and syntaxFlagClicked, into the snippet. m_shownRecord and
 * m_shownBody remember what the view holds, and m_showing marks changes the editor makes itself,
 * so that showing a snippet is not taken for typing. The controls must be placed before the first
 * showSelected, which uses them.
 */
#include "SnippetEditor.h"

#include "Defaults.h"
#include "Email.h"
#include "ListController.h"
#include "Record.h"
#include "TagTokenField.h"
#include "WqSyntaxColoredTextDocument.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace vellumo {

namespace {

// The view keeps lines as blocks and cannot hold a carriage return, so a
// snippet is shown with line feeds; its stored text changes only when it is edited.
QString shownForm(QString body)
{
    // The pair goes first: "a\r\nb" becomes "a\nb", whereas replacing the lone carriage return
    // first would leave two line feeds and an extra empty line.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\r', u'\n');
    return body;
}

} // namespace

SnippetEditor::SnippetEditor(Outlets outlets, QObject *parent)
    : QObject(parent)
    , m_outlets(std::move(outlets))
    , m_editor(new WqSyntaxColoredTextDocument(*m_outlets.defaults, this))
{
    m_editor->setTextView(m_outlets.archiveTextView);
    m_editor->setArrayContoller(m_outlets.itemsController);
    m_editor->setSnippetsWindow(m_outlets.snippetsWindow);
    placeControls();

    ListController *items = m_outlets.itemsController;
    // Shown first, so the colouring that the selection change asks for finds the new text.
    connect(items, &ListController::selectionChanged, this, &SnippetEditor::showSelected);
    connect(items, &ListController::arrangementChanged, this, &SnippetEditor::showSelected);
    connect(m_outlets.archiveTextView, &QPlainTextEdit::textChanged, this, &SnippetEditor::textEdited);
    // The signals report only later changes, so the snippet already selected is shown here, before
    // the colouring editor is woken.
    showSelected();
    m_editor->awakeFromNib();
}

SnippetEditor::~SnippetEditor() = default;

void SnippetEditor::placeControls()
{
    QPlainTextEdit *view = m_outlets.archiveTextView;
    QWidget *parent = view->parentWidget();
    // Made without a parent: a splitter would take a child of its own as a new pane.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("snippetEditor"));
    // The holder takes over the view's place, and the view moves into it below. A layout hands
    // back the item it kept for the view, which then belongs to the caller, hence the delete.
    if (auto *splitter = qobject_cast<QSplitter *>(parent))
        splitter->replaceWidget(splitter->indexOf(view), holder);
    else if (parent && parent->layout())
        delete parent->layout()->replaceWidget(view, holder);
    else
        holder->setParent(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(view);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 4);
    auto *label = new QLabel(tr("Tags:"), holder);
    m_tagField = new TagTokenField(holder);
    m_tagField->setObjectName(QStringLiteral("snippetTagsField"));
    m_tagField->setPlaceholderText(tr("Tags, separated by commas"));
    label->setBuddy(m_tagField);
    if (m_outlets.tagCompletion)
        m_tagField->setCompletionSource(m_outlets.tagCompletion);
    m_syntaxFlag = new QCheckBox(tr("Colour as code"), holder);
    m_syntaxFlag->setObjectName(QStringLiteral("snippetSyntaxFlag"));
    m_fontButton = new QPushButton(tr("Font…"), holder);
    m_fontButton->setObjectName(QStringLiteral("snippetFontButton"));
    row->addWidget(label);
    row->addWidget(m_tagField, 1);
    row->addWidget(m_syntaxFlag);
    row->addWidget(m_fontButton);
    column->addLayout(row);

    // The editing commands' keys, as in a document window, while the text has the focus.
    const auto key = [view](QKeySequence keys, auto slot) {
        auto *shortcut = new QShortcut(keys, view, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, view, slot);
    };
    WqSyntaxColoredTextDocument *editor = m_editor;
    key(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [editor] { editor->indentSelection(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [editor] { editor->unindentSelection(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [editor, view] { editor->askGoToLine(view->window()); });

    connect(m_tagField, &QLineEdit::textEdited, this, &SnippetEditor::tagsEdited);
    connect(m_syntaxFlag, &QCheckBox::clicked, this, &SnippetEditor::syntaxFlagClicked);
    connect(m_fontButton, &QPushButton::clicked, m_editor, [this] { m_editor->chooseFont(m_fontButton); });
}

void SnippetEditor::showSelected()
{
    const Value selected = m_outlets.itemsController->selectedObject();
    const bool any = !selected.isNone();
    m_outlets.archiveTextView->setEnabled(any);
    m_tagField->setEnabled(any);
    m_syntaxFlag->setEnabled(any);

    const QString body = selected.valueForKeyPath(QStringLiteral("properties.body")).toText();
    {
        const QSignalBlocker blocker(m_syntaxFlag);
        m_syntaxFlag->setChecked(m_editor->selectedSnippetIsColored());
    }
    // The tags being typed stay as they are; any other change of them shows.
    const bool sameRecord = m_shownRecord == selected.object() && m_shownRecord;
    if (!sameRecord || !m_tagField->hasFocus()) {
        const auto email = selected.objectAs<Email>();
        const QStringList tags = email && email->tags() ? email->tags()->toStringList() : QStringList();
        if (!sameRecord || tags != m_tagField->tags())
            m_tagField->setTags(tags);
    }
    // An unchanged record and body leave the view alone, so the cursor and undo history survive a
    // mere rearrangement. A null m_shownBody never counts as shown.
    if (sameRecord && m_shownBody == body && !m_shownBody.isNull())
        return;
    m_shownRecord = selected.object();
    // This is the stored form, not the shown one, because the next call compares it with the
    // stored body.
    m_shownBody = body;
    // showText changes the view, which makes it emit textChanged. Without the flag, textEdited
    // would write the shown form back, and merely selecting a snippet stored as "a\r\nb" would
    // turn it into "a\nb".
    m_showing = true;
    m_editor->showText(shownForm(body));
    m_showing = false;
}

void SnippetEditor::textEdited()
{
    if (m_showing || !m_shownRecord)
        return;
    const Value snippet = m_outlets.itemsController->selectedObject();
    // If the selection has moved on while the view still holds the earlier snippet, writing now
    // would put that snippet's text into the newly selected one.
    if (snippet.object() != m_shownRecord)
        return;
    if (const DictionaryRef properties = Record::propertiesOf(snippet)) {
        // Remembered before it is stored: should the store lead back to showSelected, the body
        // already matches and the view is not refilled while the user types.
        m_shownBody = m_editor->text();
        properties->set(QStringLiteral("body"), m_shownBody);
    }
}

void SnippetEditor::tagsEdited()
{
    // The tags go to the record whose tags the field shows, not to whatever the list has selected
    // now. The cast gives null for no record or one that is not an Email.
    const auto email = std::dynamic_pointer_cast<Email>(m_shownRecord);
    if (!email)
        return;
    // Tokens "a ", "" and "b" are stored as "a" and "b". The field may then differ from the
    // record, which is why showSelected leaves it alone while it has the focus on the same record.
    QStringList tags;
    for (const QString &tag : m_tagField->tags())
        if (const QString name = tag.trimmed(); !name.isEmpty())
            tags << name;
    email->setTags(ArrayObject::fromStrings(tags));
}

void SnippetEditor::syntaxFlagClicked(bool on)
{
    const Value snippet = m_outlets.itemsController->selectedObject();
    const DictionaryRef properties = Record::propertiesOf(snippet);
    if (!properties)
        return;
    // The flag is kept as the text "1" or "0", and is set before the editor is called so that the
    // snippet already carries the new state.
    properties->set(QStringLiteral("syntax"), on ? QStringLiteral("1") : QStringLiteral("0"));
    m_editor->removeColor(m_syntaxFlag);
}

} // namespace vellumo
