// Document windows: reading UTF-8 or Mac OS Roman, saving UTF-8 with the file's
// own line breaks, failures that name the file and keep the old one, opening at
// a line or a range from the command words, asking before closing a changed
// document, and the syntax menu chosen by the file's suffix.

#include "Defaults.h"
#include "DocumentController.h"
#include "DocumentWindow.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "WqMultiSyntaxColoredTextDocument.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;

// Qt Test runs init before and cleanup after each test slot, so a test starts from an empty folder
// and a new controller. Tests call the controller, queue the user's answers on m_alerts and
// m_panels beforehand, then check the window, the last alert and the bytes on disk. The two ports
// are plain members and live through the whole run: init clears the alerts but not the panels.
class TestDocuments final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decoding_data();
    void decoding();
    void savesUtf8WithTheFilesLineBreaks();
    void unreadableAndUnwritableFilesAreNamed();
    void opensAtALineOrARange();
    void closingAChangedDocumentAsks();
    void syntaxMenuFollowsTheSuffix();

private:
    QString write(const QString &name, const QByteArray &bytes);

    // Declared first so that, even without cleanup, the folder is destroyed after the controller
    // and the defaults that use paths in it.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Defaults> m_defaults;
    ScriptedAlertPort m_alerts;
    ScriptedPanelPort m_panels;
    std::unique_ptr<DocumentController> m_documents;
};

void TestDocuments::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<Defaults>(m_home->filePath("Vellumo.plist"));
    m_alerts.clear();
    m_documents = std::make_unique<DocumentController>(*m_defaults, m_alerts, m_panels);
}

// Takes things down in the reverse order of init, because the controller was built on the defaults
// and the defaults on a file in the folder.
void TestDocuments::cleanup()
{
    m_documents.reset();
    m_defaults.reset();
    m_home.reset();
}

QString TestDocuments::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_home->filePath(name));
    // A short write counts as a failure too. qFatal ends the run, since QVERIFY returns without a
    // value and cannot be used in a function that returns a QString.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void TestDocuments::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("café €");
    // 0x8e is a UTF-8 continuation byte with no lead byte before it, so the bytes cannot be UTF-8
    // and must be read as Mac OS Roman.
    QTest::newRow("Mac OS Roman") << QByteArray("caf\x8e \xdb \xa5") << QStringLiteral("café € •");
    QTest::newRow("ASCII") << QByteArray("plain") << QStringLiteral("plain");
}

void TestDocuments::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(WqSyntaxColoredTextDocument::decodedText(bytes), text);
}

void TestDocuments::savesUtf8WithTheFilesLineBreaks()
{
    const QString path = write("crlf.txt", "one\r\ntwo\r\n");
    DocumentWindow *window = m_documents->openPath(path);
    QVERIFY(window);
    QCOMPARE(window->textView()->toPlainText(), QStringLiteral("one\ntwo\n"));
    // [*] is Qt's placeholder for the modified mark; windowTitle() returns it unreplaced.
    QCOMPARE(window->windowTitle(), QStringLiteral("crlf.txt[*]"));
    QVERIFY(!window->isWindowModified());
    // The text goes in at the cursor, so it has to be at the end to leave both line breaks before
    // the new character.
    window->textView()->moveCursor(QTextCursor::End);
    window->textView()->insertPlainText(QStringLiteral("€"));
    QVERIFY(window->isWindowModified());
    QVERIFY(m_documents->saveDocument(window));
    QVERIFY(!window->isWindowModified());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("one\r\ntwo\r\n\xe2\x82\xac"));
}

void TestDocuments::unreadableAndUnwritableFilesAreNamed()
{
    QVERIFY(!m_documents->openPath(m_home->filePath("missing.txt")));
    QVERIFY(m_alerts.last().title.contains(QStringLiteral("“missing.txt”")));
    QVERIFY(!m_alerts.last().message.isEmpty());

    const QString path = write("kept.txt", "old");
    DocumentWindow *window = m_documents->openPath(path);
    window->textView()->insertPlainText(QStringLiteral("new "));
    // Saved into a folder that does not exist: an alert, and no success.
    m_panels.answerSave(m_home->filePath("no/such/folder/kept.txt"));
    QVERIFY(!m_documents->saveDocumentAs(window));
    QVERIFY(m_alerts.last().title.contains(QStringLiteral("“kept.txt”")));
    QVERIFY(window->isWindowModified());
    // The failed save must not move the document to the new path, or the next save would go to the
    // missing folder.
    QCOMPARE(window->document()->filePath(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
}

void TestDocuments::opensAtALineOrARange()
{
    const QString path = write("lines.txt", "one\ntwo\nthree\nfour\n");
    const QStringList line = DocumentController::commandFor(path, QStringLiteral("3"), QString());
    QVERIFY(m_documents->openCommand(line));
    QPlainTextEdit *view = m_documents->windows().first()->textView();
    // selectedText() gives a line break as U+2029, not as a newline.
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("three") + QChar(QChar::ParagraphSeparator));
    // Lines one and two take 4 characters each with their breaks, so line three covers positions 8
    // to 13, shown counted from 1.
    QCOMPARE(m_documents->windows().first()->status()->text(), QStringLiteral("Characters 9 to 14"));
    // The same file again: its window, at the new position; ends past the text are kept inside it.
    QVERIFY(m_documents->openCommand(DocumentController::commandFor(path, QString(), QStringLiteral("5-900"))));
    QCOMPARE(m_documents->windows().size(), 1);
    // Characters in the command count from 1: 5 is position 4, and 900 is cut to the text's 19
    // characters.
    QCOMPARE(view->textCursor().selectionStart(), 4);
    QCOMPARE(view->textCursor().selectionEnd(), 19);
    QVERIFY(m_documents->openCommand(DocumentController::commandFor(path, QString(), QStringLiteral("9-2"))));
    // A range that ends before it starts leaves a bare cursor at its first number, 9, which is
    // position 8.
    QCOMPARE(view->textCursor().selectionStart(), 8);
    QCOMPARE(view->textCursor().selectionEnd(), 8);
    QVERIFY(!m_documents->openCommand({QStringLiteral("open"), QStringLiteral("range"), QStringLiteral("x"), path}));
}

void TestDocuments::closingAChangedDocumentAsks()
{
    const QString path = write("ask.txt", "text");
    DocumentWindow *window = m_documents->openPath(path);
    window->textView()->insertPlainText(QStringLiteral("more "));
    m_alerts.answer(QStringLiteral("Cancel"));
    QVERIFY(!m_documents->closeDocument(window));
    QCOMPARE(m_documents->windows().size(), 1);
    m_alerts.answer(QStringLiteral("Don’t Save"));
    QVERIFY(m_documents->closeDocument(window));
    QVERIFY(m_documents->windows().isEmpty());
    QVERIFY(m_alerts.mismatches().isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("text"));
}

void TestDocuments::syntaxMenuFollowsTheSuffix()
{
    WqMultiSyntaxColoredTextDocument::resetSyntaxDefinitionFiles();
    DocumentWindow *window = m_documents->openPath(write("script.py", "def f():\n    return 1\n"));
    auto *document = qobject_cast<WqMultiSyntaxColoredTextDocument *>(window->document());
    QVERIFY(document);
    QVERIFY(document->syntaxDefinitionFilename().endsWith(QStringLiteral("Python.plist")));
    QMenu *menu = window->syntaxMenu();
    // Two items are the least that leave one other than Python to trigger below.
    QVERIFY(menu && menu->actions().size() >= 2);
    // The menu is not popped up here, so the signal that goes before showing is sent by hand
    // before the check marks are read.
    emit menu->aboutToShow();
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        QCOMPARE(item->isChecked(), item->text() == QStringLiteral("Python"));
    // Another item makes its own definition current.
    QAction *other = items.first()->text() == QStringLiteral("Python") ? items.last() : items.first();
    other->trigger();
    emit menu->aboutToShow();
    QVERIFY(other->isChecked());
    QVERIFY(!document->syntaxDefinitionFilename().endsWith(QStringLiteral("Python.plist")));
}

QTEST_MAIN(TestDocuments)
#include "tst_Documents.moc"
