/*
 * Drives the library's commands on a started program and checks the records, tabs, alerts, panels
 * and files that result. Each test gets a fresh fixture, fills the delegate's lists, queues
 * answers for the alerts and file panels and then sends an action by name. The send is
 * synchronous, so most outcomes are checked right after it. Tests that depend on focus, scrolling
 * or an open editor show the window first and wait for it. Records are compared by identity where
 * it matters which object stayed or went.
 */
#include "LibraryFixture.h"

#include "AddArchivesPanel.h"
#include "DetailTextPrinter.h"
#include "KeyedArchiver.h"
#include "LibrarySheet.h"
#include "MainWindow.h"
#include "NewGroupPanel.h"
#include "PropertyList.h"
#include "TagTokenField.h"
#include "TestFiles.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace vellumo;

namespace {

// The data rows store these as plain ints, and listOf turns them back into a controller.
enum List { Clippings, Groups, Snippets, Recents };

// A number other than the first three gives the recents controller, so a new list needs its own
// case here.
ListController *listOf(PlinkettAppDelegate &d, int list)
{
    const MainViews &v = d.views();
    switch (list) {
    case Clippings:
        return v.tabs.clippings.clippingsController;
    case Groups:
        return v.tabs.snippets.archivsController;
    case Snippets:
        return v.tabs.snippets.itemsController;
    default:
        return v.tabs.recents.recentController;
    }
}

// A controller without content counts as an empty list, so callers can compare the result without
// a null check.
QList<Value> contentOf(const ListController *list) { return list->content() ? list->content()->items() : QList<Value>(); }

// True for the same objects in the same order; equal copies do not count. The sizes are compared
// first because the loop uses positions of a to read b.
bool sameObjects(const QList<Value> &a, const QList<Value> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a.at(i).isSameAs(b.at(i)))
            return false;
    return true;
}

// Calls make with 0 up to count - 1 in that order, so the index can go into the text of a record.
QList<Value> records(int count, const std::function<Value(int)> &make)
{
    QList<Value> out;
    for (int i = 0; i < count; ++i)
        out << make(i);
    return out;
}

// The file is closed on return, so the bytes are written out before the caller lets the program
// read them. A failed open marks the running test as failed and leaves only this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The library's commands on a started program: what they change, what they ask
// and what they leave alone.
class LibraryCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;

    // Gives three clippings, groups and recents, so a test can select index 1 and still have other
    // entries that must survive. Only the first group has snippets, and selecting it at the end is
    // what brings them into the snippets controller.
    void fillLists()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        d.setMailboxes(ArrayObject::make(records(3, [](int i) { return makeClipping(QStringLiteral("clip %1").arg(i)); })));
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("G0"), {makeSnippet(QStringLiteral("a")),
                                                                          makeSnippet(QStringLiteral("b")),
                                                                          makeSnippet(QStringLiteral("c"))}),
                                         makeGroup(QStringLiteral("G1")), makeGroup(QStringLiteral("G2"))}));
        d.setRecents(ArrayObject::make(records(3, [](int i) { return makeEntry<Recent>(QStringLiteral("r%1").arg(i)); })));
        v.tabs.snippets.archivsController->setSelectionIndex(0);
    }

private slots:
    // Runs before each test and each data row, so lists, settings and queued answers never carry
    // over.
    void init() { f = std::make_unique<LibraryFixture>(); }
    void cleanup() { f.reset(); }

    void clearingWhileSearchingRemovesOnlyTheShownClippings()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // i % 7 == 3 holds for 3, 10 and 17, so the search finds 3 of the 20 clippings and 17 must
        // stay.
        d.setMailboxes(ArrayObject::make(records(20, [](int i) {
            return makeClipping(i % 7 == 3 ? QStringLiteral("needle %1").arg(i) : QStringLiteral("hay %1").arg(i));
        })));
        v.tabs.clippings.clippingSearch->setText(QStringLiteral("needle"));
        QCOMPARE(v.tabs.clippings.clippingsController->count(), 3);

        // The answer has to be queued before the send, because the question comes up and is
        // answered while the command runs.
        f->alerts->answer(QStringLiteral("Clear"));
        QVERIFY(f->send("clearClippingList"));
        // The question says what goes.
        QCOMPARE(f->alerts->last().title, QStringLiteral("Clear the shown clippings"));
        QCOMPARE(f->alerts->last().message, QStringLiteral("Do you really want to clear the 3 clippings that the "
                                                           "search shows? The other clippings stay."));
        QCOMPARE(d.mailboxes()->size(), 17);
        for (const Value &clipping : *d.mailboxes())
            QVERIFY(text(clipping, "body").startsWith(QStringLiteral("hay")));
        // With the search gone the controller has to show all that the delegate's list still
        // holds, so both must agree on 17.
        v.tabs.clippings.clippingSearch->clear();
        QCOMPARE(v.tabs.clippings.clippingsController->count(), 17);
    }

    void confirmations_data()
    {
        // The slot name, passed on to send() as it stands.
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("tab"); // after the command; 3 is where the test starts
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("clears");

        QTest::newRow("clear clippings") << QByteArray("clearClippingList") << int(Clippings) << 0
                                         << "Clear all clippings" << "Do you really want to clear all clippings?"
                                         << "Clear" << true;
        QTest::newRow("clear recents") << QByteArray("clearRecentList") << int(Recents) << 2
                                       << "Clear all recent documents"
                                       << "Do you really want to clear all recent documents?" << "Clear" << true;
        QTest::newRow("delete snippet") << QByteArray("deleteItem") << int(Snippets) << 1 << "Delete snippet"
                                        << "Do you really want to delete the selected snippet?" << "Delete" << false;
        QTest::newRow("delete clipping") << QByteArray("deleteClipping") << int(Clippings) << 0 << "Delete clipping"
                                         << "Do you really want to delete the selected clipping?" << "Delete" << false;
        QTest::newRow("delete recent") << QByteArray("deleteRecent") << int(Recents) << 2
                                       << "Remove recent document from list"
                                       << "Do you really want to remove the selected recent document from list? The "
                                          "document itself won't be touched."
                                       << "Remove" << false;
        // Expects tab 3, where the test starts: deleting a group does not switch tabs, unlike the
        // other commands in this table.
        QTest::newRow("delete group") << QByteArray("deleteGroup") << int(Groups) << 3 << "Delete group"
                                      << "Do you really want to delete the selected group?" << "Delete" << false;
    }

    // Cancel changes nothing but the tab; the first button does the deed, on the
    // selected entry only (and a group takes its snippets along).
    void confirmations()
    {
        QFETCH(QByteArray, action);
        QFETCH(int, list);
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(bool, clears);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        fillLists();
        ListController *controller = listOf(d, list);
        // Selects the second row, so that a command which took the first entry instead of the
        // selected one would be noticed.
        controller->setSelectionIndex(1);
        const QList<Value> before = contentOf(controller);
        const Value selected = controller->selectedObject();
        // A reference to the group's own list, not a copy, so its size further down tells what the
        // commands did to the group itself.
        const ArrayRef firstGroupsSnippets = d.archives()->at(0).valueForKeyPath(QStringLiteral("emails")).array();
        f->setTab(3);

        // First round, with Cancel. One alert in total also means that neither the start of the
        // program nor the filling of the lists raised one.
        f->alerts->answer(QStringLiteral("Cancel"));
        QVERIFY(f->send(action.constData()));
        QCOMPARE(f->tab(), qint64(tab));
        QCOMPARE(f->alerts->shown().size(), 1);
        QCOMPARE(f->alerts->last().title, title);
        QCOMPARE(f->alerts->last().message, message);
        QCOMPARE(f->alerts->last().buttons, (QStringList{button, QStringLiteral("Cancel")}));
        // Contents and selection must both be as before, since the second round sends the same
        // action and relies on the same selected record.
        QVERIFY(sameObjects(contentOf(controller), before));
        QCOMPARE(controller->selectedObject().isSameAs(selected), true);
        QCOMPARE(firstGroupsSnippets->size(), 3);

        // Second round: the same action, now answered with the button that the data row names.
        f->alerts->answer(button);
        QVERIFY(f->send(action.constData()));
        // The count covers only the shown rows, so the content is checked as well; an empty
        // display could still hide records.
        if (clears) {
            QCOMPARE(controller->count(), 0);
            QVERIFY(contentOf(controller).isEmpty());
            return;
        }
        // The selected row's entry: records without dates can be shown in any order.
        QList<Value> expected = before;
        expected.removeIf([&selected](const Value &record) { return record.isSameAs(selected); });
        QVERIFY(sameObjects(contentOf(controller), expected));
        // Deleting through the snippets controller has to reach the list inside the group, which
        // goes from 3 to 2.
        if (list == Snippets)
            QCOMPARE(firstGroupsSnippets->size(), 2);
        QCOMPARE(f->alerts->mismatches(), QStringList());
    }

    void commandsWithoutTheirEntryOnlyBeep_data()
    {
        // The lists are not filled here, so each command finds no entry to work on. The tab column
        // is the tab expected afterwards.
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<int>("tab");
        QTest::newRow("clear clippings") << QByteArray("clearClippingList") << 0;
        QTest::newRow("clear recents") << QByteArray("clearRecentList") << 2;
        QTest::newRow("delete snippet") << QByteArray("deleteItem") << 1;
        QTest::newRow("delete clipping") << QByteArray("deleteClipping") << 0;
        QTest::newRow("delete recent") << QByteArray("deleteRecent") << 2;
        QTest::newRow("delete group") << QByteArray("deleteGroup") << 3;
        QTest::newRow("put on the shelf") << QByteArray("addToFiles") << 3;
        // Here the clipping is lacking, which gives a beep and leaves the tab alone. With a
        // clipping but no group the same command shows an alert and switches to tab 1, as the next
        // test checks.
        QTest::newRow("add to group") << QByteArray("openAddArchivePanl") << 3;
    }

    void commandsWithoutTheirEntryOnlyBeep()
    {
        QFETCH(QByteArray, action);
        QFETCH(int, tab);
        f->setTab(3);
        QVERIFY(f->send(action.constData()));
        // One beep takes the place of the question, as there is nothing to confirm. Commands with
        // a tab of their own still switch to it.
        QCOMPARE(f->alerts->beeps(), 1);
        QCOMPARE(f->alerts->shown().size(), 0);
        QCOMPARE(f->tab(), qint64(tab));
        QVERIFY(!f->commands().addArchivesPanel()->isVisible());
    }

    void withoutAGroupThereIsNoNewSnippet_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::newRow("new snippet") << QByteArray("newItem");
        QTest::newRow("add clipping to group") << QByteArray("openAddArchivePanl");
    }

    void withoutAGroupThereIsNoNewSnippet()
    {
        QFETCH(QByteArray, action);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // The clipping is there so that adding to a group fails for want of a group and not for
        // want of a clipping.
        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("text"))}));
        // Starting on tab 0 makes the switch to tab 1 visible in the check below.
        f->setTab(0);
        QVERIFY(f->send(action.constData()));
        QCOMPARE(f->alerts->shown().size(), 1);
        QCOMPARE(f->alerts->last().title, QStringLiteral("No group available!"));
        QCOMPARE(f->alerts->last().message, QStringLiteral("You have to create at least one group first."));
        QCOMPARE(f->alerts->last().buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(f->tab(), 1);
        QCOMPARE(v.tabs.snippets.itemsController->count(), 0);
        QCOMPARE(d.archives()->size(), 0);
        QVERIFY(!f->commands().addArchivesPanel()->isVisible());
    }

    void newSnippetIsNamedInPlace_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("all shown") << QString();
        // The new snippet's title does not match this search. The command has to empty the search
        // field, or there would be no row to edit.
        QTest::newRow("search hides the new one") << QStringLiteral("Alpha");
    }

    void newSnippetIsNamedInPlace()
    {
        QFETCH(QString, search);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // Stored as Beta, Alpha but expected on screen as Alpha, Beta: the shown order is not the
        // order in the group.
        const Value group = makeGroup(QStringLiteral("G"), {makeSnippet(QStringLiteral("Beta")), makeSnippet(QStringLiteral("Alpha"))});
        d.setArchives(ArrayObject::make({group}));
        v.tabs.snippets.archiveSearch->setText(search);
        // The editor is looked for by isVisible(), which is true only when the window around it is
        // shown too.
        v.frame.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.frame.window));

        QVERIFY(f->send("newItem"));
        QCOMPARE(f->tab(), 1);
        const ArrayRef emails = group.valueForKeyPath(QStringLiteral("emails")).array();
        QCOMPARE(emails->size(), 3);
        // New snippets go to the end of the group's list, so after the two existing ones it is at
        // index 2.
        const Value snippet = emails->at(2);
        QCOMPARE(text(snippet, "title"), QStringLiteral("New Item"));
        QCOMPARE(v.tabs.snippets.archiveSearch->text(), QString());
        QCOMPARE(titles(v.tabs.snippets.itemsController), (QStringList{"Alpha", "Beta", "New Item"}));

        QLineEdit *editor = nullptr;
        // The table puts its in-place editor into the viewport as a child. Line edits that are not
        // visible are passed over, so only an editor that is open now counts.
        for (QLineEdit *candidate : v.tabs.snippets.itemsTable->viewport()->findChildren<QLineEdit *>())
            if (candidate->isVisible())
                editor = candidate;
        QVERIFY(editor);
        QCOMPARE(v.tabs.snippets.itemsTable->currentIndex().row(), 2);
        // The whole title is selected, so the typed name replaces it; otherwise the keys would add
        // to the old title.
        QCOMPARE(editor->selectedText(), QStringLiteral("New Item"));
        QTest::keyClicks(editor, QStringLiteral("Gamma"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The table can take over the text after the key event has returned, so the check repeats
        // until the title arrives or the time runs out.
        QTRY_COMPARE(text(snippet, "title"), QStringLiteral("Gamma"));
    }

    void newGroupPanelNamesTheGroup()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // The commands hand out the same panel for both openings in this test, so the pointer can
        // be fetched before the panel is first shown.
        auto *panel = f->commands().newGroupPanel();
        QVERIFY(f->send("openGroupsPanel"));
        QCOMPARE(f->tab(), 1);
        QVERIFY(panel->isVisible());
        QVERIFY(panel->windowFlags() & Qt::WindowStaysOnTopHint);
        // The suggested name is wholly selected, ready to be typed over.
        QCOMPARE(panel->groupTitleField->selectedText(), QStringLiteral("New Group"));

        panel->groupTitleField->setText(QStringLiteral("Work"));
        // The send above only opens the panel; the group is made by this click, and the panel
        // closes with it.
        panel->createButton->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(d.archives()->size(), 1);
        QCOMPARE(text(d.archives()->at(0), "title"), QStringLiteral("Work"));
        // The new group is also the selected one, so it is the one whose snippets are shown next.
        QVERIFY(v.tabs.snippets.archivsController->selectedObject().isSameAs(d.archives()->at(0)));

        // Opened again, the panel starts over; cancelling makes nothing.
        QVERIFY(f->send("openGroupsPanel"));
        QCOMPARE(panel->groupTitleField->text(), QStringLiteral("New Group"));
        panel->cancelButton->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(d.archives()->size(), 1);
    }

    void clippingBecomesSnippet_data()
    {
        // The rows fix this rule: text of up to two characters gives no tags, and longer text is
        // split at the commas. So "a,b" with its three characters gives two tags of one letter
        // each, while "ab" gives none. Blanks are not trimmed, so "work, web" gives "work" and "
        // web".
        QTest::addColumn<QString>("tagText");
        QTest::addColumn<bool>("useSyntax");
        QTest::addColumn<bool>("hasTags");
        QTest::addColumn<QStringList>("tags");

        QTest::newRow("no tags") << QString() << false << false << QStringList();
        QTest::newRow("two characters are no tag") << QStringLiteral("ab") << false << false << QStringList();
        QTest::newRow("three characters are a tag") << QStringLiteral("abc") << true << true << QStringList{"abc"};
        QTest::newRow("two names") << QStringLiteral("a,b") << false << true << QStringList{"a", "b"};
        QTest::newRow("a blank stays with its tag") << QStringLiteral("work, web") << true << true
                                                    << QStringList{"work", " web"};
    }

    void clippingBecomesSnippet()
    {
        QFETCH(QString, tagText);
        QFETCH(bool, useSyntax);
        QFETCH(bool, hasTags);
        QFETCH(QStringList, tags);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // The line break shows that the body is taken over whole.
        const Value clipping = makeClipping(QStringLiteral("Hello\nworld"));
        // The clipping, and below it the group, stand second in their lists. A command that took
        // the first entry instead of the selected one would fail here.
        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("other")), clipping}));
        v.tabs.clippings.clippingsController->setSelectedObjects({clipping});
        const Value group = makeGroup(QStringLiteral("G"));
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("F")), group}));
        v.tabs.snippets.archivsController->setSelectedObjects({group});
        f->defaults->set(QStringLiteral("prefsUseSyntax"), useSyntax);

        auto *panel = f->commands().addArchivesPanel();
        QVERIFY(f->send("openAddArchivePanl"));
        // The send returns with the panel still open, so the test can fill in the fields before it
        // clicks the button.
        QVERIFY(panel->isVisible());
        QVERIFY(panel->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(panel->itemTitleField->selectedText(), QStringLiteral("New Item"));
        QCOMPARE(panel->tagsFieldAddSnippet->text(), QString());
        panel->itemTitleField->setText(QStringLiteral("Greeting"));
        panel->tagsFieldAddSnippet->setText(tagText);
        panel->addButton->click();

        QVERIFY(!panel->isVisible());
        QCOMPARE(f->tab(), 1);
        const ArrayRef emails = group.valueForKeyPath(QStringLiteral("emails")).array();
        QCOMPARE(emails->size(), 1);
        const Value snippet = emails->at(0);
        // Read from the snippets controller, so the group must still be the selected one and its
        // list must already show the new snippet.
        QVERIFY(v.tabs.snippets.itemsController->selectedObject().isSameAs(snippet));
        QCOMPARE(text(snippet, "title"), QStringLiteral("Greeting"));
        QCOMPARE(text(snippet, "body"), QStringLiteral("Hello\nworld"));
        QCOMPARE(text(snippet, "bodystring"), QStringLiteral("Hello\nworld"));
        // With the setting off the property is expected to read as empty text, not as "0".
        QCOMPARE(text(snippet, "syntax"), useSyntax ? QStringLiteral("1") : QString());
        const ArrayRef snippetTags = snippet.valueForKeyPath(QStringLiteral("tags")).array();
        // Without tags the snippet has no tag list at all: the reference itself is null, so the
        // list may only be read when tags are expected.
        QCOMPARE(bool(snippetTags), hasTags);
        if (hasTags)
            QCOMPARE(snippetTags->toStringList(), tags);
        // The snippet takes the clipping's text, but the clipping itself stays in its list.
        QCOMPARE(d.mailboxes()->size(), 2);
        QVERIFY(d.mailboxes()->indexOfIdentical(clipping) >= 0);
    }

    // The new snippet is the selected one, also where the group had others.
    void clippingBecomesTheSelectedSnippet()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        const Value clipping = makeClipping(QStringLiteral("ten"));
        d.setMailboxes(ArrayObject::make({clipping}));
        const Value hi = makeSnippet(QStringLiteral("Hi"));
        const Value group = makeGroup(QStringLiteral("Work"), {hi});
        d.setArchives(ArrayObject::make({group}));
        v.tabs.snippets.archivsController->setSelectedObjects({group});
        // An existing snippet is selected beforehand, so the selection has to move from it to the
        // new one.
        v.tabs.snippets.itemsController->setSelectedObjects({hi});
        v.tabs.clippings.clippingsController->setSelectedObjects({clipping});

        auto *panel = f->commands().addArchivesPanel();
        QVERIFY(f->send("openAddArchivePanl"));
        panel->itemTitleField->setText(QStringLiteral("Ten"));
        // Return in the title field does the same as the panel's button.
        QTest::keyClick(panel->itemTitleField, Qt::Key_Return);
        // Lets pending events run, so that the table and the text view have caught up before they
        // are read.
        QCoreApplication::processEvents();

        const Value added = v.tabs.snippets.itemsController->selectedObject();
        QCOMPARE(text(added, "title"), QStringLiteral("Ten"));
        // The table's selected row must be the record's place in the arranged list, which need not
        // be its place in the group.
        QCOMPARE(v.tabs.snippets.itemsTable->selectionModel()->selectedRows().value(0).row(), v.tabs.snippets.itemsController->arrangedIndexOf(added));
        // The lower-case text is the clipping's body; the title typed above is "Ten". So this
        // shows that the text view follows the new selection.
        QCOMPARE(v.tabs.snippets.archiveTextView->toPlainText(), QStringLiteral("ten"));
    }

    // One record on both lists: a change shows on both, a removal from one leaves
    // the other, and the data file keeps it one record.
    void recentEntryGoesOnTheShelfItself()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        const Value older = makeEntry<File>(QStringLiteral("older"));
        // Yesterday, and so newer than the 30 days given to the entry below. The entry can come
        // first on the shelf only once the command has set its date to the present.
        props(older)->set(QStringLiteral("date"), QDateTime::currentDateTime().addDays(-1));
        d.setFiles(ArrayObject::make({older}));
        const Value entry = makeEntry<Recent>(QStringLiteral("report"));
        props(entry)->set(QStringLiteral("date"), QDateTime::currentDateTime().addDays(-30));
        d.setRecents(ArrayObject::make({makeEntry<Recent>(QStringLiteral("first")), entry}));
        v.tabs.recents.recentController->setSelectedObjects({entry});
        // Gives the command a tags field of the test's own, so the selection of its text can be
        // checked after the send.
        auto tagsField = std::make_unique<QLineEdit>(QStringLiteral("old tags"));
        d.library->commands().outlets.tagsField = tagsField.get();

        QVERIFY(f->send("addToFiles"));
        QCOMPARE(f->tab(), 3);
        // The command itself has written the data file; the test has not yet saved anything.
        QVERIFY(QFile::exists(d.pathForDataFile()));
        QCOMPARE(d.files()->size(), 2);
        QVERIFY(v.tabs.files.documentsController->objectAt(0).isSameAs(entry));
        QVERIFY(v.tabs.files.documentsController->selectedObject().isSameAs(entry));
        // Allows a minute for the run instead of asking for an exact time.
        QVERIFY(props(entry)->value(QStringLiteral("date")).date() > QDateTime::currentDateTime().addSecs(-60));
        // The whole text is selected, so typing would replace the old tags.
        QCOMPARE(tagsField->selectedText(), QStringLiteral("old tags"));
        // Again: still once on the shelf.
        QVERIFY(f->send("addToFiles"));
        QCOMPARE(d.files()->size(), 2);

        // Written through the shelf's selected record and read back through the recents entry,
        // which works only if both are one object.
        props(v.tabs.files.documentsController->selectedObject())->set(QStringLiteral("comment"), QStringLiteral("keep this"));
        QCOMPARE(text(entry, "comment"), QStringLiteral("keep this"));

        // Saves and reads the data back, since one shared record could come back from a file as
        // two equal ones.
        QVERIFY(d.saveDataToDisk());
        const ReadResult saved = KeyedUnarchiver::unarchiveFile(d.pathForDataFile());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        const DictionaryRef root = saved.value.dictionary();
        // Index 1 is the place the entry had in the recents. The lookup in the files is by
        // identity, so an equal copy would not be found.
        const Value savedRecent = root->value(QStringLiteral("recents")).array()->at(1);
        QVERIFY(root->value(QStringLiteral("files")).array()->indexOfIdentical(savedRecent) >= 0);

        // The entry is still selected among the recents, so this removes it there while the shelf
        // keeps its own reference.
        f->alerts->answer(QStringLiteral("Remove"));
        QVERIFY(f->send("deleteRecent"));
        QCOMPARE(d.recents()->indexOfIdentical(entry), -1);
        QVERIFY(d.files()->indexOfIdentical(entry) >= 0);
    }

    void steppingShowsOneRowOfContext()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // The rows run from 0 to 59.
        d.setMailboxes(ArrayObject::make(records(60, [](int i) { return makeClipping(QStringLiteral("clip %1").arg(i)); })));
        v.frame.window->show();
        // A window this low cannot show 60 rows at once, so stepping through them has to scroll.
        v.frame.window->resize(500, 300);
        QVERIFY(QTest::qWaitForWindowExposed(v.frame.window));
        f->setTab(0);
        v.tabs.clippings.clippingsController->setSelectionIndex(0);
        QTableView *table = v.tabs.clippings.clippingsTable;
        // The whole cell must lie inside the viewport; a row cut off at the edge counts as not
        // visible.
        const auto visible = [table](int row) {
            return table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 0)));
        };
        // Stops at 58 because the row after the selected one is checked too: at 58 that is 59, the
        // last.
        for (int row = 1; row < 59; ++row) {
            QVERIFY(f->send("selectNext"));
            QCOMPARE(v.tabs.clippings.clippingsController->selectionIndexes().indexes().first(), row);
            QVERIFY2(visible(row + 1), qPrintable(QStringLiteral("row after %1").arg(row)));
        }
        // The first loop ends on row 58, so the first step back selects 57 and checks 56. The last
        // one selects 1 and checks row 0.
        for (int row = 57; row > 0; --row) {
            QVERIFY(f->send("selectPrevious"));
            QVERIFY2(visible(row - 1), qPrintable(QStringLiteral("row before %1").arg(row)));
        }
    }

    void printing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("snippetText");
        // Only the clippings tab prints the clipping; the other three tabs print the selected
        // snippet, also those that show no snippets.
        QTest::newRow("clippings tab") << 0 << false;
        QTest::newRow("snippets tab") << 1 << true;
        QTest::newRow("recent tab") << 2 << true;
        QTest::newRow("files tab") << 3 << true;
    }

    // The clipping's text fits a page; the snippet's long text runs over several.
    void printing()
    {
        QFETCH(int, tab);
        QFETCH(bool, snippetText);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("a short clipping"))}));
        QStringList lines;
        // 300 lines are too many for two pages, which is what the page count below relies on.
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("line %1 of a long snippet").arg(i);
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("G"), {makeSnippet(QStringLiteral("long"), lines.join('\n'))})}));
        v.tabs.snippets.itemsController->setSelectionIndex(0);
        // Makes sure that the long text is on display before printing; without it the number of
        // pages would prove nothing.
        QCOMPARE(v.tabs.snippets.archiveTextView->toPlainText(), lines.join('\n'));
        f->setTab(tab);

        const QString pdf = f->path(QStringLiteral("print.pdf"));
        QMarginsF margins;
        // Takes the place of the print dialog: it sends the output to a PDF file and accepts. It
        // refers to locals of this test, and the callback set further down, which captures
        // nothing, replaces it before they go.
        f->commands().setPrintPanel([&](QPrinter &printer, QWidget *) {
            // Read before the output format is changed, so these are the margins that the command
            // itself has set.
            margins = printer.pageLayout().margins(QPageLayout::Point);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QVERIFY(f->send("print"));
        // Left, top, right and bottom in points: 20 at the sides, 30 above and below.
        QCOMPARE(margins, QMarginsF(20, 30, 20, 30));
        const int pages = pdfPages(pdf);
        if (snippetText)
            QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
        else
            QCOMPARE(pages, 1);

        // Declining the panel prints nothing.
        QFile::remove(pdf);
        // The first PDF has just been removed, so a file found after this run could only come from
        // the declined print.
        f->commands().setPrintPanel([](QPrinter &, QWidget *) { return false; });
        QVERIFY(f->send("print"));
        QVERIFY(!QFile::exists(pdf));
    }

    void exportingTheShownText()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // Letters and a sign outside ASCII, and a line break, so that reading the file back as
        // UTF-8 also checks the encoding.
        const QString body = QStringLiteral("Grüße ✓\nzweite Zeile");
        d.setMailboxes(ArrayObject::make({makeClipping(body)}));
        v.tabs.clippings.clippingsController->setSelectionIndex(0);
        f->setTab(0);

        QVERIFY(f->send("exportText")); // cancelled: nothing written
        const QString path = f->path(QStringLiteral("out.txt"));
        f->panels->answerSave(path);
        QVERIFY(f->send("exportText"));
        // The cancelled request counts too, so the last one belongs to the export that was
        // written.
        QCOMPARE(f->panels->saveRequests().size(), 2);
        const SavePanelRequest request = f->panels->saveRequests().last();
        QCOMPARE(request.title, QStringLiteral("Export Text"));
        QCOMPARE(request.requiredSuffix, QStringLiteral("txt"));
        QCOMPARE(request.suggestedName, QStringLiteral("Untitled clipping"));
        QCOMPARE(QString::fromUtf8(bytesOf(path)), body);
    }

    void importingReplacesTheGroups_data()
    {
        QTest::addColumn<bool>("fromDataFile");
        QTest::newRow("exported groups") << false;
        QTest::newRow("the program's own data file") << true;
    }

    void importingReplacesTheGroups()
    {
        QFETCH(bool, fromDataFile);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("Work"), {makeSnippet(QStringLiteral("mail"), QStringLiteral("Dear"), {"w", "x"})}),
                                         makeGroup(QStringLiteral("Home"))}));
        QString path;
        // Both branches end with a path to a file that holds the groups Work and Home. The
        // program's own data file comes from saving, the other from the export command.
        if (fromDataFile) {
            QVERIFY(d.saveDataToDisk());
            path = d.pathForDataFile();
        } else {
            path = f->path(QStringLiteral("groups.mdb"));
            f->panels->answerSave(path);
            QVERIFY(f->send("exportArchive"));
            const SavePanelRequest request = f->panels->saveRequests().last();
            QCOMPARE(request.title, QStringLiteral("Export Vellumo Data"));
            QCOMPARE(request.requiredSuffix, QStringLiteral("mdb"));
            QCOMPARE(request.suggestedName, QStringLiteral("Vellumo Data"));
            const ReadResult exported = KeyedUnarchiver::unarchiveFile(path);
            QVERIFY2(exported.ok(), qPrintable(exported.error));
            // An export holds the groups alone; clippings, recents and files are not in it.
            QCOMPARE(exported.value.dictionary()->keys(), QStringList{QStringLiteral("archives")});
        }
        // Changed after the file was written, so the import has something to replace. The clipping
        // added next is not in the file and must outlast the import in both rows.
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("Other"))}));
        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("kept"))}));

        f->panels->answerOpen({path});
        QVERIFY(f->send("importArchive"));
        // The warning has no button to refuse; the import can still be left by cancelling the file
        // panel.
        QCOMPARE(f->alerts->shown().size(), 1);
        QCOMPARE(f->alerts->last().title, QStringLiteral("Warning!"));
        QCOMPARE(f->alerts->last().message,
                 QStringLiteral("You're going to replace all your archive data with the contents of the imported file now."));
        QCOMPARE(f->alerts->last().buttons, QStringList{QStringLiteral("OK")});
        const OpenPanelRequest request = f->panels->openRequests().last();
        QCOMPARE(request.title, QStringLiteral("Import Vellumo Data"));
        QCOMPARE(request.allowedSuffixes, QStringList{QStringLiteral("mdb")});
        QCOMPARE(request.suggestedName, QStringLiteral("Vellumo Data"));

        // The group Other is gone: the import replaces the groups and does not merge them.
        QCOMPARE(titles(v.tabs.snippets.archivsController), (QStringList{"Work", "Home"}));
        v.tabs.snippets.archivsController->setSelectionIndex(0);
        QCOMPARE(titles(v.tabs.snippets.itemsController), QStringList{"mail"});
        // The tags have made the whole way through the file, in their order.
        QCOMPARE(v.tabs.snippets.itemsController->objectAt(0).valueForKeyPath(QStringLiteral("tags")).array()->toStringList(),
                 (QStringList{"w", "x"}));
        QCOMPARE(d.mailboxes()->size(), 1);
        QCOMPARE(text(d.mailboxes()->at(0), "body"), QStringLiteral("kept"));
    }

    void unusableImportLeavesTheGroups_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Packs a root as a keyed archive, so the rows built with it can be read as an archive and
        // fail only on what is inside.
        const auto archive = [](const Value &root) { return KeyedArchiver::archivedData(root); };
        const auto rootWith = [](const Value &archives) {
            return Value(DictionaryObject::make({{QStringLiteral("archives"), archives}}));
        };
        QTest::newRow("not a property list") << QByteArray("this is not an archive\n");
        // The root has the right key, but it is written as a bare property list and not as a keyed
        // archive.
        QTest::newRow("a plain property list")
            << PropertyList::write(rootWith(ArrayObject::fromStrings({"Work"})), PropertyList::Format::Binary);
        QTest::newRow("root not a dictionary") << archive(ArrayObject::make({makeGroup(QStringLiteral("Work"))}));
        // A proper dictionary, only without the key that holds the groups.
        QTest::newRow("no groups") << archive(DictionaryObject::make({{QStringLiteral("mailboxes"), ArrayObject::make()}}));
        QTest::newRow("groups not a list") << archive(rootWith(QStringLiteral("Work")));
        // The container is right and its records are of the wrong class.
        QTest::newRow("clippings for groups") << archive(rootWith(ArrayObject::make({makeClipping(QStringLiteral("x"))})));
        // Here the list and the group are both right and only a record inside the group is wrong,
        // so checking the top level alone would let it through.
        QTest::newRow("a clipping among the snippets")
            << archive(rootWith(ArrayObject::make({makeGroup(QStringLiteral("Work"), {makeClipping(QStringLiteral("x"))})})));
        QByteArray truncated = archive(rootWith(ArrayObject::make({makeGroup(QStringLiteral("Work"))})));
        // Cuts the last third off an otherwise good archive.
        truncated.chop(truncated.size() / 3);
        QTest::newRow("cut short") << truncated;
    }

    void unusableImportLeavesTheGroups()
    {
        QFETCH(QByteArray, bytes);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        fillLists();
        // Both the list object and its items are kept: the delegate must still hold this same list
        // afterwards, with the same records in it.
        const ArrayRef groups = d.archives();
        const QList<Value> before = groups->items();
        const QString path = f->path(QStringLiteral("bad.mdb"));
        writeFile(path, bytes);

        f->panels->answerOpen({path});
        QVERIFY(f->send("importArchive"));
        QCOMPARE(d.archives(), groups);
        QVERIFY(sameObjects(groups->items(), before));
        QCOMPARE(titles(v.tabs.snippets.archivsController), (QStringList{"G0", "G1", "G2"}));
        // The warning that comes before each import, then the message about the failure.
        QCOMPARE(f->alerts->shown().size(), 2);
        QCOMPARE(f->alerts->last().title, QStringLiteral("The file could not be imported"));
        // The message has to name the file that could not be used.
        QVERIFY2(f->alerts->last().message.contains(QStringLiteral("bad.mdb")), qPrintable(f->alerts->last().message));
    }

    void cancelledImportChangesNothing()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        fillLists();
        const ArrayRef groups = d.archives();
        // No answer is queued for the file panel, which the double treats as cancelled.
        QVERIFY(f->send("importArchive"));
        QCOMPARE(d.archives(), groups);
        // Only the warning, which appears before the file panel. Cancelling is no failure and
        // brings no second alert.
        QCOMPARE(f->alerts->shown().size(), 1);
    }

    // Every entry and button reaches an action the delegate has, and the lists'
    // Delete key asks before it deletes.
    void menusAndKeysReachTheDelegate()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        QMenuBar *menuBar = v.frame.window->findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(menuBar);
        QStringList unconnected;
        QList<QAction *> actions = menuBar->findChildren<QAction *>();
        // Buttons of the window take part through their default action, picked out by the start of
        // their object name.
        for (QToolButton *button : v.frame.window->findChildren<QToolButton *>())
            if (button->objectName().startsWith(QStringLiteral("button_")))
                actions << button->defaultAction();
        // A disabled action counts as one that reaches nothing. Separators and entries that open a
        // submenu trigger no command and are skipped.
        for (QAction *action : actions)
            if (!action->isSeparator() && !action->menu() && !action->isEnabled())
                unconnected << action->objectName();
        QCOMPARE(unconnected, QStringList());
        // Without this the check above would also pass if no actions had been found at all.
        QVERIFY(actions.size() > 25);

        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("one")), makeClipping(QStringLiteral("two"))}));
        // The window stays on top of the others, as it does when shown.
        v.frame.window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        v.frame.window->show();
        // Keyboard focus needs an active window, so the test waits for that before it sets the
        // focus and sends a key.
        QVERIFY(QTest::qWaitForWindowActive(v.frame.window));
        f->setTab(0);
        v.tabs.clippings.clippingsTable->setFocus();
        f->alerts->answer(QStringLiteral("Delete"));
        // The key goes to the table and not to the delegate by name, so the way from the key to
        // the command is tested as well.
        QTest::keyClick(v.tabs.clippings.clippingsTable, Qt::Key_Delete);
        QCOMPARE(f->alerts->last().title, QStringLiteral("Delete clipping"));
        QCOMPARE(d.mailboxes()->size(), 1);

        // The sheet hangs on the window until its button ends it.
        QVERIFY(f->send("openSheet"));
        LibrarySheet *sheet = f->commands().sheet();
        // The send returns while the sheet is open, so the test itself can click the closing
        // button.
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // Above the window it hangs on, or it would wait unseen beneath it.
        QVERIFY(sheet->windowFlags() & Qt::WindowStaysOnTopHint);
        // The window system activates a window in its own time, so the check repeats until it has
        // happened.
        QTRY_VERIFY(sheet->isActiveWindow());
        sheet->closeButton->click();
        QVERIFY(!sheet->isVisible());
    }
};

// The generated main creates the application object that the widgets need. The include below it
// brings in the moc output, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_MAIN(LibraryCommandsTest)
#include "tst_library_commands.moc"
