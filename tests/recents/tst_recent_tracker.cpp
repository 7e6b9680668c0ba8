/*
 * Drives the tracker behind the recent list with a scripted desktop, scripted alerts and scripted
 * panels, and reads the outcome from the list, the defaults and the files in a temporary home. A
 * new RecentFixture is built before each test and each data row, and its constructor has already
 * started the tracker. Tests then either change the desktop's list, which the tracker reacts to
 * once the change is announced, or call the tracker or RecentCommands directly. Answers to alerts
 * and panels are scripted before the call that asks, because the question is asked and answered
 * inside that call.
 */
#include "RecentFixture.h"

#include "Clock.h"
#include "KeyedArchiver.h"
#include "PropertyList.h"
#include "RecentCommands.h"

#include <QDir>
#include <QMimeData>
#include <QtTest>

using namespace vellumo;

namespace {

// Numbers run from 1, so numbered("d", 3) gives /docs/d1.txt to /docs/d3.txt. Handed to the
// desktop, the first path stands for the newest document.
QStringList numbered(const QString &stem, int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i)
        paths << QStringLiteral("/docs/%1%2.txt").arg(stem).arg(i);
    return paths;
}

// Works on its own copy. Documents are added one by one and each lands on top, so the expected
// list is the order of adding turned round.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// The list behind the Recent tab, following a scripted desktop list, with
// real files where files are deleted.
class RecentTrackerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecentFixture> f;

private slots:
    void init() { f = std::make_unique<RecentFixture>(); }
    void cleanup()
    {
        f.reset();
        // Runs after a failed test too, so the frozen clock of seeding() does not reach the tests
        // that follow.
        setNowForTesting({});
    }

    void seeding_data()
    {
        QTest::addColumn<int>("desktopCount");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("used");
        const QStringList all = numbered(QStringLiteral("d"), 25);
        // The tenth addition trims the list back to nine: the first one added goes.
        QTest::newRow("25 documents") << 25 << reversed(all.mid(1, 9)) << all.mid(0, 10);
        // Ten of the 25 are taken, d1 to d10. The list ends as d10 down to d2, while the used
        // documents keep all ten, d1 included, in the order they were taken.
        QTest::newRow("3 documents") << 3 << reversed(all.mid(0, 3)) << all.mid(0, 3);
        QTest::newRow("none") << 0 << QStringList() << QStringList();
    }

    // Ten additions within one millisecond still stand in the order they came.
    void seeding()
    {
        QFETCH(int, desktopCount);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, used);
        const QDateTime frozen = QDateTime::currentDateTimeUtc();
        // The time is captured by value because the clock stays installed until cleanup(), after
        // this function's locals are gone.
        setNowForTesting([frozen] { return frozen; });
        f->desktop.setPaths(numbered(QStringLiteral("d"), desktopCount));

        // The tracker also seeds by itself some time after starting. Calling it directly avoids
        // the wait, and the event loop does not run in between.
        f->tracker->firstArray();
        QCOMPARE(f->shownPaths(), shown);
        // With no documents on the desktop an empty list is expected here, not an empty optional.
        QCOMPARE(UsedDocuments::read(f->usedPath()), std::optional<QStringList>(used));
        // The pending path is the last document taken, d10 in the first row. For the empty row
        // value(-1) gives a null string, where last() would fail.
        QCOMPARE(f->pending(), used.value(used.size() - 1));
        if (desktopCount) {
            const Value top = f->list.objectAt(0);
            QCOMPARE(top.valueForKeyPath(QStringLiteral("properties.keep")).toText(), QStringLiteral("0"));
            QCOMPARE(top.valueForKeyPath(QStringLiteral("properties.title")).toText(), QFileInfo(shown.first()).baseName());
            QVERIFY(top.valueForKeyPath(QStringLiteral("properties.image")).picture());
        }
    }

    void seedingLeavesAListWithEntriesAlone()
    {
        f->entry(QStringLiteral("/kept.txt"), QDateTime::currentDateTimeUtc());
        f->desktop.setPaths(numbered(QStringLiteral("d"), 5));
        f->tracker->firstArray();
        QCOMPARE(f->shownPaths(), QStringList{"/kept.txt"});
        // The seeding stops before recording anything: a file written here would mark the five
        // documents as used although none came in.
        QVERIFY(!QFile::exists(f->usedPath()));
    }

    void startingSortsNewestFirstFollowsTheDesktopAndSeedsLater()
    {
        // Nothing has been called yet in this test, so these are the settings that awakeFromNib()
        // leaves behind.
        QVERIFY(f->desktop.isObserving());
        QCOMPARE(f->list.sortDescriptors().size(), 1);
        QCOMPARE(f->list.sortDescriptors().first().keyPath, QStringLiteral("properties.date"));
        QVERIFY(!f->list.sortDescriptors().first().ascending);
        // Setting the paths does not announce a change, so the document can come in only through
        // the delayed seeding.
        f->desktop.setPaths({QStringLiteral("/docs/seed.txt")});
        QTRY_COMPARE_WITH_TIMEOUT(f->shownPaths(), QStringList{"/docs/seed.txt"}, 10000);
    }

    // Only the newest document of each change counts; one already listed
    // hides whatever is new below it.
    void theDesktopsNewestDocumentComesIn()
    {
        const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
        f->entry(QStringLiteral("/docs/listed.txt"), earlier);
        f->desktop.open(QStringLiteral("/docs/opened.txt"));
        QCOMPARE(f->shownPaths(), (QStringList{"/docs/opened.txt", "/docs/listed.txt"}));
        QCOMPARE(FixtureSelected(), QStringLiteral("/docs/opened.txt"));
        QCOMPARE(f->pending(), QStringLiteral("/docs/opened.txt"));

        const QDateTime now = QDateTime::currentDateTimeUtc();
        f->desktop.setItems({ScriptedRecentListPort::itemFor(QStringLiteral("/docs/listed.txt"), now),
                             ScriptedRecentListPort::itemFor(QStringLiteral("/docs/unseen.txt"), now.addSecs(-1))});
        f->desktop.change();
        // Two more changes that must add nothing: a newest item that names no local file, and a
        // desktop list with no items.
        f->desktop.setItems({{QStringLiteral("https://example.org/page"), now, now, now}});
        f->desktop.change();
        f->desktop.setItems({});
        f->desktop.change();
        QCOMPARE(f->shownPaths(), (QStringList{"/docs/opened.txt", "/docs/listed.txt"}));
    }

    // Once the list is longer than its length, each addition takes the oldest
    // entry of the whole list away, whatever a search shows.
    void trimmingTakesOneOldestEntryPerAddition()
    {
        // Tag 4 allows 999 entries, so the twelve old ones and a.txt all stay.
        f->defaults.set(DNDArrayControllerRecent::LengthTagKey, 4);
        const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
        // One minute apart, so /old/0.txt is the oldest and the first to go. entry() puts records
        // straight into the list, past the tracker, so nothing is trimmed here.
        for (int i = 0; i < 12; ++i)
            f->entry(QStringLiteral("/old/%1.txt").arg(i), base.addSecs(60 * i));
        f->desktop.open(QStringLiteral("/new/a.txt"));
        QCOMPARE(f->list.count(), 13);

        // Without the setting the length falls back to 9, which the 13 entries already exceed.
        f->defaults.remove(DNDArrayControllerRecent::LengthTagKey);
        f->list.setFilterPredicate([](const Value &entry) { return RecentFixture::pathOf(entry) != "/old/0.txt"; });
        // 13 and 1 make 14, and one removal leaves 13; the list is not cut down to 9 at once. The
        // filter hides /old/0.txt, yet that is the entry removed, so the oldest has to be looked
        // for in the content and not in the arranged rows.
        f->desktop.open(QStringLiteral("/new/b.txt"));
        // Counted on the underlying array, because list.count() would leave out what the filter
        // hides.
        QCOMPARE(f->recents->size(), 13);
        QVERIFY(!f->list.content()->items().contains(Value()) );
        QStringList left;
        for (const Value &entry : *f->recents)
            left << RecentFixture::pathOf(entry);
        QVERIFY(!left.contains(QStringLiteral("/old/0.txt")));
        QVERIFY(left.contains(QStringLiteral("/old/1.txt")));

        f->desktop.open(QStringLiteral("/new/c.txt"));
        QCOMPARE(f->recents->size(), 13);
        QCOMPARE(f->list.objectAt(0).valueForKeyPath(QStringLiteral("properties.path")).toText(), QStringLiteral("/new/c.txt"));
    }

    void listLengths_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("length");
        // Tags 4 and 5 share the longest length, and a tag outside 0 to 5 falls back to 9, the
        // shortest.
        for (const auto &[tag, length] : QList<std::pair<int, int>>{{0, 9}, {1, 24}, {2, 49}, {3, 99}, {4, 999}, {5, 999}, {6, 9}, {-1, 9}})
            QTest::addRow("tag %d", tag) << tag << length;
    }

    void listLengths()
    {
        QFETCH(int, tag);
        QFETCH(int, length);
        QCOMPARE(DNDArrayControllerRecent::listLength(tag), length);
    }

    // By hand a listed document comes in a second time, with its tags, and
    // nothing is trimmed.
    void addingByHand()
    {
        // The default content is the four bytes of "text", which the size check below relies on.
        const QString report = f->file(QStringLiteral("report.txt"));
        const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-600);
        // Eight entries and the report make nine, exactly the default length. A tenth coming from
        // the desktop would push one out; the one added by hand must not.
        for (int i = 0; i < 8; ++i)
            f->entry(QStringLiteral("/old/%1.txt").arg(i), base.addSecs(i));
        f->entry(report, base.addSecs(100));
        f->documents.tagsByPath[report] = {QStringLiteral("work"), QStringLiteral("q3")};
        const QString pendingBefore = f->pending();

        // No answer is scripted yet, so the panel gives no file: the request is recorded and the
        // list stays at nine.
        f->tracker->addFile();
        QCOMPARE(f->list.count(), 9);
        QCOMPARE(f->panels.openRequests().size(), 1);
        const OpenPanelRequest request = f->panels.openRequests().first();
        QCOMPARE(request.title, QStringLiteral("Choose a File or Folder"));
        QVERIFY(request.allowFiles && request.allowFolders && !request.allowMultiple);

        f->panels.answerOpen({report});
        f->tracker->addFile();
        QCOMPARE(f->list.count(), 10);
        QCOMPARE(f->shownPaths().count(report), 2);
        const Value added = f->list.objectAt(0);
        QCOMPARE(RecentFixture::pathOf(added), report);
        // Two entries now hold the same path, so the selection is checked by identity; comparing
        // paths could not tell them apart.
        QVERIFY(f->list.selectedObject().isSameAs(added));
        QCOMPARE(added.objectAs<Recent>()->tags()->toStringList(), (QStringList{"work", "q3"}));
        QCOMPARE(added.valueForKeyPath(QStringLiteral("properties.size")).toInteger(), 4);
        QCOMPARE(added.valueForKeyPath(QStringLiteral("properties.title")).toText(), QStringLiteral("report"));
        QVERIFY(!added.valueForKeyPath(QStringLiteral("properties.kind")).toText().isEmpty());
        // The pending path follows the documents taken from the desktop, so adding by hand leaves
        // it as it was.
        QCOMPARE(f->pending(), pendingBefore);
    }

    // The warning names the last selected entry; its file alone is deleted,
    // and every selected entry leaves the list.
    void deletingAFile()
    {
        const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-60);
        const QString a = f->file(QStringLiteral("a.txt")), b = f->file(QStringLiteral("b.txt")), c = f->file(QStringLiteral("c.txt"));
        f->entry(c, base);
        f->entry(b, base.addSecs(1));
        f->entry(a, base.addSecs(2));
        // Sorted newest first the rows are a, b, c. Rows 0 and 1 select a and b, which makes b.txt
        // the last selected and the one the warning names.
        QVERIFY(f->list.setSelectionIndexes(IndexSet({0, 1})));

        f->alerts.script.answer(QStringLiteral("Cancel"));
        f->tracker->remove();
        QCOMPARE(f->list.count(), 3);
        QVERIFY(QFile::exists(b));
        const Alert warning = f->alerts.script.last();
        QCOMPARE(warning.title, QStringLiteral("Warning!"));
        QCOMPARE(warning.message, QStringLiteral("Deleting this file is permanent and cannot be undone. Do you really "
                                                 "want to delete \"b.txt\"?"));
        QCOMPARE(warning.buttons, (QStringList{"Delete", "Cancel"}));
        QVERIFY(warning.asSheet);
        QCOMPARE(warning.parent, &f->window);

        f->alerts.script.answer(QStringLiteral("Delete"));
        // The cancelled call kept the selection, so this one asks about the same two entries. Both
        // leave the list, but a.txt stays on disk.
        f->tracker->remove();
        QCOMPARE(f->shownPaths(), QStringList{c});
        QVERIFY(QFile::exists(a));
        QVERIFY(!QFile::exists(b));
        QVERIFY(QFile::exists(c));

        // An entry whose file is gone just leaves the list.
        QVERIFY(QFile::remove(c));
        f->alerts.script.answer(QStringLiteral("Delete"));
        // No selection is set here: the test counts on the list having selected c, the one entry
        // left, after the removal.
        f->tracker->remove();
        QCOMPARE(f->list.count(), 0);

        // With nothing selected there is a beep and no question, so the alerts stay at three: one
        // cancelled and two confirmed.
        f->tracker->remove();
        QCOMPARE(f->alerts.script.beeps(), 1);
        QCOMPARE(f->alerts.script.shown().size(), 3);
    }

    // The desktop opens a document while the warning is up, and the list
    // selects it: the file asked about is the one deleted, not the new one.
    void deletingTheFileAskedAboutWhenTheListChangesUnderTheSheet()
    {
        const QString asked = f->file(QStringLiteral("asked.txt"));
        const QString opened = f->file(QStringLiteral("opened-meanwhile.txt"));
        f->entry(asked, QDateTime::currentDateTimeUtc().addSecs(-60));
        // Runs once, after remove() has asked and before the answer is returned. Adding the
        // document moves the selection, so remove() has to hold on to its entry from before the
        // alert. Both files exist on disk, so deleting the wrong one would show.
        f->alerts.whileShown = [this, opened] { f->desktop.open(opened); };
        f->alerts.script.answer(QStringLiteral("Delete"));
        f->tracker->remove();
        QVERIFY(!QFile::exists(asked));
        QVERIFY(QFile::exists(opened));
        QCOMPARE(f->shownPaths(), QStringList{opened});
    }

    void deletingAFolderTakesItsContentsAndALinkOnlyItself()
    {
        // The folder has to exist before file() writes into it, as file() aborts the run when it
        // cannot open the path. With a file two levels down, removing the folder needs a recursive
        // delete.
        QVERIFY(QDir().mkpath(f->path(QStringLiteral("folder/inner"))));
        f->file(QStringLiteral("folder/inner/x.txt"));
        const QString target = f->file(QStringLiteral("target.txt"));
        const QString link = f->path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, link));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString &path : {f->path(QStringLiteral("folder")), link}) {
            f->list.setSelectedObjects({f->entry(path, now)});
            f->alerts.script.answer(QStringLiteral("Delete"));
            f->tracker->remove();
        }
        QVERIFY(!QFileInfo::exists(f->path(QStringLiteral("folder"))));
        // exists() follows a link to its target; isSymLink() looks at the link itself and would be
        // true even for one whose target is gone.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(QFile::exists(target));
    }

    void refreshingAddsTheNewestNotListed()
    {
        // With room for 999 entries nothing is trimmed, so the result shows just what the refresh
        // takes.
        f->defaults.set(DNDArrayControllerRecent::LengthTagKey, 4);
        f->entry(QStringLiteral("/docs/listed.txt"), QDateTime::currentDateTimeUtc().addDays(-1));
        QStringList desktop = numbered(QStringLiteral("n"), 12);
        // The second insertion counts from the list as the first one left it, which puts the
        // repeated n1 at index 3, right after n2.
        desktop.insert(1, QStringLiteral("/docs/listed.txt"));
        desktop.insert(3, QStringLiteral("/docs/n1.txt")); // listed twice on the desktop: taken once
        f->desktop.setPaths(desktop);

        f->tracker->handleTimer();
        // The first ten: n1, listed, n2, n1 again, n3 to n8.
        QCOMPARE(f->shownPaths(), reversed(numbered(QStringLiteral("n"), 8)) << "/docs/listed.txt");
        // Index 9 is n8, the last of the ten looked at and also the last one added.
        QCOMPARE(f->pending(), desktop.at(9));
    }

    void refreshingPassesOverDocumentsTakenBefore()
    {
        f->defaults.set(DNDArrayControllerRecent::LengthTagKey, 4);
        f->entry(QStringLiteral("/docs/listed.txt"), QDateTime::currentDateTimeUtc().addDays(-1));
        f->desktop.setPaths(numbered(QStringLiteral("n"), 12));

        // Without a used-documents file nothing is passed over and none is written.
        f->tracker->handleTimerDemo();
        // Nine documents, n1 to n9, join the listed one. This refresh looks at nine of the
        // desktop's documents, where handleTimer() looks at ten.
        QCOMPARE(f->list.count(), 10);
        QVERIFY(!QFile::exists(f->usedPath()));

        // Back to the same starting list, so that the used-documents file is the one difference
        // between the two refreshes.
        f->list.removeObjects(f->list.arrangedObjects());
        f->entry(QStringLiteral("/docs/listed.txt"), QDateTime::currentDateTimeUtc().addDays(-1));
        QVERIFY(UsedDocuments::write(f->usedPath(), {QStringLiteral("/docs/n3.txt")}));
        f->tracker->handleTimerDemo();
        // Of the nine looked at, n3 is passed over as used. It is not made up for by n10, so eight
        // come in.
        const QStringList taken{"/docs/n1.txt", "/docs/n2.txt", "/docs/n4.txt", "/docs/n5.txt",
                                "/docs/n6.txt", "/docs/n7.txt", "/docs/n8.txt", "/docs/n9.txt"};
        QCOMPARE(f->shownPaths(), reversed(taken) << "/docs/listed.txt");
        // The new paths are appended in the order they were taken, behind what the file already
        // held.
        QCOMPARE(UsedDocuments::read(f->usedPath()), std::optional<QStringList>(QStringList{"/docs/n3.txt"} + taken));
    }

    // Two rows dragged out: both records under the copy type, the last one's
    // file as a URL; nothing is taken on a drop.
    void draggingOutAndDropping()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        f->entry(QStringLiteral("/docs/third.txt"), now.addSecs(-2));
        f->entry(QStringLiteral("/docs/second.txt"), now.addSecs(-1));
        f->entry(QStringLiteral("/docs/first.txt"), now);
        auto *model = qobject_cast<ListTableModel *>(f->table.model());
        QVERIFY(model);
        // mimeData() hands its object to the caller, hence the unique_ptr. Rows 0 and 1 are
        // first.txt and second.txt, the two newest.
        const std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0), model->index(1, 0)}));
        QVERIFY(drag);

        const QByteArray copied = drag->data(QStringLiteral("application/x-vellumo-COPIED_ROWS_TYPE_FILE"));
        // The data has two layers: a property list holding an array, and in it one keyed archive
        // per record. Each archive has to be unpacked by itself.
        const ReadResult records = PropertyList::read(copied);
        QVERIFY2(records.ok(), qPrintable(records.error));
        QStringList paths;
        for (const Value &archive : *records.value.array()) {
            const ReadResult record = KeyedUnarchiver::unarchive(archive.data());
            QVERIFY(record.value.objectAs<Recent>());
            paths << RecentFixture::pathOf(record.value);
        }
        QCOMPARE(paths, (QStringList{"/docs/first.txt", "/docs/second.txt"}));
        QCOMPARE(drag->urls(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/docs/second.txt"))});
        const ReadResult rows =
            KeyedUnarchiver::unarchive(drag->data(QStringLiteral("application/x-vellumo-MOVED_ROWS_TYPE_Recent")));
        QCOMPARE(rows.value.objectAs<IndexSet>()->indexes(), (QList<qint64>{0, 1}));
        // Copying is the one action offered, so a drop target cannot ask for the dragged rows to
        // be taken away as after a move.
        QCOMPARE(model->supportedDragActions(), Qt::DropActions(Qt::CopyAction));

        // The invalid index stands for the table's root, whose flags decide about drops between
        // and below the rows. The drop calls are then tried with the list's own drag data, and the
        // order of the rows must not change.
        QVERIFY(!(model->flags({}) & Qt::ItemIsDropEnabled));
        QVERIFY(!model->canDropMimeData(drag.get(), Qt::MoveAction, 2, 0, {}));
        QVERIFY(!model->dropMimeData(drag.get(), Qt::CopyAction, 2, 0, {}));
        QCOMPARE(f->shownPaths(), (QStringList{"/docs/first.txt", "/docs/second.txt", "/docs/third.txt"}));
    }

    // Removing from the list takes the entry the alert asked about, even when
    // the desktop opened a document meanwhile and the list selected that one.
    void removingFromTheListTakesTheEntryAskedAbout()
    {
        // The commands work on the same list and alerts as the tracker, so a document the tracker
        // adds while an alert is up changes the list under the running command.
        RecentCommands commands(&f->list, f->defaults, f->alerts, &f->window, {});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        f->entry(QStringLiteral("/docs/other.txt"), now.addSecs(-20));
        // Selected explicitly, so that the alert asks about asked.txt and other.txt has to
        // survive.
        f->list.setSelectedObjects({f->entry(QStringLiteral("/docs/asked.txt"), now.addSecs(-10))});
        f->alerts.whileShown = [this] { f->desktop.open(QStringLiteral("/docs/opened-meanwhile.txt")); };
        f->alerts.script.answer(QStringLiteral("Remove"));
        commands.deleteRecent();
        QCOMPARE(f->shownPaths(), (QStringList{"/docs/opened-meanwhile.txt", "/docs/other.txt"}));
        QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), 2);
    }

    // Clearing takes the entries shown when it asks: a document the desktop
    // opens while the alert is up stays.
    void clearingTakesTheEntriesShownWhenAsked()
    {
        RecentCommands commands(&f->list, f->defaults, f->alerts, &f->window, {});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        f->entry(QStringLiteral("/docs/first.txt"), now.addSecs(-20));
        f->entry(QStringLiteral("/docs/second.txt"), now.addSecs(-10));
        f->alerts.whileShown = [this] { f->desktop.open(QStringLiteral("/docs/opened-meanwhile.txt")); };
        f->alerts.script.answer(QStringLiteral("Clear"));
        // The command has to remember the two entries before it shows the alert. Emptying the list
        // after the answer would also take the document that came in meanwhile.
        commands.clearRecentList();
        QCOMPARE(f->shownPaths(), QStringList{"/docs/opened-meanwhile.txt"});
    }

private:
    QString FixtureSelected() const { return RecentFixture::pathOf(f->list.selectedObject()); }
};

// The fixture holds a window and a table view, which need a full QApplication; the guiless main of
// the other recent tests would not do.
QTEST_MAIN(RecentTrackerTest)
#include "tst_recent_tracker.moc"
