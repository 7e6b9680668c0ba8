// Recolouring ranges of a text view's document: what lands in the character
// formats, the guards, abandoned recolourings, the font rule and the range that
// an edit recolours.

#include "ColorArray.h"
#include "Defaults.h"
#include "FontResolver.h"
#include "ListController.h"
#include "SyntaxDefinitionCache.h"
#include "SyntaxEngine.h"
#include "SyntaxRunWriter.h"
#include "WqMultiSyntaxColoredTextDocument.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <memory>

using namespace vellumo;

// Lets an Editing value travel through the test table as a QVariant column. The macro has to stand
// outside all namespaces and before processEditing_data uses the type.
Q_DECLARE_METATYPE(vellumo::WqSyntaxColoredTextDocument::Editing)

namespace {

// An editor whose definition is given by the test instead of a resource.
class TestEditor final : public WqSyntaxColoredTextDocument {
public:
    using WqSyntaxColoredTextDocument::WqSyntaxColoredTextDocument;
    DictionaryRef definition;
    bool useFixed = true;
    // Runs in the middle of a recolouring, at the point where it asks for the definition, and so
    // lets a test call the editor while it is busy.
    std::function<void()> whileReading;
    DictionaryRef syntaxDefinitionDictionary() const override
    {
        if (whileReading)
            whileReading();
        return useFixed ? WqSyntaxColoredTextDocument::syntaxDefinitionDictionary() : definition;
    }
};

// Builds one part of a syntax definition, in plain red. End is added only when it was given: the
// default argument is a null string, so an explicit empty end would still be set.
DictionaryRef component(const QString &type, const QString &name, const QString &start, const QString &end = {})
{
    auto d = DictionaryObject::make({{"Type", type}, {"Name", name}, {"Start", start},
                                     {"Color", Value(ArrayObject::make({1.0, 0.0, 0.0}))}});
    if (!end.isNull())
        d->set("End", end);
    return d;
}

DictionaryRef definitionOf(QList<Value> components)
{
    return DictionaryObject::make({{"Components", Value(ArrayObject::make(std::move(components)))}});
}

// <Mode>text</Mode> of the document as its formats say.
QString markUpDocument(const QTextDocument *document)
{
    // Walks the text one character at a time and writes a tag wherever the mode changes.
    // Neighbouring runs of the same mode therefore come out as one.
    const QString text = SyntaxRunWriter::documentText(document);
    QString out, open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString mode = SyntaxRunWriter::modeAt(document, i);
        // A null and an empty QString compare equal, so uncoloured text at the start opens no tag.
        if (mode != open) {
            if (!open.isNull())
                out += "</" + open + ">";
            if (!mode.isNull())
                out += "<" + mode + ">";
            open = mode;
        }
        out += text.at(i);
    }
    if (!open.isNull())
        out += "</" + open + ">";
    return out;
}

QTextCharFormat formatAt(const QTextDocument *document, int pos) { return SyntaxRunWriter::formatAt(document, pos); }

} // namespace

// Each test has its own view, status label and TestEditor to recolour on demand. The results are
// read in three places: the character formats, written out by markUpDocument; the status label,
// which shows the range taken as {start, length}; and the return value, which is false when a
// recolouring was abandoned and true also for a request that was skipped. Tests that need other
// rules switch useFixed off and supply their own definition.
class TestSyntaxDocument final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recolorsIntoFormats();
    void rangeIsTheEndOfTheText();
    void guards();
    void emptyComponentsClearTheRange();
    void abandonedRecoloring();
    void missingDefinitionColorsAsFlat();
    void recoloringUnchangedTextTouchesNothing();
    void undoIsLeftToTheText();
    void formatsFollowTyping();
    void defaultFont();
    void pendingTextIsInstalledFirst();
    void processEditing_data();
    void processEditing();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<QPlainTextEdit> m_view;
    std::unique_ptr<QLabel> m_status;
    std::unique_ptr<TestEditor> m_editor;
};

void TestSyntaxDocument::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<Defaults>(m_home->filePath("Vellumo.plist"));
    // Registered once per run; each test's store gets the colours as well.
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(*m_defaults);
    m_defaults->registerDefaults(WqSyntaxColoredTextDocument::syntaxColorDefaults());
    m_view = std::make_unique<QPlainTextEdit>();
    m_status = std::make_unique<QLabel>();
    m_editor = std::make_unique<TestEditor>(*m_defaults);
    m_editor->setTextView(m_view.get());
    m_editor->setStatus(m_status.get());
}

// The editor goes first, because it was given pointers to the view and the label and a reference
// to the defaults.
void TestSyntaxDocument::cleanup()
{
    m_editor.reset();
    m_status.reset();
    m_view.reset();
    m_defaults.reset();
    m_home.reset();
}

void TestSyntaxDocument::recolorsIntoFormats()
{
    m_view->setPlainText("int x = 1; /* one\ntwo */ \"s\"\n");
    QTextCursor c(m_view->document());
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold is put on int by hand beforehand, so the weight checked below shows that recolouring
    // replaces a format and does not merge into it.
    c.setCharFormat(bold);

    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(m_view->document()),
             QString("<Identifiers>int</Identifiers> x = 1; <Comments>/* one\ntwo */</Comments> <Strings>\"s\"</Strings>\n"));
    const QTextCharFormat keyword = formatAt(m_view->document(), 0);
    QCOMPARE(keyword.fontWeight(), int(QFont::Normal));
    QCOMPARE(keyword.font().family(), FontResolver::general("Lucida Grande").family());
    QCOMPARE(keyword.font().pointSize(), 12);
    QCOMPARE(keyword.foreground().color(), colorValue(m_defaults->object("SyntaxColoring:Color:Identifiers")));
    const QTextCharFormat plain = formatAt(m_view->document(), 4);
    // Uncoloured text gets the font but no brush at all, which leaves its colour to the view.
    QVERIFY(!plain.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!plain.hasProperty(SyntaxRunWriter::WqTextDocumentSyntaxColoringMode));
    QCOMPARE(plain.font().family(), FontResolver::general("Lucida Grande").family());
    // The text is 29 characters long: 11 before the comment, 13 for the comment, a space, 3 for
    // the string and the last break.
    QCOMPARE(m_status->text(), QString("Recoloring syntax in {0, 29}"));
    QVERIFY(!m_editor->syntaxColoringBusy());
}

void TestSyntaxDocument::rangeIsTheEndOfTheText()
{
    // A comment that goes on beyond the range stops at the range's end, and
    // the text outside the range keeps what it had.
    m_view->setPlainText("a /* b */ c /* d */");
    // Six characters reach just past b, so the closing mark at 7 is not seen and the comment is
    // coloured from 2 to 5.
    QVERIFY(m_editor->recolorRange({0, 6}));
    QCOMPARE(markUpDocument(m_view->document()), QString("a <Comments>/* b</Comments> */ c /* d */"));
    // A range beyond the text is shortened to it.
    QVERIFY(m_editor->recolorRange({10, 100}));
    // The text has 19 characters, so 9 are left from position 10.
    QCOMPARE(m_status->text(), QString("Recoloring syntax in {10, 9}"));
    QCOMPARE(markUpDocument(m_view->document()), QString("a <Comments>/* b</Comments> */ c<Comments>/* d */</Comments>")
                                                     .replace("c<", "c <"));
}

void TestSyntaxDocument::guards()
{
    m_view->setPlainText("/* x */");
    m_status->setText("before");
    // An empty range counts as done, yet does nothing: not even the status is rewritten.
    QVERIFY(m_editor->recolorRange({0, 0}));
    QCOMPARE(m_status->text(), QString("before"));
    QCOMPARE(markUpDocument(m_view->document()), QString("/* x */"));

    TestEditor noView(*m_defaults);
    noView.setStatus(m_status.get());
    QVERIFY(noView.recolorCompleteFile());
    QCOMPARE(m_status->text(), QString("before"));

    // A request that comes while a recolouring runs is dropped.
    int nested = 0;
    // QVERIFY in here returns from the lambda alone, so nested is counted at the end and checked
    // outside: it would stay 0 if an inner check failed.
    m_editor->whileReading = [&] {
        QVERIFY(m_editor->syntaxColoringBusy());
        // A dropped request reports success, since nothing was abandoned.
        QVERIFY(m_editor->recolorRange({0, 1}));
        QVERIFY(m_editor->processEditing({0, 1, 1, false}));
        ++nested;
    };
    QVERIFY(m_editor->recolorCompleteFile());
    // The hook holds nested by reference and must not outlive this function.
    m_editor->whileReading = nullptr;
    QCOMPARE(nested, 1);
    QCOMPARE(m_status->text(), QString("Recoloring syntax in {0, 7}"));
    QCOMPARE(markUpDocument(m_view->document()), QString("<Comments>/* x */</Comments>"));
}

void TestSyntaxDocument::emptyComponentsClearTheRange()
{
    m_view->setPlainText("if (x) \"s\"");
    QVERIFY(m_editor->recolorCompleteFile());
    QVERIFY(markUpDocument(m_view->document()).contains("<Strings>"));
    m_editor->useFixed = false;
    m_editor->definition = definitionOf({});
    // The range is if (x) with the space after it, positions 0 to 6; the string starts at 7 and
    // keeps its colour.
    QVERIFY(m_editor->recolorRange({0, 7}));
    QCOMPARE(markUpDocument(m_view->document()), QString("if (x) <Strings>\"s\"</Strings>"));
    QCOMPARE(formatAt(m_view->document(), 0).font().family(), FontResolver::general("Lucida Grande").family());
}

void TestSyntaxDocument::abandonedRecoloring()
{
    m_view->setPlainText("/* a */ \"b\"");
    QVERIFY(m_editor->recolorCompleteFile());
    const QString before = markUpDocument(m_view->document());
    auto nameless = component("String", "S", "\"", "\"");
    // The first component is complete and this one is not, so the pass fails although part of the
    // definition was usable.
    nameless->remove("Name");
    m_editor->useFixed = false;
    m_editor->definition = definitionOf({Value(component("BlockComment", "C", "/*", "*/")), Value(nameless)});
    QVERIFY(!m_editor->recolorCompleteFile());
    QVERIFY(!m_editor->coloringError().isEmpty());
    QVERIFY(!m_editor->syntaxColoringBusy());
    // The old formats are still there as a whole: nothing of the failed pass, such as its C runs,
    // was written.
    QCOMPARE(markUpDocument(m_view->document()), before);
    QCOMPARE(m_status->text(), QString("Recoloring syntax in {0, 11}"));
    // The editor stays usable.
    m_editor->useFixed = true;
    QVERIFY(m_editor->recolorCompleteFile());
}

void TestSyntaxDocument::missingDefinitionColorsAsFlat()
{
    m_defaults->set("SyntaxColoring:UserIdentifiers", Value(ArrayObject::fromStrings({"mine"})));
    WqMultiSyntaxColoredTextDocument editor(*m_defaults);
    editor.setTextView(m_view.get());
    m_view->setPlainText("int mine; \"a\\\" minefield");
    // No recolouring is asked for after this; the formats must be in place when the call returns.
    editor.setSyntaxDefinitionFilename(m_home->filePath("gone.plist"));
    // Without a definition the rules are simpler. A string ends at the next quote even after a
    // backslash, and a user identifier is matched inside longer words, so minefield is coloured up
    // to its fourth letter.
    QCOMPARE(markUpDocument(m_view->document()),
             QString("int <SyntaxColoring:Identifier2>mine</SyntaxColoring:Identifier2>; "
                     "<SyntaxColoring:DoubleQuotedString>\"a\\\"</SyntaxColoring:DoubleQuotedString> "
                     "<SyntaxColoring:Identifier2>mine</SyntaxColoring:Identifier2>field"));
    QCOMPARE(formatAt(m_view->document(), 4).foreground().color(),
             colorValue(m_defaults->object("SyntaxColoring:Color:Identifiers2")));
}

void TestSyntaxDocument::recoloringUnchangedTextTouchesNothing()
{
    m_view->setPlainText("int x; // a\n/* b\n\nc */ \"d\"\n");
    QTextDocument *document = m_view->document();
    const QString text = SyntaxRunWriter::documentText(document);
    const SyntaxColoring coloring = SyntaxEngine::recolor(text, m_editor->syntaxDefinitionDictionary(),
                                                          [this](const QString &key) { return m_defaults->object(key); });
    const QTextCharFormat defaults = *m_editor->defaultTextAttributes();
    int changes = 0;
    connect(document, &QTextDocument::contentsChange, this, [&] { ++changes; });
    // apply returns whether it changed a format: true on the uncoloured text, false when the same
    // runs are already there.
    QVERIFY(SyntaxRunWriter::apply(document, 0, text.size(), coloring.runs, defaults));
    QVERIFY(!SyntaxRunWriter::apply(document, 0, text.size(), coloring.runs, defaults));
    // Colours are no edit of the text: nothing is reported, nothing to undo.
    QCOMPARE(changes, 0);
    QVERIFY(!document->isUndoAvailable());
    QCOMPARE(markUpDocument(document),
             QString("<Identifiers>int</Identifiers> x; <Comments>// a</Comments>\n<Comments>/* b\n\nc */</Comments> "
                     "<Strings>\"d\"</Strings>\n"));
}

void TestSyntaxDocument::undoIsLeftToTheText()
{
    m_view->setPlainText("x = 1;");
    QTextDocument *document = m_view->document();
    connect(document, &QTextDocument::contentsChange, this, [document](int position, int removed, int added) {
        SyntaxRunWriter::followEdit(document, position, removed, added);
    });
    QVERIFY(m_editor->recolorCompleteFile());
    QTextCursor typing(document);
    // An opening quote alone makes no string; the closing one added at the end turns the whole
    // line into one.
    typing.insertText("\"");
    QVERIFY(m_editor->recolorCompleteFile());
    typing.movePosition(QTextCursor::End);
    typing.insertText("\"");
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(document), QString("<Strings>\"x = 1;\"</Strings>"));
    // Two typed characters, two undo steps: recolouring adds none.
    document->undo();
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(document), QString("\"x = 1;"));
    document->undo();
    // setPlainText cleared the history, so the two quotes were the only steps.
    QVERIFY(!document->isUndoAvailable());
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(document), QString("x = 1;"));
    document->redo();
    document->redo();
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(document), QString("<Strings>\"x = 1;\"</Strings>"));
}

void TestSyntaxDocument::formatsFollowTyping()
{
    // Until the next recolouring, typed text takes the format of the character
    // before it and the rest of the line keeps its own.
    m_view->setPlainText("int x; /* c */\nint y;");
    QTextDocument *document = m_view->document();
    connect(document, &QTextDocument::contentsChange, this, [document](int position, int removed, int added) {
        SyntaxRunWriter::followEdit(document, position, removed, added);
    });
    QVERIFY(m_editor->recolorCompleteFile());
    QTextCursor cursor(document);
    // Position 3 is right behind int, so eg joins its run and not the plain text that follows.
    cursor.setPosition(3);
    cursor.insertText("eg");
    QCOMPARE(markUpDocument(document), QString("<Identifiers>integ</Identifiers> x; <Comments>/* c */</Comments>\n"
                                               "<Identifiers>int</Identifiers> y;"));
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCOMPARE(markUpDocument(document), QString("<Identifiers>teg</Identifiers> x; <Comments>/* c */</Comments>\n"
                                               "<Identifiers>int</Identifiers> y;"));
}

void TestSyntaxDocument::defaultFont()
{
    const QString installed = QFontDatabase::families().value(0);
    QVERIFY(!installed.isEmpty());
    auto snippets = ArrayObject::make({Value(DictionaryObject::make(
        {{"properties", Value(DictionaryObject::make({{"syntax", "1"}}))}}))});
    ListController controller;
    controller.setContent(snippets);
    controller.setSelectionIndex(0);
    m_editor->setArrayContoller(&controller);
    m_defaults->set("prefsFont", installed);
    m_defaults->set("prefsSize", 12.5);

    QCOMPARE(m_editor->defaultTextAttributes()->font().family(), FontResolver::general("Lucida Grande").family());
    m_defaults->set("prefsUseCustomFont", true);
    QCOMPARE(m_editor->defaultTextAttributes()->font().family(), installed);
    // 12.5 becomes 12, so the fraction is dropped and not rounded up.
    QCOMPARE(m_editor->defaultTextAttributes()->font().pointSize(), 12);
    m_defaults->set("prefsSize", "9");
    QCOMPARE(m_editor->defaultTextAttributes()->font().pointSize(), 9);

    // An uncoloured snippet keeps the fixed font.
    snippets->at(0).dictionary()->value("properties").dictionary()->set("syntax", 0);
    QCOMPARE(m_editor->defaultTextAttributes()->font().family(), FontResolver::general("Lucida Grande").family());
    snippets->at(0).dictionary()->value("properties").dictionary()->set("syntax", 1);

    // A family this desktop lacks, the stored "Monaco" among them, stands for
    // the desktop's fixed-width font: the snippet is still coloured, in that font.
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const char *missing : {"Monaco", "No Such Font Vellumo"}) {
        if (QFontDatabase::hasFamily(QLatin1String(missing)))
            continue;
        m_defaults->set("prefsFont", QString::fromLatin1(missing));
        // The stored name is left alone; the substitute is chosen when the attributes are made.
        QCOMPARE(m_defaults->string("prefsFont"), QString::fromLatin1(missing));
        const std::optional<QTextCharFormat> attributes = m_editor->defaultTextAttributes();
        QVERIFY(attributes);
        QCOMPARE(attributes->font().family(), fixedFamily);
        QCOMPARE(attributes->font().pointSize(), 9);
        m_view->setPlainText("\"s\" /* c */");
        QVERIFY(m_editor->recolorCompleteFile());
        QCOMPARE(markUpDocument(m_view->document()), QString("<Strings>\"s\"</Strings> <Comments>/* c */</Comments>"));
        QCOMPARE(formatAt(m_view->document(), 0).font().family(), fixedFamily);
    }
    // The controller is local to this test while m_editor lives on until cleanup, so the pointer
    // has to be taken back.
    m_editor->setArrayContoller(nullptr);
}

void TestSyntaxDocument::pendingTextIsInstalledFirst()
{
    m_editor->setSourceCode(QString("/* pending */"));
    // The first pass puts the pending text into the view and stops there; colours come with the
    // second one.
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(m_view->toPlainText(), QString("/* pending */"));
    QVERIFY(!m_editor->sourceCode());
    QCOMPARE(markUpDocument(m_view->document()), QString("/* pending */"));
    QVERIFY(m_editor->recolorCompleteFile());
    QCOMPARE(markUpDocument(m_view->document()), QString("<Comments>/* pending */</Comments>"));
}

void TestSyntaxDocument::processEditing_data()
{
    QTest::addColumn<QString>("text");
    // In the rows below the values are the place of the edit, its length, the change in length and
    // whether it was an undo.
    QTest::addColumn<WqSyntaxColoredTextDocument::Editing>("editing");
    QTest::addColumn<QString>("recolored");

    //                    0         1          2         3
    //                    0123456 7890123456 789012345 6789012
    const QString text = "int a;\n/* one\ntwo\nthree */\nint b;\n";
    // Position 15 lies in two, inside the comment run at 7 to 25, so the 19 characters of the run
    // are taken.
    QTest::newRow("typing inside a comment: its earlier run and the line")
        << text << WqSyntaxColoredTextDocument::Editing{15, 1, 1, false} << "{7, 19}";
    // The break at 26 is included and the one at 33 is not: 26 to 32 make 7 characters.
    QTest::newRow("typing on a line: the line from the break before it")
        << text << WqSyntaxColoredTextDocument::Editing{28, 1, 1, false} << "{26, 7}";
    // From 2 the widened range still lies on the first line, which is 0 to 5 without its break.
    QTest::newRow("deleting widens by a character each side")
        << text << WqSyntaxColoredTextDocument::Editing{2, 0, -1, false} << "{0, 6}";
    QTest::newRow("deleting at the end of the text")
        << text << WqSyntaxColoredTextDocument::Editing{33, 0, -1, false} << "{26, 7}";
    // The given position 0 is ignored; the cursor that processEditing puts at 30 leads to the last
    // line.
    QTest::newRow("undo: around the selection, widened")
        << text << WqSyntaxColoredTextDocument::Editing{0, 0, 0, true} << "{26, 7}";
}

void TestSyntaxDocument::processEditing()
{
    QFETCH(QString, text);
    QFETCH(WqSyntaxColoredTextDocument::Editing, editing);
    QFETCH(QString, recolored);
    m_view->setPlainText(text);
    // The first row needs an existing comment run to find, so the text is coloured once before the
    // edit is reported.
    QVERIFY(m_editor->recolorCompleteFile());
    QTextCursor selection(m_view->document());
    selection.setPosition(30);
    m_view->setTextCursor(selection);
    // Clears the message of that first pass, so the comparison cannot match an old one.
    m_status->clear();
    QVERIFY(m_editor->processEditing(editing));
    QCOMPARE(m_status->text(), "Recoloring syntax in " + recolored);
}

QTEST_MAIN(TestSyntaxDocument)
#include "tst_SyntaxDocument.moc"
