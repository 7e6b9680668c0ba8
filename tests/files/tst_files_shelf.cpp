/*
 * Exercises the file shelf from the texts it shows to the files it deletes. Most tests build a
 * ShelfFixture, fill its list, queue answers for the open panel or the alerts, run one command or
 * drop, and then read the list back by title or path. Answers are queued ahead because a command
 * asks and acts within a single call. Drops share one path, validateDrop and then acceptDrop,
 * whether the rows come from the shelf itself, from another source or as file addresses. Trimming
 * is tested both on its own, through reduceRemember, and as the last step of a drop.
 */
#include "KeyedArchiver.h"
#include "Mailbox.h"
#include "Picture.h"
#include "PropertyList.h"
#include "RecordClasses.h"
#include "ShelfFixture.h"
#include "SizeText.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace vellumo;

class FilesShelfTest final : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, since later ones archive records and read them back.
    void initTestCase() { registerRecordClasses(); }

    void sizeText_data();
    void sizeText();
    void sizeTextFollowsTheLocale();
    void title_data();
    void title();

    void panelAdditionFillsTheEntryAndNeverTrims();
    void cancelledPanelChangesNothing();
    void linkKeepsItsOwnPathWithTheTargetsSizeAndDates();
    void dropOfFilesAddsOneEntryAndTrims();
    void dropsWithoutAFileAreRefused();

    void trimming_data();
    void trimming();
    void savedKeepMarkTrimsLikeANewOne();

    void moves_data();
    void moves();
    void optionDragInsertsACopy();
    void copiesFromOutsideTakeOnlyShelfEntries();
    void dragOutCarriesTheFile();
    void keepCheckboxStoresTheMark();

    void removeDeletesTheFileAfterAsking();
    void removeOfAFolderStaysInsideIt();
    void removeOfALinkRemovesOnlyTheLink();
    void refusedRemovalKeepsTheEntry();
    void removeWithoutSelectionBeeps();
};

void FilesShelfTest::sizeText_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    // The rows sit on the edges of the rule. 1126 / 1024 is 1.0996, whose first decimal cut off is
    // 0, so none is shown, while 1127 / 1024 is 1.1006 and shows "1.1". 1048575 bytes stay in KB
    // although 1023.999 rounds up to "1024.0". PB is the last unit, so 2^60 bytes become 1024 PB.
    const QList<std::pair<quint64, const char *>> rows{
        {0, "0 B"},           {1023, "1023 B"},        {1024, "1 KB"},         {1126, "1 KB"},
        {1127, "1.1 KB"},     {1536, "1.5 KB"},        {1040000, "1015.6 KB"}, {1048575, "1024.0 KB"},
        {1048576, "1 MB"},    {123456789, "117.7 MB"}, {3221225472, "3 GB"},   {5ull << 40, "5 TB"},
        {1ull << 60, "1024 PB"}, {~0ull, "16384 PB"},
    };
    for (const auto &[bytes, text] : rows)
        QTest::newRow(text) << bytes << QString::fromLatin1(text);
}

void FilesShelfTest::sizeText()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(SizeText::forByteCount(bytes, QLocale::c()), text);
}

void FilesShelfTest::sizeTextFollowsTheLocale()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The decimal sign follows the locale but thousands are not grouped, or this would read
    // "1.015,6 KB". The next check holds the same for "1,023 B".
    QCOMPARE(SizeText::forByteCount(1040000, german), QStringLiteral("1015,6 KB"));
    QCOMPARE(SizeText::forByteCount(1023, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1023 B"));
    // A stored text stays as it is; a stored byte count is shown by the rule.
    QCOMPARE(SizeText::forValue(Value(QStringLiteral("0")), QLocale::c()), QStringLiteral("0"));
    QCOMPARE(SizeText::forValue(Value(qint64(1536)), QLocale::c()), QStringLiteral("1.5 KB"));
}

void FilesShelfTest::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("one extension") << "/home/u/report.pdf" << "report";
    QTest::newRow("last extension only") << "/home/u/archive.tar.gz" << "archive.tar";
    // The closing slash has to be dropped before the last path part is taken, or the name would be
    // empty.
    QTest::newRow("folder with extension") << "/home/u/Tools.app/" << "Tools";
    // A leading dot starts the name and does not begin an extension, otherwise the title would be
    // empty.
    QTest::newRow("hidden file") << "/home/u/.bashrc" << ".bashrc";
    QTest::newRow("no extension") << "/home/u/Makefile" << "Makefile";
}

void FilesShelfTest::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(EntryFiller::titleForPath(path), title);
}

void FilesShelfTest::panelAdditionFillsTheEntryAndNeverTrims()
{
    ShelfFixture f;
    // Ten entries already reach the default length, so any trimming by the panel's additions would
    // show in the count.
    f.fill(10);
    const QString path = f.makeFile(QStringLiteral("notes.txt"), 1127);
    f.tags->setTags(path, {QStringLiteral("work"), QStringLiteral("draft")});
    QImage thumb(64, 32, QImage::Format_ARGB32);
    thumb.fill(Qt::red);
    f.thumbnails->setThumbnail(path, thumb);
    // Each addFile takes one queued answer, so five are needed.
    for (int i = 0; i < 5; ++i)
        f.panels.answerOpen({path});
    for (int i = 0; i < 5; ++i)
        f.shelf->addFile();

    QCOMPARE(f.list.count(), 15);
    QCOMPARE(f.panels.openRequests().first().title, QStringLiteral("Choose a File or Folder"));
    QVERIFY(f.panels.openRequests().first().allowFolders && f.panels.openRequests().first().allowFiles);
    const Value entry = f.list.selectedObject();
    QCOMPARE(entryText(entry, "path"), path);
    // A new entry holds the text "0" for the keep mark, and trimming has to read that as not kept.
    QCOMPARE(entryText(entry, "keep"), QStringLiteral("0"));
    QCOMPARE(entryText(entry, "title"), QStringLiteral("notes"));
    QCOMPARE(entryText(entry, "size"), SizeText::forByteCount(1127));
    QVERIFY(!entryText(entry, "kind").isEmpty());
    QCOMPARE(entry.valueForKeyPath(QStringLiteral("properties.modified")).date(), QFileInfo(path).lastModified());
    const PictureRef picture = entry.valueForKeyPath(QStringLiteral("properties.image")).picture();
    QVERIFY(picture);
    QCOMPARE(picture->image().size(), QSize(64, 32));
    QCOMPARE(f.imageView.pixmap().size(), QSize(64, 32));
    QCOMPARE(entry.valueForKeyPath(QStringLiteral("tags")).array()->toStringList(),
             (QStringList{QStringLiteral("work"), QStringLiteral("draft")}));

    // The next drop trims by one.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    // The drop makes 16 entries and trimming takes one, which leaves 15. It does not cut the shelf
    // down to its length in one go.
    QVERIFY(f.shelf->acceptDrop({data.get(), false, false}, 0));
    QCOMPARE(f.list.count(), 15);
}

void FilesShelfTest::cancelledPanelChangesNothing()
{
    ShelfFixture f;
    f.fill(2);
    // No answer was queued for the panel, which counts as cancelling it.
    f.shelf->addFile();
    QCOMPARE(f.list.count(), 2);
}

void FilesShelfTest::linkKeepsItsOwnPathWithTheTargetsSizeAndDates()
{
    ShelfFixture f;
    const QString target = f.makeFile(QStringLiteral("target.bin"), 2048);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An old date on the target tells it apart from the link, which is made just now. Without
        // it the check on the modified date could pass with the link's own time.
        QVERIFY(file.setFileTime(QDateTime(QDate(2020, 5, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const QString link = f.dir.filePath(QStringLiteral("shortcut.lnk"));
    QVERIFY(QFile::link(target, link));
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(link)});
    QVERIFY(f.shelf->acceptDrop({data.get(), false, false}, 0));
    const Value entry = f.list.selectedObject();
    QCOMPARE(entryText(entry, "path"), link);
    QCOMPARE(entryText(entry, "title"), QStringLiteral("shortcut"));
    // 2048 bytes are the target's. The link's own size would be the length of the path it stores.
    QCOMPARE(entryText(entry, "size"), QStringLiteral("2 KB"));
    QCOMPARE(entry.valueForKeyPath(QStringLiteral("properties.modified")).date(),
             QDateTime(QDate(2020, 5, 1), QTime(12, 0)));
}

void FilesShelfTest::dropOfFilesAddsOneEntryAndTrims()
{
    ShelfFixture f;
    // One short of the default length, so a single added entry is enough to start trimming.
    f.fill(9);
    const QString first = f.makeFile(QStringLiteral("a.txt"), 1);
    const QString second = f.makeFile(QStringLiteral("b.txt"), 1);
    auto data = std::make_unique<QMimeData>();
    // Of several files in one drop, only the first becomes an entry.
    data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QCOMPARE(f.shelf->validateDrop({data.get(), false, false}, 3), Qt::CopyAction);
    QVERIFY(f.shelf->acceptDrop({data.get(), false, false}, 3));
    // Ten entries reach the default length: the first unkept from position 9
    // down goes, and the one dropped at 3 stays.
    QCOMPARE(f.list.count(), 9);
    QCOMPARE(entryText(f.list.objectAt(3), "path"), first);
    QVERIFY(!f.titles().contains(QStringLiteral("e8")));
    // Both outcomes are accepted, because an entry without tags leaves the field empty and there
    // is then nothing to select.
    QCOMPARE(f.tagsField.hasSelectedText() || f.tagsField.text().isEmpty(), true);

    // Dropped below the last row of a full shelf, the new entry is the first
    // candidate and leaves again at once.
    QVERIFY(f.shelf->acceptDrop({data.get(), false, false}, 9));
    QCOMPARE(f.list.count(), 9);
    // The earlier drop of the same file is still on the shelf, so one match means the new entry
    // has gone. The count of 9 alone would not show which one left.
    QCOMPARE(std::count_if(f.list.arrangedObjects().begin(), f.list.arrangedObjects().end(),
                           [&](const Value &e) { return entryText(e, "path") == first; }),
             1);
}

void FilesShelfTest::dropsWithoutAFileAreRefused()
{
    ShelfFixture f;
    f.fill(2);
    auto web = std::make_unique<QMimeData>();
    // An address that is not a local file, a local path with nothing behind it and plain text each
    // have to be turned down without touching the list.
    web->setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    auto gone = std::make_unique<QMimeData>();
    gone->setUrls({QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("missing.txt")))});
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("just words"));
    for (QMimeData *data : {web.get(), gone.get(), text.get()})
        QVERIFY(!f.shelf->acceptDrop({data, false, false}, 0));
    QCOMPARE(f.shelf->validateDrop({text.get(), false, false}, 0), Qt::IgnoreAction);
    QCOMPARE(f.list.count(), 2);
}

// "kept" lists the positions that carry the keep mark, an empty "answer" means that no question is
// expected, and "gone" is the title that must have left. The entries are titled e0, e1 and so on
// by position.
void FilesShelfTest::trimming_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("gone");
    QTest::addColumn<bool>("alert");
    QTest::newRow("below the limit") << 0 << 9 << QList<int>{} << "" << 9 << "" << false;
    QTest::newRow("at the limit") << 0 << 10 << QList<int>{} << "" << 9 << "e9" << false;
    // The search starts at position 9 and goes up the list past the kept e9 and e8, so e7 leaves.
    QTest::newRow("kept last two") << 0 << 10 << QList<int>{8, 9} << "" << 9 << "e7" << false;
    // The search starts at the limit and not at the end of the list: e10 and e11 stay, and one
    // call takes a single entry.
    QTest::newRow("beyond the limit unseen") << 0 << 12 << QList<int>{} << "" << 11 << "e9" << false;
    // Five kept entries in a row end the search. The user is asked although e0 to e4 are not kept.
    QTest::newRow("five kept, cancel") << 0 << 10 << QList<int>{5, 6, 7, 8, 9} << "Cancel" << 10 << "" << true;
    // With the user's consent the entry at position 9 goes in spite of its mark.
    QTest::newRow("five kept, remove") << 0 << 10 << QList<int>{5, 6, 7, 8, 9} << "Remove" << 9 << "e9" << true;
    QTest::newRow("setting 1") << 1 << 25 << QList<int>{} << "" << 24 << "e24" << false;
    // This setting leaves even 999 entries alone.
    QTest::newRow("setting 5") << 5 << 999 << QList<int>{} << "" << 999 << "" << false;
    // A setting outside the known ones acts like the default length of ten.
    QTest::newRow("unknown setting") << 9 << 10 << QList<int>{} << "" << 9 << "e9" << false;
}

void FilesShelfTest::trimming()
{
    QFETCH(int, setting);
    QFETCH(int, count);
    QFETCH(QList<int>, kept);
    QFETCH(QString, answer);
    QFETCH(int, remaining);
    QFETCH(QString, gone);
    QFETCH(bool, alert);
    ShelfFixture f;
    // For 0 the preference is left unset, so those rows test the default as well.
    if (setting)
        f.defaults.set(QStringLiteral("prefsSelectedFilesTag"), setting);
    f.fill(count, kept);
    if (!answer.isEmpty())
        f.alerts.answer(answer);
    f.shelf->reduceRemember();
    QCOMPARE(f.list.count(), remaining);
    if (!gone.isEmpty())
        QVERIFY(!f.titles().contains(gone));
    QCOMPARE(f.alerts.shown().size(), alert ? 1 : 0);
    if (alert) {
        QCOMPARE(f.alerts.last().title, QStringLiteral("Limit exceeded!"));
        QCOMPARE(f.alerts.last().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Remove")}));
        QVERIFY(f.alerts.mismatches().isEmpty());
    }
}

void FilesShelfTest::savedKeepMarkTrimsLikeANewOne()
{
    ShelfFixture f;
    // Every other entry is kept, which leaves the loaded one as the sole candidate.
    f.fill(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Read back from the data file, the last entry's "0" is a text like any other.
    const ReadResult read = KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(Value(File::make())));
    QVERIFY(read.ok());
    Record::propertiesOf(read.value)->set(QStringLiteral("title"), QStringLiteral("loaded"));
    // A bare record has no keep mark yet, which differs from the "0" that the shelf gives to new
    // entries.
    QCOMPARE(entryText(read.value, "keep"), QString());
    Record::propertiesOf(read.value)->set(QStringLiteral("keep"), QStringLiteral("0"));
    const Value loaded = KeyedUnarchiver::unarchive(KeyedArchiver::archivedData(read.value)).value;
    // The search goes from position 9 over the kept e8 and e7 and reaches this entry at 7. If its
    // "0" were not recognised, the search would run on through kept entries and end in a question.
    f.list.insertObject(loaded, 7);
    f.shelf->reduceRemember();
    QVERIFY(!f.titles().contains(QStringLiteral("loaded")));
    QVERIFY(f.alerts.shown().isEmpty());
}

// "to" is the gap above a row, counted before the dragged row is taken out. Moving B from 1 to gap
// 4 first gives A C D E, and the gap above E is then 3. Gaps 1 and 2 both touch B itself, so they
// change nothing, and gap 5 lies below the last row.
void FilesShelfTest::moves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("selected");
    QTest::newRow("down above E") << 1 << 4 << "ACDBE" << 3;
    QTest::newRow("last to the top") << 4 << 0 << "EABCD" << 0;
    QTest::newRow("above itself") << 1 << 1 << "ABCDE" << 1;
    QTest::newRow("above the next") << 1 << 2 << "ABCDE" << 1;
    QTest::newRow("below the last") << 0 << 5 << "BCDEA" << 4;
}

void FilesShelfTest::moves()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QFETCH(int, selected);
    ShelfFixture f;
    // Titles of one letter let the whole order be compared as a single string.
    for (const QChar name : QStringLiteral("ABCDE")) {
        const Value entry = f.list.newObject();
        Record::propertiesOf(entry)->set(QStringLiteral("title"), QString(name));
        f.list.addObject(entry);
    }
    auto data = std::make_unique<QMimeData>();
    // The dragged rows travel inside the mime data, so writing them has to come before the drop is
    // checked.
    f.shelf->writeRows(IndexSet({from}), data.get());
    // The first flag marks a drag from the shelf's own table and the second the option key.
    // Without the key the row is moved.
    QCOMPARE(f.shelf->validateDrop({data.get(), true, false}, to), Qt::MoveAction);
    QVERIFY(f.shelf->acceptDrop({data.get(), true, false}, to));
    QCOMPARE(f.titles().join(QString()), order);
    QCOMPARE(f.list.selectionIndexes(), IndexSet({selected}));
}

void FilesShelfTest::optionDragInsertsACopy()
{
    ShelfFixture f;
    f.fill(3, {1});
    auto data = std::make_unique<QMimeData>();
    f.shelf->writeRows(IndexSet({1}), data.get());
    QCOMPARE(f.shelf->validateDrop({data.get(), true, true}, 0), Qt::CopyAction);
    QVERIFY(f.shelf->acceptDrop({data.get(), true, true}, 0));
    // The copy goes in at the top and pushes the original from 1 to 2.
    QCOMPARE(f.titles(), (QStringList{"e1", "e0", "e1", "e2"}));
    QCOMPARE(entryText(f.list.objectAt(0), "keep"), QStringLiteral("1"));
    // The copy has to be an object of its own, or a change to one row would show in both.
    QVERIFY(!f.list.objectAt(0).isSameAs(f.list.objectAt(2)));
    QCOMPARE(f.list.selectionIndexes(), IndexSet({0}));
}

void FilesShelfTest::copiesFromOutsideTakeOnlyShelfEntries()
{
    ShelfFixture f;
    f.fill(1);
    const auto entry = File::make();
    entry->properties()->set(QStringLiteral("title"), QStringLiteral("theirs"));
    const auto clipping = std::make_shared<Mailbox>();
    // Of these four items, a record of another class, bytes that are no archive and a text instead
    // of data are passed over. The valid entry after them still gets in, so one bad item does not
    // spoil the drop.
    auto items = ArrayObject::make({Value(KeyedArchiver::archivedData(Value(clipping))), Value(QByteArray("garbage")),
                                    Value(QStringLiteral("not data")), Value(KeyedArchiver::archivedData(Value(entry)))});
    const auto format = DNDArrayControllerFile::mimeFormat(DNDArrayControllerFile::CopiedRowsTypeFile);
    auto data = std::make_unique<QMimeData>();
    data->setData(format, PropertyList::write(Value(items), PropertyList::Format::Binary));
    QVERIFY(f.shelf->acceptDrop({data.get(), false, false}, 1));
    QCOMPARE(f.titles(), (QStringList{"e0", "theirs"}));

    auto junk = std::make_unique<QMimeData>();
    // The beginning looks like a binary property list but nothing usable follows, so the drop as a
    // whole is refused.
    junk->setData(format, QByteArray("bplist00 and nothing after"));
    QVERIFY(!f.shelf->acceptDrop({junk.get(), false, false}, 0));
    QCOMPARE(f.list.count(), 2);
}

void FilesShelfTest::dragOutCarriesTheFile()
{
    ShelfFixture f;
    const QString path = f.makeFile(QStringLiteral("report.pdf"), 10);
    f.panels.answerOpen({path});
    f.shelf->addFile();
    auto data = std::make_unique<QMimeData>();
    QVERIFY(f.shelf->writeRows(IndexSet({0}), data.get()));
    // The file address lets other programs take the file, while the two row formats checked below
    // carry the entry between shelves and within one.
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(data->hasFormat(DNDArrayControllerFile::mimeFormat(DNDArrayControllerFile::MovedRowsTypeFile)));
    QVERIFY(data->hasFormat(DNDArrayControllerFile::mimeFormat(DNDArrayControllerFile::CopiedRowsTypeFile)));
    // Outside the program only copying is offered, so a drop target cannot move the file away from
    // under its entry.
    QCOMPARE(f.table.draggingSourceOperationMask(false), Qt::DropActions(Qt::CopyAction));
}

void FilesShelfTest::keepCheckboxStoresTheMark()
{
    ShelfFixture f;
    f.fill(1);
    QAbstractItemModel *model = f.table.model();
    const QModelIndex keep = model->index(0, FilesTableModel::KeepColumn);
    QVERIFY(model->flags(keep) & Qt::ItemIsUserCheckable);
    // The check state is stored as the text "1" or "0", the same form the rest of the shelf reads.
    QVERIFY(model->setData(keep, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(entryText(f.list.objectAt(0), "keep"), QStringLiteral("1"));
    QVERIFY(model->setData(keep, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(entryText(f.list.objectAt(0), "keep"), QStringLiteral("0"));
}

void FilesShelfTest::removeDeletesTheFileAfterAsking()
{
    ShelfFixture f;
    const QString path = f.makeFile(QStringLiteral("old.log"), 3);
    f.panels.answerOpen({path});
    f.shelf->addFile();
    f.alerts.answer(QStringLiteral("Cancel"));
    f.shelf->remove();
    QVERIFY(QFile::exists(path));
    QCOMPARE(f.list.count(), 1);
    // Taken as a copy, so the checks below do not depend on the alert log.
    const Alert sheet = f.alerts.last();
    QCOMPARE(sheet.title, QStringLiteral("Warning!"));
    // The question names the entry by its title, so "old.log" appears as "old".
    QVERIFY(sheet.message.contains(QStringLiteral("\"old\"")));
    QCOMPARE(sheet.buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));

    f.alerts.answer(QStringLiteral("Delete"));
    f.shelf->remove();
    // Here the file itself is deleted along with its entry, which is why the shelf asks first.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.list.count(), 0);
}

void FilesShelfTest::removeOfAFolderStaysInsideIt()
{
    ShelfFixture f;
    // The folders have to exist before makeFile can put a file into them.
    QDir(f.dir.path()).mkpath(QStringLiteral("outside/deep"));
    f.makeFile(QStringLiteral("outside/deep/precious.txt"), 5);
    QDir(f.dir.path()).mkpath(QStringLiteral("project/sub"));
    f.makeFile(QStringLiteral("project/sub/a.txt"), 5);
    // A link inside the doomed folder points to a folder beside it. Deletion has to remove the
    // link as such, since following it would empty the outside folder too.
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("outside")), f.dir.filePath(QStringLiteral("project/sub/out"))));
    f.panels.answerOpen({f.dir.filePath(QStringLiteral("project"))});
    f.shelf->addFile();
    f.alerts.answer(QStringLiteral("Delete"));
    f.shelf->remove();
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("project"))));
    QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("outside/deep/precious.txt"))));
    QCOMPARE(f.list.count(), 0);
}

void FilesShelfTest::removeOfALinkRemovesOnlyTheLink()
{
    ShelfFixture f;
    QDir(f.dir.path()).mkpath(QStringLiteral("real"));
    f.makeFile(QStringLiteral("real/kept.txt"), 5);
    const QString link = f.dir.filePath(QStringLiteral("alias"));
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("real")), link));
    f.panels.answerOpen({link});
    f.shelf->addFile();
    f.alerts.answer(QStringLiteral("Delete"));
    f.shelf->remove();
    // isSymLink looks at the link itself, whereas an existence check would follow it to the
    // target.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("real/kept.txt"))));
}

void FilesShelfTest::refusedRemovalKeepsTheEntry()
{
    ShelfFixture f;
    const QString path = f.makeFile(QStringLiteral("locked.txt"), 5);
    f.panels.answerOpen({path});
    f.shelf->addFile();
    // The scripted workspace turns the removal down, so the outcome does not depend on the rights
    // of the user who runs the test.
    f.workspace->refuseRemoving(path);
    f.alerts.answer(QStringLiteral("Delete"));
    f.shelf->remove();
    QCOMPARE(f.list.count(), 1);
    // The first alert is the question and the second reports the failure with its reason.
    QCOMPARE(f.alerts.shown().size(), 2);
    QVERIFY(f.alerts.last().message.contains(QStringLiteral("Permission denied")));

    // A file already gone takes only the entry.
    QFile::remove(path);
    f.alerts.answer(QStringLiteral("Delete"));
    f.shelf->remove();
    QCOMPARE(f.list.count(), 0);
}

void FilesShelfTest::removeWithoutSelectionBeeps()
{
    ShelfFixture f;
    f.shelf->remove();
    // With nothing selected there is nothing to ask about, so a beep takes the place of the
    // question.
    QCOMPARE(f.alerts.beeps(), 1);
    QVERIFY(f.alerts.shown().isEmpty());
}

QTEST_MAIN(FilesShelfTest)
#include "tst_files_shelf.moc"
