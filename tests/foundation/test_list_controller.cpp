/*
 * Checks how a list controller turns a content array into a filtered, sorted arrangement and keeps
 * a selection on it. A typical test fills an array, hands it to a new controller, changes sorting,
 * filter, rows or selection, and then compares titles on both sides: the arrangement the
 * controller shows and the content behind it. The two can number the same object differently, and
 * much of what is tested is the translation between them. Signals are watched with spies, whose
 * counts build up through a test unless cleared, so the order of steps matters there.
 */
#include "ListController.h"
#include "TestRecord.h"

#include <QSignalSpy>
#include <QTest>

using namespace vellumo;
using namespace vellumo::test;

namespace {

// Title order, date order and content order all disagree, so a test can tell which one arranged
// the list. The capital C would come before the small letters by character code, which shows up a
// title sort that heeds case.
ArrayRef fiveRecords()
{
    return ArrayObject::make({record("b", 3), record("a", 1), record("C", 2), record("d", 5), record("e", 4)});
}

// No day is passed, so tests that use this list go by titles and positions alone.
ArrayRef plainList(const QStringList &names)
{
    auto list = ArrayObject::make();
    for (const QString &name : names)
        list->append(record(name));
    return list;
}

// Goes through selectedObjects() rather than the indexes, so a comparison shows which objects are
// selected wherever the arrangement has put them.
QStringList selectedTitles(const ListController &c) { return titles(c.selectedObjects()); }

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data is not a test itself but
// fills the table for its namesake, which then runs once per row.
class TestListController : public QObject {
    Q_OBJECT
private slots:
    void arrangesByFilterAndSort_data();
    void arrangesByFilterAndSort();
    void sortIsStable();
    void addAppendsWithoutSortingAndSelects();
    void insertGoesBeforeTheShownObject();
    void selectionFollowsObjectsAndIsNeverEmpty();
    void removalKeepsASensibleSelection_data();
    void removalKeepsASensibleSelection();
    void removingShownObjectsKeepsHiddenOnes();
    void removingOneRowOfARecordListedTwice();
    void selectionRequests();
    void selectNextAndPrevious();
    void announcesChanges();
    void longListKeepsSelection();
};

// An empty keyPath stands for no sorting and a fromDay of 0 for no filter; the test then leaves
// out the matching call.
void TestListController::arrangesByFilterAndSort_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("fromDay"); // filter: only records dated this day or later
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("content order") << QString() << true << 0 << QStringList{"b", "a", "C", "d", "e"};
    // Compared by character code, the capital C would come first and give C, a, b, d, e.
    QTest::newRow("title, ignoring case") << "properties.title" << true << 0 << QStringList{"a", "b", "C", "d", "e"};
    QTest::newRow("title descending") << "properties.title" << false << 0 << QStringList{"e", "d", "C", "b", "a"};
    QTest::newRow("date") << "properties.date" << true << 0 << QStringList{"a", "C", "b", "e", "d"};
    QTest::newRow("date descending") << "properties.date" << false << 0 << QStringList{"d", "e", "b", "C", "a"};
    // Days 3, 4 and 5 pass, that is b, e and d; newest first they read d, e, b.
    QTest::newRow("filtered, newest first") << "properties.date" << false << 3 << QStringList{"d", "e", "b"};
    QTest::newRow("filter hides all") << "properties.title" << true << 99 << QStringList{};
}

// Builds content and controller anew for each row, so no filter or sort order carries over from
// the row before.
void TestListController::arrangesByFilterAndSort()
{
    QFETCH(QString, keyPath);
    QFETCH(bool, ascending);
    QFETCH(int, fromDay);
    QFETCH(QStringList, expected);

    const ArrayRef content = fiveRecords();
    ListController c;
    c.setContent(content);
    if (!keyPath.isEmpty())
        c.setSortDescriptors({{keyPath, ascending}});
    if (fromDay > 0)
        c.setFilterPredicate([fromDay](const Value &v) {
            return v.valueForKeyPath(QStringLiteral("properties.date")).date() >= day(fromDay);
        });

    QCOMPARE(titles(c.arrangedObjects()), expected);
    QCOMPARE(titles(content->items()), (QStringList{"b", "a", "C", "d", "e"})); // arranging leaves the content alone
    // Nothing was selected by hand: the controller picks one object itself as soon as something is
    // shown, and none when the filter hides them all.
    QCOMPARE(c.selectionIndexes().count(), expected.isEmpty() ? 0 : 1);
}

// Three of the four records share day 1, so their order among themselves can come only from the
// content.
void TestListController::sortIsStable()
{
    ListController c;
    c.setContent(ArrayObject::make({record("x", 1), record("y", 1), record("z", 0), record("w", 1)}));
    c.setSortDescriptors({{"properties.date", false}});
    // Descending must not be ascending read backwards: that would turn the equal x, y, w into w,
    // y, x.
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"x", "y", "w", "z"}));
    c.setSortDescriptors({{"properties.date", true}});
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"z", "x", "y", "w"}));
    // A second descriptor decides between equal first keys.
    c.setSortDescriptors({{"properties.date", true}, {"properties.title", false}});
    // z has the earliest day and stays in front; x, y and w tie on day 1 and are decided by title,
    // descending: y, x, w.
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"z", "y", "x", "w"}));
}

// An added object goes to the end of both lists whatever the sort order says, and is selected. It
// takes its sorted place only when the list is next rearranged.
void TestListController::addAppendsWithoutSortingAndSelects()
{
    const ArrayRef content = fiveRecords();
    ListController c;
    c.setContent(content);
    c.setSortDescriptors({{"properties.date", false}});

    const Value fresh = record("new", 9);
    c.addObject(fresh);
    // Day 9 is the newest and would belong in front under this order, yet the row stays last,
    // where it was put.
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"d", "e", "b", "C", "a", "new"}));
    QVERIFY(content->items().last().isSameAs(fresh));
    QVERIFY(c.selectedObject().isSameAs(fresh));

    // The row moves from index 5 to 0, and the selection has to move with the object.
    c.rearrangeObjects();
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"new", "d", "e", "b", "C", "a"}));
    QVERIFY(c.selectedObject().isSameAs(fresh));

    // A controller without content makes one to add to.
    ListController empty;
    empty.addObject(fresh);
    QVERIFY(empty.content());
    QCOMPARE(empty.content()->size(), 1);
}

// The index given to insertObject counts shown rows. The controller must find the object shown
// there and insert in front of that object in the content, where its position can be a different
// one.
void TestListController::insertGoesBeforeTheShownObject()
{
    const ArrayRef content = plainList({"a", "b", "c"});
    ListController c;
    c.setContent(content);
    c.setSortDescriptors({{"properties.title", false}}); // c, b, a

    // Shown row 1 is b, which stands at content index 1, so x lands between a and b in the
    // content.
    c.insertObject(record("x"), 1);
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"c", "x", "b", "a"}));
    QCOMPARE(titles(content->items()), (QStringList{"a", "x", "b", "c"}));
    QCOMPARE(selectedTitles(c), QStringList{"x"});

    // An index past the end means after the last row. y goes to the end of both lists, not next to
    // a, which is the last shown object but the first in the content.
    c.insertObject(record("y"), 99);
    QCOMPARE(titles(c.arrangedObjects()), (QStringList{"c", "x", "b", "a", "y"}));
    QCOMPARE(titles(content->items()), (QStringList{"a", "x", "b", "c", "y"}));

    // A negative index counts as row 0. That row shows c, so z goes in front of c in the content,
    // at index 3.
    c.insertObject(record("z"), -5);
    QCOMPARE(titles(c.arrangedObjects()).first(), QStringLiteral("z"));
    QCOMPARE(titles(content->items()), (QStringList{"a", "x", "b", "z", "c", "y"}));
}

// The selection belongs to objects, not to row numbers: when sorting or filtering moves them, the
// indexes have to be worked out again.
void TestListController::selectionFollowsObjectsAndIsNeverEmpty()
{
    ListController c;
    c.setContent(fiveRecords());
    QVERIFY(c.setSelectedObjects({c.content()->at(2)})); // "C"
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{2});

    // Titles downwards read e, d, C, b, a, so C happens to keep index 2. The date order further
    // down, d, e, b, C, a, is the one that moves it, to 3.
    c.setSortDescriptors({{"properties.title", false}});
    QCOMPARE(selectedTitles(c), QStringList{"C"});
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{2});
    c.setSortDescriptors({{"properties.date", false}});
    QCOMPARE(selectedTitles(c), QStringList{"C"});
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{3});

    // The selected object filtered out: the first shown one is selected instead.
    c.setFilterPredicate([](const Value &v) { return titleOf(v) != QLatin1String("C"); });
    QCOMPARE(selectedTitles(c), QStringList{"d"});
    // C comes back into view but is not selected again: its replacement d has become the
    // selection.
    c.setFilterPredicate({});
    QCOMPARE(selectedTitles(c), QStringList{"d"});

    // Nothing shown, nothing selected; shown again, something is.
    c.setFilterPredicate([](const Value &) { return false; });
    QVERIFY(c.selectionIndexes().isEmpty());
    QVERIFY(c.selectedObject().isNone());
    c.setFilterPredicate({});
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{0});

    // A new content array: the same objects stay selected if they are in it.
    const Value keep = c.content()->at(4);
    c.setSelectedObjects({keep});
    c.setContent(ArrayObject::make({record("other"), keep}));
    QVERIFY(c.selectedObject().isSameAs(keep));
}

// Indexes refer to the unsorted list a to e. When the whole selection is removed, the next
// surviving row below takes over, or the last row left if there is none below. A selected object
// that survives just stays selected.
void TestListController::removalKeepsASensibleSelection_data()
{
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QList<qint64>>("removed");
    QTest::addColumn<QStringList>("expectedSelection");
    QTest::addColumn<QStringList>("expectedRemaining");

    QTest::newRow("selected, in the middle") << QList<qint64>{2} << QList<qint64>{2} << QStringList{"d"}
                                             << QStringList{"a", "b", "d", "e"};
    // Nothing follows e, so the choice falls back to d, the new last row.
    QTest::newRow("selected, the last") << QList<qint64>{4} << QList<qint64>{4} << QStringList{"d"}
                                        << QStringList{"a", "b", "c", "d"};
    // d is not removed and stays selected although its index drops from 3 to 2.
    QTest::newRow("another row above") << QList<qint64>{3} << QList<qint64>{0} << QStringList{"d"}
                                       << QStringList{"b", "c", "d", "e"};
    // Both neighbours of c go as well, so the search has to pass d and reach e.
    QTest::newRow("a run around the selection") << QList<qint64>{2} << QList<qint64>{1, 2, 3} << QStringList{"e"}
                                                << QStringList{"a", "e"};
    // The removal falls into two runs, and the new selection must come through both: e stands at
    // index 2 once c and d are gone, and at 1 once a is gone too.
    QTest::newRow("scattered rows with the selection") << QList<qint64>{2} << QList<qint64>{0, 2, 3}
                                                       << QStringList{"e"} << QStringList{"b", "e"};
    QTest::newRow("a run to the end") << QList<qint64>{3} << QList<qint64>{3, 4} << QStringList{"c"}
                                      << QStringList{"a", "b", "c"};
    // b goes and d stays selected; as part of the selection is left, no neighbour of b is needed.
    QTest::newRow("part of a selection") << QList<qint64>{1, 3} << QList<qint64>{1} << QStringList{"d"}
                                         << QStringList{"a", "c", "d", "e"};
    QTest::newRow("everything") << QList<qint64>{0} << QList<qint64>{0, 1, 2, 3, 4} << QStringList{}
                                << QStringList{};
    // Indexes that match no row are passed over, and neither the list nor the selection changes.
    QTest::newRow("out of range") << QList<qint64>{1} << QList<qint64>{-1, 7} << QStringList{"b"}
                                  << QStringList{"a", "b", "c", "d", "e"};
}

// The list is neither sorted nor filtered, so one expected list serves for both the arrangement
// and the content.
void TestListController::removalKeepsASensibleSelection()
{
    QFETCH(QList<qint64>, selected);
    QFETCH(QList<qint64>, removed);
    QFETCH(QStringList, expectedSelection);
    QFETCH(QStringList, expectedRemaining);

    const ArrayRef content = plainList({"a", "b", "c", "d", "e"});
    ListController c;
    c.setContent(content);
    c.setSelectionIndexes(IndexSet(selected));
    c.removeObjectsAtArrangedIndexes(IndexSet(removed));

    QCOMPARE(selectedTitles(c), expectedSelection);
    QCOMPARE(titles(c.arrangedObjects()), expectedRemaining);
    QCOMPARE(titles(content->items()), expectedRemaining);
}

// Removal by arranged index must take from the content exactly what is shown and leave hidden
// records where they are.
void TestListController::removingShownObjectsKeepsHiddenOnes()
{
    // Clearing the list while a search shows 3 of 20 removes those 3 only.
    auto content = ArrayObject::make();
    for (int i = 0; i < 20; ++i)
        content->append(record(QStringLiteral("item %1").arg(i), i));
    ListController c;
    c.setContent(content);
    c.setSortDescriptors({{"properties.date", false}});
    c.setFilterPredicate([](const Value &v) { return titleOf(v).endsWith(u'5'); }); // 5 and 15
    // Item 25 passes the filter, so it is shown with 5 and 15, and the content grows to 21.
    c.addObject(record("item 25", 25));
    QCOMPARE(c.count(), 3);

    IndexSet all;
    for (qsizetype i = 0; i < c.count(); ++i)
        all.add(i);
    c.removeObjectsAtArrangedIndexes(all);
    // 18 are left: 21 less the three shown, or the first twenty without 5 and 15.
    QCOMPARE(content->size(), 20 - 2);
    for (const Value &v : *content)
        QVERIFY(!titleOf(v).endsWith(u'5'));
    c.setFilterPredicate({});
    QCOMPARE(c.count(), 18);

    // removeObjects reaches objects the filter hides as well.
    c.setFilterPredicate([](const Value &v) { return titleOf(v) != QLatin1String("item 0"); });
    // Item 0 is hidden and item 1 is shown. One call removes both, which leaves 16 records, none
    // of them hidden by this filter.
    const Value hidden = content->at(0);
    c.removeObjects({hidden, content->at(1)});
    QCOMPARE(content->size(), 16);
    QCOMPARE(content->indexOfIdentical(hidden), -1);
    QCOMPARE(c.count(), 16);
}

void TestListController::removingOneRowOfARecordListedTwice()
{
    // The same entry can be put on the shelf twice; deleting one row leaves the other.
    const Value twice = record("twice");
    const ArrayRef content = ArrayObject::make({twice, record("other"), twice});
    ListController c;
    c.setContent(content);
    // Row 2 is the second listing of the same object. Going by identity alone could take both
    // listings, so the row's position has to count.
    c.removeObjectAtArrangedIndex(2);
    QCOMPARE(content->size(), 2);
    QCOMPARE(c.count(), 2);
    QVERIFY(content->indexOfIdentical(twice) >= 0);
    QVERIFY(c.arrangedIndexOf(twice) >= 0);
}

// The setters return true when the selection changed, and false when the request was refused or
// changed nothing.
void TestListController::selectionRequests()
{
    ListController c;
    QVERIFY(!c.setSelectionIndex(0)); // nothing to select
    QVERIFY(c.selectionIndexes().isEmpty());

    c.setContent(plainList({"a", "b", "c"}));
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{0});
    // Index 9 has no row and is dropped; the valid 1 is enough for the request to be carried out.
    QVERIFY(c.setSelectionIndexes(IndexSet({1, 9})));
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{1});
    QVERIFY(!c.setSelectionIndexes(IndexSet())); // never empty while there are objects
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{1});
    QVERIFY(!c.setSelectionIndex(-1));
    // A record that is not in the list leaves the selection at b instead of clearing it.
    QVERIFY(!c.setSelectedObjects({record("stranger")}));
    QCOMPARE(selectedTitles(c), QStringList{"b"});
    QVERIFY(c.setSelectionIndexes(IndexSet({0, 2})));
    QCOMPARE(selectedTitles(c), (QStringList{"a", "c"}));
    // With several objects selected, selectedObject() gives the first in shown order.
    QCOMPARE(titleOf(c.selectedObject()), QStringLiteral("a"));
}

// Steps stop at either end of the list instead of wrapping round.
void TestListController::selectNextAndPrevious()
{
    ListController c;
    c.selectNext(); // empty: nothing happens
    c.setContent(plainList({"a", "b", "c"}));
    c.selectPrevious();
    QCOMPARE(selectedTitles(c), QStringList{"a"});
    c.selectNext();
    c.selectNext();
    QCOMPARE(selectedTitles(c), QStringList{"c"});
    c.selectNext();
    QCOMPARE(selectedTitles(c), QStringList{"c"});
    c.selectPrevious();
    QCOMPARE(selectedTitles(c), QStringList{"b"});
    // From a multiple selection, the step starts at its first object.
    c.setSelectionIndexes(IndexSet({1, 2}));
    // The step from row 1 ends on row 2 and replaces the range with that single row.
    c.selectNext();
    QCOMPARE(selectedTitles(c), QStringList{"c"});
}

// The spies are attached after the content is set, so the signals of that first arrangement are
// not counted.
void TestListController::announcesChanges()
{
    ListController c;
    c.setContent(plainList({"a", "b", "c", "d"}));
    QSignalSpy before(&c, &ListController::arrangementAboutToChange);
    QSignalSpy after(&c, &ListController::arrangementChanged);
    QSignalSpy selection(&c, &ListController::selectionChanged);
    QSignalSpy inserted(&c, &ListController::objectsInserted);
    QSignalSpy removed(&c, &ListController::objectsRemoved);
    QSignalSpy reset(&c, &ListController::arrangementReset);

    // The same order again: the arrangement is announced, the selection is not.
    c.rearrangeObjects();
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(selection.count(), 0);
    // Row 0 is selected already, so the call returns false and announces nothing.
    QVERIFY(!c.setSelectionIndex(0));
    QCOMPARE(selection.count(), 0);

    c.addObject(record("e"));
    QCOMPARE(inserted.count(), 1);
    // The arguments are the first and last new row, both 4 here. An insertion is announced as one,
    // without a reset.
    QCOMPARE(inserted.first(), (QVariantList{qsizetype(4), qsizetype(4)}));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(reset.count(), 1);

    // Puts the selection on a, which the removal spares, and clears the spy so that the count
    // further down starts from zero.
    c.setSelectionIndex(0);
    selection.clear();
    // Scattered rows go from the back, so each announced index is still valid.
    c.removeObjectsAtArrangedIndexes(IndexSet({1, 3, 4}));
    // Neighbouring rows go as one run: 3 and 4 together, then 1. Taking 1 first would turn 3 and 4
    // into 2 and 3.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0), (QVariantList{qsizetype(3), qsizetype(4)}));
    QCOMPARE(removed.at(1), (QVariantList{qsizetype(1), qsizetype(1)}));
    QCOMPARE(selection.count(), 0); // "a" stayed selected at 0
    // Each about-to-change signal needs its partner; a listener that opened a change on the first
    // would otherwise be left with it open.
    QCOMPARE(before.count(), after.count());

    // The selection is the new one by the time the arrangement is announced.
    QStringList seen;
    connect(&c, &ListController::arrangementChanged, this, [&] { seen = selectedTitles(c); });
    c.setSortDescriptors({{"properties.title", false}});
    QCOMPARE(seen, QStringList{"a"});
    // Only a and c are left, and titles downwards give c, a, so a moves to index 1. The selected
    // object is the same, but its new index is still announced as a selection change.
    QCOMPARE(c.selectionIndexes().indexes(), QList<qint64>{1});
    QCOMPARE(selection.count(), 1);
}

// Selects two objects far apart in 3000 scattered records and checks that they alone are still
// selected after sorting.
void TestListController::longListKeepsSelection()
{
    auto content = ArrayObject::make();
    // 7919 and 3001 have no common factor, so the day numbers are all different and well
    // scattered: 0, 1917, 833 and 2750 for the first four.
    for (int i = 0; i < 3000; ++i)
        content->append(record(QString::number(i), (i * 7919) % 3001));
    ListController c;
    c.setContent(content);
    const Value first = content->at(10), second = content->at(2500);
    c.setSelectedObjects({first, second});
    c.setSortDescriptors({{"properties.date", false}});

    // The order is checked pair by pair, each row against the one above it, so no expected list
    // has to be spelled out.
    const auto &shown = c.arrangedObjects();
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i - 1).valueForKeyPath("properties.date").date()
                >= shown.at(i).valueForKeyPath("properties.date").date());
    QCOMPARE(c.selectedObjects().size(), 2);
    for (const Value &v : c.selectedObjects())
        QVERIFY(v.isSameAs(first) || v.isSameAs(second));
}

// The controller needs no window system, so a core application is enough. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestListController)
#include "test_list_controller.moc"
