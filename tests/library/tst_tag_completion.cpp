/*
 * Checks which tags are offered while one is typed: those of the snippets currently shown, the
 * shelf entries and the recent ones. init() fills all three sources and selects the first group,
 * and the tests then change the selection, the search or the lists and ask the delegate again. The
 * last test goes through a real tag field and its completer popup by keyboard.
 */
#include "LibraryFixture.h"

#include "AddArchivesPanel.h"
#include "TagTokenField.h"
#include "TagTokenFieldDelegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QtTest>

using namespace vellumo;

// The tags in use, as the tag fields offer them.
class TagCompletionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;
    // Kept as members so that a test can select either group again after init().
    Value work, other;

private slots:
    // Work, web and a hidden tag in the snippets of the first group, wolf in the
    // second group's; work and web on a shelf entry, report on a recent one.
    void init()
    {
        f = std::make_unique<LibraryFixture>();
        auto &d = f->delegate();
        const MainViews &v = d.views();
        work = makeGroup(QStringLiteral("Work"), {makeSnippet(QStringLiteral("s1"), QString(), {"Work"}),
                                                  makeSnippet(QStringLiteral("s2"), QString(), {"web", "hidden"})});
        other = makeGroup(QStringLiteral("Other"), {makeSnippet(QStringLiteral("s3"), QString(), {"wolf"})});
        d.setArchives(ArrayObject::make({work, other}));
        d.setFiles(ArrayObject::make({makeEntry<File>(QStringLiteral("f1"), {"work", "web"}), makeEntry<File>(QStringLiteral("f2"))}));
        d.setRecents(ArrayObject::make({makeEntry<Recent>(QStringLiteral("r1"), {"report"})}));
        v.tabs.snippets.archivsController->setSelectedObjects({work});
    }
    void cleanup() { f.reset(); }

    void completions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        // Matching is by case, so "w" leaves out "Work"; "wolf" is missing because its group is
        // not selected.
        QTest::newRow("w") << "w" << QStringList{"web", "work"};
        QTest::newRow("W") << "W" << QStringList{"Work"};
        // A tag equal to what is typed is not offered, as it would add nothing.
        QTest::newRow("work is already whole") << "work" << QStringList();
        QTest::newRow("we") << "we" << QStringList{"web"};
        QTest::newRow("nothing of the kind") << "x" << QStringList();
    }

    void completions()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        QCOMPARE(f->delegate().completionsForSubstring(nullptr, typed, 0), offered);
    }

    void onlyTheShownSnippetsCount()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // The order ignores case, yet "Work" and "work" remain two tags. "web" is on a snippet and
        // a shelf entry but is listed once.
        QCOMPARE(d.allTags(), (QStringList{"hidden", "report", "web", "Work", "work"}));
        v.tabs.snippets.archiveSearch->setText(QStringLiteral("s1"));
        // The search hides s2 and with it "hidden"; "web" stays because shelf entry f1 carries it
        // too.
        QCOMPARE(d.allTags(), (QStringList{"report", "web", "Work", "work"}));
        // The search is emptied first, as "s1" would not match the other group's s3.
        v.tabs.snippets.archiveSearch->clear();
        v.tabs.snippets.archivsController->setSelectedObjects({other});
        QCOMPARE(d.allTags(), (QStringList{"report", "web", "wolf", "work"}));

        d.setArchives(ArrayObject::make());
        d.setFiles(ArrayObject::make());
        d.setRecents(ArrayObject::make());
        QCOMPARE(d.allTags(), QStringList());
    }

    // Typing after a comma completes that tag alone.
    void theFieldCompletesTheTagBeingTyped()
    {
        auto &d = f->delegate();
        const MainViews &v = d.views();
        d.setMailboxes(ArrayObject::make({makeClipping(QStringLiteral("text"))}));
        QVERIFY(f->send("openAddArchivePanl"));
        TagTokenField *field = f->commands().addArchivesPanel()->tagsFieldAddSnippet;
        QVERIFY(QTest::qWaitForWindowExposed(f->commands().addArchivesPanel()));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Work, w"));
        // Tokens count from 0, so the "w" after the comma is number 1. It is completed like a lone
        // "w", with "web" and "work".
        QCOMPARE(field->currentToken().index, 1);
        QCOMPARE(field->completer()->model()->rowCount(), 2);
        QCOMPARE(field->completer()->model()->index(0, 0).data().toString(), QStringLiteral("web"));
        QVERIFY(field->completer()->popup()->isVisible());

        QAbstractItemView *popup = field->completer()->popup();
        // Down moves to the first row, "web", and Return accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("Work, web"));
        // "Work, " is 6 characters and "web" 3, so 9 puts the cursor at the end, ready for more
        // typing.
        QCOMPARE(field->cursorPosition(), 9);
        QCOMPARE(d.editingStringForRepresentedObject(field, QStringLiteral("web")), QStringLiteral("web"));
    }
};

QTEST_MAIN(TagCompletionTest)
#include "tst_tag_completion.moc"
