/*
 * Runs a PasteBack against two QPlainTextEdit views, two lists and a recording key port, and
 * checks what reaches the clipboard, which keys are typed and what the watcher then records. A
 * paste-back has two halves: the call itself sets allowInsert to 1, fills the clipboard and clicks
 * the toggle button, and a delayed half posts the keys and puts allowInsert back to 0. The tests
 * therefore check the first half right after the call, then run the event loop through
 * waitForRelease() before they look at the keys or poll the watcher again.
 */
#include "ClipboardFixture.h"

#include "Email.h"
#include "PasteBack.h"
#include "RecordingKeyEventPort.h"
#include "TerminalWindowClasses.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vellumo;
using namespace vellumo::test;

namespace {

// A main window as the interface builds it: the two detail views following the
// selected clipping and snippet (as the list shows it after every change), the toggle control that hides the window, a
// status line; and a second window of the program that must step aside too.
struct PasteBackFixture : ClipboardFixture {
    QWidget window;
    QWidget otherWindow;
    QPlainTextEdit *clippingTextView = new QPlainTextEdit(&window);
    QPlainTextEdit *archiveTextView = new QPlainTextEdit(&window);
    QPushButton *toggleButton = new QPushButton(&window);
    QLabel *statusLine = new QLabel(&window);
    ListController items;
    RecordingKeyEventPort keys;
    // Members are initialised in the order they are declared, so the views, the button, the status
    // line and the port must stand above this one, which copies the pointers and is destroyed
    // before what they point to.
    PasteBack paste{defaults,
                    watcher,
                    clipboard,
                    keys,
                    {clippingTextView, &clippings, archiveTextView, &items, toggleButton, statusLine}};

    PasteBackFixture()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{clippingTextView, archiveTextView, toggleButton, statusLine})
            layout->addWidget(w);
        // newObject() gets its entries from this factory; addSnippet() relies on the Email having
        // a "properties" dictionary to write to.
        items.setObjectFactory([] { return Value(std::make_shared<Email>()); });
        items.setContent(ArrayObject::make());
        QObject::connect(toggleButton, &QPushButton::clicked, &window, &QWidget::hide);
        for (auto [view, list] : {std::pair{clippingTextView, &clippings}, std::pair{archiveTextView, &items}}) {
            // The two pointers are captured by value because the loop variables are gone by the
            // time a signal arrives.
            const auto update = [view, list] { follow(view, *list); };
            QObject::connect(list, &ListController::selectionChanged, view, update);
            QObject::connect(list, &ListController::arrangementChanged, view, update);
        }
        window.show();
        otherWindow.show();
    }

    static void follow(QPlainTextEdit *view, const ListController &list)
    {
        // This replaces the whole text, so anything typed into a view is lost as soon as its list
        // signals a change.
        view->setPlainText(list.selectedObject().valueForKeyPath(QStringLiteral("properties.body")).toText());
    }

    void addSnippet(const QString &body)
    {
        const Value snippet = items.newObject();
        // The body goes in before the entry joins the list, since the view is filled from the
        // list's signals and a later write to the dictionary would not by itself refresh it.
        snippet.valueForKeyPath(QStringLiteral("properties")).dictionary()->set(QStringLiteral("body"), body);
        items.addObject(snippet);
    }

    qint64 allowInsert() const { return defaults.integer(QStringLiteral("allowInsert")); }
    // The delayed half has run once allowInsert is back to 0.
    bool waitForRelease() { return QTest::qWaitFor([this] { return allowInsert() == 0; }, 5000); }
};

} // namespace

// Each test function builds its own PasteBackFixture, so no window, snippet or recorded key
// carries over from one data row to the next.
class TestPasteBack : public QObject {
    Q_OBJECT
private slots:
    void insertItemSendsTheShownTabsTextAndTypesCommandV_data();
    void insertItemSendsTheShownTabsTextAndTypesCommandV();
    void watcherAfterPasteBack();
    void copyLeavesTheTextAndTypesNothing();
    void withoutKeystrokesPasteBackIsACopyAndSaysSoOnce();
    void sendsTheEntryAsTheClipboardHadIt_data();
    void sendsTheEntryAsTheClipboardHadIt();
    void terminalsGetCtrlShiftV_data();
    void terminalsGetCtrlShiftV();
};

void TestPasteBack::insertItemSendsTheShownTabsTextAndTypesCommandV_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("sent");
    // Only tab 0 sends the clipping; 1, 2 and 3 are all expected to send the snippet.
    for (int tab : {0, 1, 2, 3})
        QTest::addRow("tab %d", tab) << tab << (tab == 0 ? "the clipping" : "the snippet");
}

void TestPasteBack::insertItemSendsTheShownTabsTextAndTypesCommandV()
{
    QFETCH(int, tab);
    QFETCH(QString, sent);
    PasteBackFixture f;
    f.copy("the clipping");
    f.addSnippet("the snippet");
    f.defaults.set(QStringLiteral("selectedTabIndex"), tab);
    QSignalSpy toggled(f.toggleButton, &QPushButton::clicked);

    f.paste.insertItem();
    // Nothing has returned to the event loop since insertItem(), so the delayed half cannot have
    // run and the 1 is still there to be seen.
    QCOMPARE(f.allowInsert(), 1);
    QCOMPARE(f.clipboard.text(), sent);
    QCOMPARE(toggled.count(), 1);
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.otherWindow.isVisible());
    QVERIFY(f.keys.posted().isEmpty()); // not before the program has stepped aside

    QVERIFY(f.waitForRelease());
    // The sequence is written out here, not taken from PasteBack::commandV(), so that a change
    // there is noticed. Key 55 goes down first and up last, which keeps it held while v is pressed
    // and released.
    const QList<KeyEvent> commandV{{55, QChar(), true}, {9, u'v', true}, {9, u'v', false}, {55, QChar(), false}};
    QCOMPARE(f.keys.posted(), commandV);
    QCOMPARE(f.keys.sequences(), 1);
}

// The watcher resumes, sees the clipboard changed, and compares it with the
// selected clipping: a clipping sent back is that clipping, a snippet is new.
void TestPasteBack::watcherAfterPasteBack()
{
    PasteBackFixture f;
    f.copy("the clipping");
    f.addSnippet("the snippet");

    f.paste.insertItem();
    f.watcher.pollPB(); // suspended
    QVERIFY(f.waitForRelease());
    f.watcher.pollPB();
    // The text sent back equals the selected clipping, so the list keeps one entry and does not
    // gain a second.
    QCOMPARE(f.shown(), QStringList{"the clipping"});

    f.defaults.set(QStringLiteral("selectedTabIndex"), 1);
    f.paste.insertItem();
    QVERIFY(f.waitForRelease());
    f.watcher.pollPB();
    QCOMPARE(f.shown(), (QStringList{"the snippet", "the clipping"}));
}

void TestPasteBack::copyLeavesTheTextAndTypesNothing()
{
    PasteBackFixture f;
    f.copy("the clipping");
    QSignalSpy toggled(f.toggleButton, &QPushButton::clicked);

    f.paste.copyItem();
    QCOMPARE(f.allowInsert(), 1);
    QCOMPARE(toggled.count(), 1);
    QVERIFY(f.waitForRelease());
    QCOMPARE(f.clipboard.text(), QStringLiteral("the clipping"));
    QVERIFY(f.keys.posted().isEmpty());

    // The first poll meets the program's own copy, the next text comes from elsewhere. Exactly two
    // entries show that the own copy was not doubled and that watching has resumed.
    f.watcher.pollPB();
    f.copy("copied elsewhere");
    QCOMPARE(f.shown(), (QStringList{"copied elsewhere", "the clipping"}));
}

void TestPasteBack::withoutKeystrokesPasteBackIsACopyAndSaysSoOnce()
{
    PasteBackFixture f;
    // Set before the paste-back: the clipboard must still be filled and the window hidden, but no
    // key sequence may follow.
    f.keys.setCanPost(false);
    f.copy("the clipping");

    f.paste.insertItem();
    QCOMPARE(f.clipboard.text(), QStringLiteral("the clipping"));
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.statusLine->text().isEmpty());
    QVERIFY(f.waitForRelease());
    QCOMPARE(f.keys.sequences(), 0);

    // Clearing the line lets an empty text after the second paste-back prove that the message was
    // not written again. The check waits for the release, so a message from the delayed half would
    // be caught too.
    f.statusLine->clear();
    f.paste.insertItem();
    QVERIFY(f.waitForRelease());
    QVERIFY(f.statusLine->text().isEmpty());
}

void TestPasteBack::sendsTheEntryAsTheClipboardHadIt_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("edit"); // typed into the snippet view; none: unedited
    QTest::addColumn<QString>("sent");

    // QPlainTextEdit hands a non-breaking space back as a plain one and turns CR LF and U+2028
    // into a newline. The unedited rows thus pass only if the text comes from the entry and not
    // from the view; the edited row expects the view's plain space, "50 km more".
    const QString nbsp = QStringLiteral("50\u00a0km");
    QTest::newRow("non-breaking space") << nbsp << QString() << nbsp;
    QTest::newRow("CR LF line ends") << "one\r\ntwo\r\n" << QString() << "one\r\ntwo\r\n";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QString() << QStringLiteral("a\u2028b");
    QTest::newRow("edited: what the view shows") << nbsp << " more" << "50 km more";
    QTest::newRow("nothing selected") << QString() << QString() << "";
}

void TestPasteBack::sendsTheEntryAsTheClipboardHadIt()
{
    QFETCH(QString, body);
    QFETCH(QString, edit);
    QFETCH(QString, sent);
    PasteBackFixture f;
    f.defaults.set(QStringLiteral("selectedTabIndex"), 1);
    // A null body means that no snippet is added at all, which leaves the list with nothing
    // selected; an empty one would still add an entry.
    if (!body.isNull())
        f.addSnippet(body);
    if (!edit.isNull()) {
        // The edit changes the view's document alone; the entry in the list keeps its old body, so
        // the two differ when insertItem() chooses between them.
        f.archiveTextView->moveCursor(QTextCursor::End);
        f.archiveTextView->insertPlainText(edit);
    }
    f.paste.insertItem();
    QCOMPARE(f.clipboard.text(), sent);
    QVERIFY(f.waitForRelease());
}

void TestPasteBack::terminalsGetCtrlShiftV_data()
{
    QTest::addColumn<QStringList>("windowClass");
    QTest::addColumn<QVariant>("added"); // the user's additions; invalid: none
    QTest::addColumn<bool>("terminal");

    QTest::newRow("unknown window") << QStringList{} << QVariant() << false;
    QTest::newRow("an editor") << QStringList{"gedit", "Gedit"} << QVariant() << false;
    QTest::newRow("xterm") << QStringList{"xterm", "XTerm"} << QVariant() << true;
    // One matching name of the pair is enough: "main" is no terminal, "Alacritty" is.
    QTest::newRow("by the class name alone") << QStringList{"main", "Alacritty"} << QVariant() << true;
    QTest::newRow("GNOME Terminal") << QStringList{"gnome-terminal-server", "Gnome-terminal"} << QVariant() << true;
    QTest::newRow("added as a list") << QStringList{"myterm", "MyTerm"} << QVariant(QStringList{"other", "myterm"})
                                     << true;
    // The text form is split at the comma, the space is dropped and case is ignored, so "other,
    // MYTERM" matches the window's "myterm".
    QTest::newRow("added as a text") << QStringList{"myterm", "MyTerm"} << QVariant(QStringLiteral("other, MYTERM"))
                                     << true;
    QTest::newRow("additions keep the built-in") << QStringList{"kitty", "kitty"} << QVariant(QStringLiteral("myterm"))
                                                 << true;
}

void TestPasteBack::terminalsGetCtrlShiftV()
{
    QFETCH(QStringList, windowClass);
    QFETCH(QVariant, added);
    QFETCH(bool, terminal);
    PasteBackFixture f;
    f.copy("the clipping");
    f.keys.setReceivingWindowClass(windowClass);
    // The list case is tested first because such a QVariant is valid too, and toString() would not
    // yield its two names. An invalid value leaves the setting untouched.
    if (added.typeId() == QMetaType::QStringList) {
        const ArrayRef names = ArrayObject::make();
        for (const QString &name : added.toStringList())
            names->append(name);
        f.defaults.set(TerminalWindowClasses::settingsKey, names);
    } else if (added.isValid()) {
        f.defaults.set(TerminalWindowClasses::settingsKey, added.toString());
    }
    f.paste.insertItem();
    QVERIFY(f.waitForRelease());
    // Keys 55 and 56 are both held around the V, which is upper case here, and are released in the
    // reverse order of pressing.
    const QList<KeyEvent> ctrlShiftV{{55, QChar(), true}, {56, QChar(), true}, {9, u'V', true},
                                     {9, u'V', false},    {56, QChar(), false}, {55, QChar(), false}};
    QCOMPARE(f.keys.posted(), terminal ? ctrlShiftV : PasteBack::commandV());
}

QTEST_MAIN(TestPasteBack)
#include "test_paste_back.moc"
