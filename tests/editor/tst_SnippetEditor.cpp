// The snippet editor bound to the selected snippet: colouring flagged snippets
// a moment after a selection or text change (only while the snippets tab
// shows), the plain font for others, edits written back into "body", the tag
// field and the syntax flag; and the editing commands on the text view.

#include "Defaults.h"
#include "FontResolver.h"
#include "EditorFontController.h"
#include "Email.h"
#include "ListController.h"
#include "SnippetEditor.h"
#include "SyntaxRunWriter.h"
#include "TagTokenField.h"
#include "WqSyntaxColoredTextDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace vellumo;

namespace {

// Makes a record as the list holds it: the title is the first 10 characters of the body, and
// syntax is the text "1" for a coloured snippet or "0" for a plain one. Without tags setTags is
// not called at all, so the record has whatever a new Email starts with.
Value snippet(const QString &body, const QString &syntax, const QStringList &tags = {})
{
    auto email = std::make_shared<Email>();
    email->properties()->set(QStringLiteral("title"), body.left(10));
    email->properties()->set(QStringLiteral("body"), body);
    email->properties()->set(QStringLiteral("syntax"), syntax);
    if (!tags.isEmpty())
        email->setTags(ArrayObject::fromStrings(tags));
    return Value(email);
}

// Reads the body from the record instead of the view, so a test sees whether an edit was written
// back.
QString body(const Value &record) { return record.valueForKeyPath(QStringLiteral("properties.body")).toText(); }

} // namespace

// Each test gets a shown window with a text view, a list of three snippets and the editor that
// binds them. A test selects a row, types or clicks, then looks at the record and at the character
// formats. Colouring comes a moment later, so its arrival is polled for up to 2000 ms, while its
// absence under a guard is checked after a fixed wait: polling would accept the state before the
// colouring was due.
class TestSnippetEditor final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void colouredSnippetShowsColours();
    void plainSnippetHasTheDefaultFont();
    void hiddenOrOtherTabChangesNothing();
    void customFontSize();
    void typingIsWrittenBackAndRecoloured();
    void tagFieldReadsAndWritesTags();
    void syntaxFlagColoursAndUncolours();
    void returnRepeatsIndentation_data();
    void returnRepeatsIndentation();
    void indentAndUnindentUndo();
    void goToLineAndStatus();
    void toggles();
    void fontWindowStoresTheChoice();

private:
    // Looks at the first character alone. That suits rows 0 and 1, which start with int; row 2
    // starts with a tab, so tests on it ask for position 1.
    bool keywordColoured() const;
    void select(int row) { m_items->setSelectionIndex(row); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_view = nullptr;
    ListController *m_items = nullptr;
    SnippetEditor *m_editor = nullptr;
    // The same records that the list controller holds, so changes made through the editor show up
    // here.
    QList<Value> m_snippets;
};

void TestSnippetEditor::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<Defaults>(m_home->filePath("Vellumo.plist"));
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(*m_defaults);
    // makeSurePrefsAreInited registers the colours once per run, and every test has a new store,
    // so they are registered on it here as well.
    m_defaults->registerDefaults(WqSyntaxColoredTextDocument::syntaxColorDefaults());
    // 1 is the index of the snippets tab; with another value the editor leaves the colours alone.
    m_defaults->set(QStringLiteral("selectedTabIndex"), qint64(1));
    m_window = std::make_unique<QWidget>();
    auto *splitter = new QSplitter(Qt::Vertical, m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(splitter);
    m_view = new QPlainTextEdit(splitter);
    splitter->addWidget(m_view);
    m_items = new ListController(m_window.get());
    // Row 0 is coloured and tagged, row 1 is plain and untagged, row 2 is coloured, starts with a
    // tab and is the last one; the tests rely on these positions.
    m_snippets = {snippet(QStringLiteral("int x = 1;\n"), QStringLiteral("1"), {QStringLiteral("work")}),
                  snippet(QStringLiteral("int y = 2;\n"), QStringLiteral("0")),
                  snippet(QStringLiteral("\tint z;\n"), QStringLiteral("1"))};
    m_items->setContent(ArrayObject::make(m_snippets));
    m_window->show();
    // The last member supplies tag completions. It answers with the typed text plus x, which makes
    // the result predictable: web gives webx.
    m_editor = new SnippetEditor({m_defaults.get(), m_window.get(), m_view, m_items,
                                  [](const QString &typed, int) { return QStringList{typed + QStringLiteral("x")}; }},
                                 m_window.get());
}

void TestSnippetEditor::cleanup()
{
    // The window goes first because the editor in it was given a bare pointer to the defaults.
    m_window.reset();
    m_defaults.reset();
    m_home.reset();
}

bool TestSnippetEditor::keywordColoured() const
{
    return SyntaxRunWriter::formatAt(m_view->document(), 0).foreground().style() != Qt::NoBrush;
}

void TestSnippetEditor::colouredSnippetShowsColours()
{
    select(0);
    QCOMPARE(m_view->toPlainText(), QStringLiteral("int x = 1;\n"));
    QTRY_VERIFY_WITH_TIMEOUT(keywordColoured(), 2000);
    // The editor sits in the view's place, with the tag field and flag under it.
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("snippetEditor"))->isAncestorOf(m_view));
}

void TestSnippetEditor::plainSnippetHasTheDefaultFont()
{
    // Starts from a coloured snippet, so the check below shows that the colours were taken away
    // and not merely absent from the start.
    select(0);
    QTRY_VERIFY_WITH_TIMEOUT(keywordColoured(), 2000);
    select(1);
    // The plain font's family may be the view's own; its size is not.
    QTRY_VERIFY_WITH_TIMEOUT(!keywordColoured()
                                 && SyntaxRunWriter::formatAt(m_view->document(), 0).font().pointSize() == 12,
                             2000);
    // Compared with what FontResolver makes of the name, because the desktop may lack Lucida
    // Grande itself.
    QCOMPARE(SyntaxRunWriter::formatAt(m_view->document(), 0).font().family(),
             FontResolver::general(QStringLiteral("Lucida Grande")).family());
    QCOMPARE(SyntaxRunWriter::formatAt(m_view->document(), 0).font().pointSize(), 12);
}

void TestSnippetEditor::hiddenOrOtherTabChangesNothing()
{
    // The first colouring after awaking has run.
    QTest::qWait(100);
    m_defaults->set(QStringLiteral("selectedTabIndex"), qint64(0));
    select(1);
    // Ends on the coloured row, where colours would appear if the hidden tab did not hold them
    // back.
    select(0);
    QTest::qWait(200);
    QVERIFY(!keywordColoured());
    m_defaults->set(QStringLiteral("selectedTabIndex"), qint64(1));
    // Now the tab is the right one but the window is hidden, which must hold the colouring back
    // just the same.
    m_window->hide();
    select(2);
    select(0);
    QTest::qWait(200);
    QVERIFY(!keywordColoured());
    // Coloured at the next change on the snippets tab.
    m_window->show();
    // The space moves int from position 0 to 1, hence the position asked for next.
    QTextCursor(m_view->document()).insertText(QStringLiteral(" "));
    QTRY_VERIFY_WITH_TIMEOUT(SyntaxRunWriter::formatAt(m_view->document(), 1).foreground().style() != Qt::NoBrush,
                             2000);
}

void TestSnippetEditor::customFontSize()
{
    m_defaults->set(QStringLiteral("prefsUseCustomFont"), true);
    m_defaults->set(QStringLiteral("prefsFont"), QStringLiteral("DejaVu Sans"));
    // The expected size is 12: the fraction is cut off, as rounding would give 13.
    m_defaults->set(QStringLiteral("prefsSize"), 12.5);
    select(0);
    QTRY_VERIFY_WITH_TIMEOUT(keywordColoured(), 2000);
    QCOMPARE(SyntaxRunWriter::formatAt(m_view->document(), 0).font().pointSize(), 12);
    QCOMPARE(SyntaxRunWriter::formatAt(m_view->document(), 0).font().family(), QStringLiteral("DejaVu Sans"));
}

void TestSnippetEditor::typingIsWrittenBackAndRecoloured()
{
    select(1);
    QTest::qWait(100);
    m_view->setFocus();
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    m_view->setTextCursor(cursor);
    QTest::keyClicks(m_view, "return");
    // No wait here: the record must have the text as soon as the keys are handled.
    QCOMPARE(body(m_snippets[1]), QStringLiteral("int y = 2;\nreturn"));
    // Another snippet's text is not touched by showing it.
    select(0);
    QCOMPARE(body(m_snippets[0]), QStringLiteral("int x = 1;\n"));
    QTRY_VERIFY_WITH_TIMEOUT(keywordColoured(), 2000);
    cursor = QTextCursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    m_view->setTextCursor(cursor);
    QTest::keyClicks(m_view, "int");
    QCOMPARE(body(m_snippets[0]), QStringLiteral("int x = 1;\nint"));
    // The first line takes 11 characters with its break, so the typed int covers positions 11 to
    // 13 and 12 is inside it.
    QTRY_VERIFY_WITH_TIMEOUT(SyntaxRunWriter::formatAt(m_view->document(), 12).foreground().style() != Qt::NoBrush,
                             2000);
}

void TestSnippetEditor::tagFieldReadsAndWritesTags()
{
    TagTokenField *field = m_editor->tagField();
    select(0);
    QCOMPARE(field->text(), QStringLiteral("work"));
    select(1);
    QCOMPARE(field->text(), QString());
    field->setFocus();
    QTest::keyClicks(field, "home, web");
    // The comma separates the tags and the space after it belongs to neither.
    QCOMPARE(m_snippets[1].objectAs<Email>()->tags()->toStringList(), (QStringList{"home", "web"}));
    QCOMPARE(field->updateCompletions(), QStringList{"webx"});
    // With no snippets there is nothing selected to edit, so both fields must switch off.
    m_items->setContent(ArrayObject::make());
    QVERIFY(!field->isEnabled());
    QVERIFY(!m_view->isEnabled());
}

void TestSnippetEditor::syntaxFlagColoursAndUncolours()
{
    QCheckBox *flag = m_editor->syntaxFlag();
    select(1);
    QVERIFY(!flag->isChecked());
    flag->click();
    QCOMPARE(m_snippets[1].valueForKeyPath(QStringLiteral("properties.syntax")).toInteger(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(keywordColoured(), 2000);
    flag->click();
    QCOMPARE(m_snippets[1].valueForKeyPath(QStringLiteral("properties.syntax")).toInteger(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!keywordColoured(), 2000);
    QCOMPARE(m_items->selectionIndexes().indexes(), QList<qint64>{1});
    // The last snippet: no step away, and the selection stays.
    select(2);
    QTRY_VERIFY_WITH_TIMEOUT(SyntaxRunWriter::formatAt(m_view->document(), 1).foreground().style() != Qt::NoBrush,
                             2000);
    flag->click();
    QTRY_VERIFY_WITH_TIMEOUT(SyntaxRunWriter::formatAt(m_view->document(), 1).foreground().style() == Qt::NoBrush,
                             2000);
    QCOMPARE(m_items->selectionIndexes().indexes(), QList<qint64>{2});
}

void TestSnippetEditor::returnRepeatsIndentation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("maintain");
    QTest::addColumn<QString>("after");
    QTest::newRow("two tabs") << QStringLiteral("\t\tfoo") << true << QStringLiteral("\t\tfoo\n\t\t");
    QTest::newRow("text first") << QStringLiteral("foo") << true << QStringLiteral("foo\n");
    // The line is nothing but indentation, so all of it is repeated.
    QTest::newRow("three spaces only") << QStringLiteral("   ") << true << QStringLiteral("   \n   ");
    QTest::newRow("switched off") << QStringLiteral("\tfoo") << false << QStringLiteral("\tfoo\n");
}

void TestSnippetEditor::returnRepeatsIndentation()
{
    QFETCH(QString, text);
    QFETCH(bool, maintain);
    QFETCH(QString, after);
    WqSyntaxColoredTextDocument &editor = m_editor->editor();
    editor.setMaintainIndentation(maintain);
    select(1);
    editor.showText(text);
    m_view->moveCursor(QTextCursor::End);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Return);
    QTest::qWait(150);
    QCOMPARE(m_view->toPlainText(), after);
    // With indentation on there is a value even for a line that has none to repeat, as in the row
    // "text first"; with it off there is no value.
    QCOMPARE(editor.replacementString().has_value(), maintain);
    // One undo takes the break and its indentation.
    m_view->undo();
    QCOMPARE(m_view->toPlainText(), text);
    // A longer paste never indents.
    QTextCursor(m_view->document()).insertText(QStringLiteral("\n\n"));
    QTest::qWait(150);
    QCOMPARE(m_view->toPlainText(), QStringLiteral("\n\n") + text);
}

void TestSnippetEditor::indentAndUnindentUndo()
{
    WqSyntaxColoredTextDocument &editor = m_editor->editor();
    select(1);
    const QString text = QStringLiteral("\tone\n    two\n      six\nrest");
    editor.showText(text);
    // The first three lines have 5, 8 and 10 characters with their breaks, 23 in all, so rest
    // stays outside the selection.
    editor.selectAndShow({0, 23});
    editor.unindentSelection();
    // A line loses one tab or four spaces: six spaces leave two.
    QCOMPARE(m_view->toPlainText(), QStringLiteral("one\ntwo\n  six\nrest"));
    // The selection still covers the three lines, now 4, 4 and 6 characters long.
    QCOMPARE(m_view->textCursor().selectedText().size(), 14);
    editor.indentSelection();
    QCOMPARE(m_view->toPlainText(), QStringLiteral("\tone\n\ttwo\n\t  six\nrest"));
    // Each undo gives the text back exactly as it was.
    m_view->undo();
    QCOMPARE(m_view->toPlainText(), QStringLiteral("one\ntwo\n  six\nrest"));
    m_view->undo();
    QCOMPARE(m_view->toPlainText(), text);
}

void TestSnippetEditor::goToLineAndStatus()
{
    WqSyntaxColoredTextDocument &editor = m_editor->editor();
    QLabel status, image;
    editor.setStatus(&status);
    editor.setSelectionKindImage(&image);
    select(1);
    editor.showText(QStringLiteral("ab\ncd\nef"));
    editor.goToLine(2);
    QCOMPARE(m_view->textCursor().selectionStart(), 3);
    QCOMPARE(m_view->textCursor().selectionEnd(), 6);
    QCOMPARE(status.text(), QStringLiteral("Characters 4 to 6"));
    editor.goToRangeFromToChar(7, 100);
    // 7 counts from 1 and means position 6; 100 is cut to the length of the text, 8.
    QCOMPARE(m_view->textCursor().selectionStart(), 6);
    QCOMPARE(m_view->textCursor().selectionEnd(), 8);
    editor.goToCharacter(2);
    QCOMPARE(status.text(), QStringLiteral("Characters 2 to 2"));
    editor.goToRangeFromToChar(0, 3);
    // Characters count from 1, so 0 names none; the start is still 1, where goToCharacter(2) put
    // it.
    QCOMPARE(m_view->textCursor().selectionStart(), 1);
    editor.selectAndShow({6, 0});
    QCOMPARE(status.text(), QStringLiteral("char 1, line 3 (char 7 in document)"));
    QVERIFY(!image.pixmap().isNull());
    editor.selectAndShow({3, 2});
    QCOMPARE(status.text(), QStringLiteral("char 1 to 2, line 2 (char 4 to 5 in document)"));
}

void TestSnippetEditor::toggles()
{
    WqSyntaxColoredTextDocument &editor = m_editor->editor();
    QAction colouring, indentation, other;
    // The property names the command an item stands for, and validateMenuItem uses it to decide
    // which setting the check mark shows.
    colouring.setProperty(WqSyntaxColoredTextDocument::selectorProperty, "toggleAutoSyntaxColoring:");
    indentation.setProperty(WqSyntaxColoredTextDocument::selectorProperty, "toggleMaintainIndentation:");
    QVERIFY(editor.validateMenuItem(&colouring));
    QVERIFY(colouring.isChecked());
    editor.toggleMaintainIndentation();
    QVERIFY(editor.validateMenuItem(&indentation));
    QVERIFY(!indentation.isChecked());
    editor.setAutoSyntaxColoring(false);
    QVERIFY(!editor.autoSyntaxColoring());
    editor.toggleAutoSyntaxColoring();
    QVERIFY(editor.autoSyntaxColoring());
    QVERIFY(editor.validateMenuItem(&other));
}

void TestSnippetEditor::fontWindowStoresTheChoice()
{
    WqSyntaxColoredTextDocument &editor = m_editor->editor();
    editor.chooseFont();
    EditorFontController *fonts = editor.efontController();
    QVERIFY(fonts && fonts->presWindow()->isVisible());
    editor.chooseFont();
    QCOMPARE(editor.efontController(), fonts);
    // A moment later its button opens the font dialog.
    QTRY_VERIFY_WITH_TIMEOUT(fonts->fontPanel() && fonts->fontPanel()->isVisible(), 2000);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(14.0);
    fonts->changeFont(chosen);
    QCOMPARE(m_defaults->string(QStringLiteral("prefsFont")), QStringLiteral("DejaVu Sans"));
    QCOMPARE(m_defaults->object(QStringLiteral("prefsSize")).toReal(), 14.0);
}

QTEST_MAIN(TestSnippetEditor)
#include "tst_SnippetEditor.moc"
