/*
 * Runs a DataStore against real archive files in a temporary data directory, with a scripted alert
 * port recording what the user would be told. The order of steps matters: init() makes the
 * directory and points XDG_DATA_HOME at it, then a test writes or blocks the file, then it builds
 * a store and calls load(). The tests cover archives with collections of the wrong kind, a folder
 * that can't be written, and the question whether autoSave() wrote at all, judged by the file's
 * stamp and bytes. Autosaves end on a writer thread, so the tests wait for them before looking at
 * the disk.
 */
#include "Archiv.h"
#include "AtomicFile.h"
#include "DataStore.h"
#include "Email.h"
#include "KeyedArchiver.h"
#include "Mailbox.h"
#include "Recent.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vellumo;

// The data store against real files: what it refuses to load, and how it tells
// the user that saving fails.
class DataStoreFaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;

    // Has to name the folder the store derives from XDG_DATA_HOME, since the tests put files here
    // and expect the store to find them.
    QString folder() const { return home->filePath(QStringLiteral("data/Vellumo")); }
    QString dataFile() const { return folder() + QStringLiteral("/Vellumo.mdb"); }

    // Builds a new list and a new record at each call, so no two tests or rows share a clipping.
    static Value oneClipping()
    {
        auto list = ArrayObject::make();
        list->append(Value(std::make_shared<Mailbox>()));
        return Value(list);
    }

    // A file that can't be opened gives the same empty array as an empty file, so comparing it
    // with real archive bytes fails instead of stopping the test.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What a save of the store writes, byte for byte.
    static QByteArray archiveOf(const DataStore &store)
    {
        // The four keys have to match the ones the store writes, because the result is compared
        // with the file byte for byte. A collection added to the store's archive has to be added
        // here too.
        return KeyedArchiver::archivedData(Value(DictionaryObject::make({{QStringLiteral("mailboxes"), store.mailboxes()},
                                                                         {QStringLiteral("archives"), store.archives()},
                                                                         {QStringLiteral("files"), store.files()},
                                                                         {QStringLiteral("recents"), store.recents()}})));
    }

    // Two clippings, a group with one tagged snippet, a tagged recent entry.
    void writeLibrary()
    {
        // A failing QVERIFY returns from this helper and not from the test that called it, so the
        // caller runs on with the failure already noted.
        QVERIFY(QDir().mkpath(folder()));
        auto mailboxes = ArrayObject::make();
        // The texts differ so that swapping the two clippings changes the archive's bytes.
        for (const char *text : {"first", "second"}) {
            auto clipping = std::make_shared<Mailbox>();
            clipping->setClippedText(QString::fromLatin1(text), QString::fromLatin1(text));
            mailboxes->append(Value(clipping));
        }
        // The change rows reach these records by position: clippings 0 and 1, snippet 0 of group
        // 0, recent entry 0. Keep them there, or those rows index past the end.
        auto snippet = std::make_shared<Email>();
        snippet->setTags(ArrayObject::fromStrings({QStringLiteral("work")}));
        auto group = std::make_shared<Archiv>();
        group->emails()->append(Value(snippet));
        auto recent = std::make_shared<Recent>();
        recent->setTags(ArrayObject::fromStrings({QStringLiteral("old")}));
        QVERIFY(KeyedArchiver::archiveRootObject(
            Value(DictionaryObject::make({{QStringLiteral("mailboxes"), mailboxes},
                                          {QStringLiteral("archives"), ArrayObject::make({Value(group)})},
                                          {QStringLiteral("files"), ArrayObject::make()},
                                          {QStringLiteral("recents"), ArrayObject::make({Value(recent)})}})),
            dataFile()));
    }

private slots:
    // Runs once before the first test, so the record classes are registered by the time an archive
    // is written or read.
    void initTestCase() { registerRecordClasses(); }

    // Qt Test calls this before each data row as well, so a file left by one row can't reach the
    // next. Assigning the new directory destroys the previous one, which removes its files.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toUtf8());
    }

    void collectionsOfTheWrongKindSetTheFileAside_data()
    {
        // A row puts its collection under its key in an otherwise good root. The last column says
        // whether load() should accept the file.
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("collection");
        QTest::addColumn<bool>("readable");
        auto texts = ArrayObject::make();
        texts->append(Value(QStringLiteral("not an entry")));
        QTest::newRow("mailboxes a dictionary") << "mailboxes" << Value(DictionaryObject::make()) << false;
        QTest::newRow("recents a text") << "recents" << Value(QStringLiteral("recents")) << false;
        QTest::newRow("files holding a text") << "files" << Value(texts) << false;
        // This root has no key but mailboxes, so the row also shows that absent collections don't
        // make a file unreadable.
        QTest::newRow("mailboxes of records") << "mailboxes" << oneClipping() << true;
        QTest::newRow("an empty list") << "archives" << Value(ArrayObject::make()) << true;
    }

    // Loading what fits and dropping the rest would let the next save destroy it.
    void collectionsOfTheWrongKindSetTheFileAside()
    {
        QFETCH(QString, key);
        QFETCH(Value, collection);
        QFETCH(bool, readable);
        QVERIFY(QDir().mkpath(folder()));
        auto root = DictionaryObject::make({{QStringLiteral("mailboxes"), oneClipping()}});
        root->set(key, collection);
        QVERIFY(KeyedArchiver::archiveRootObject(Value(root), dataFile()));
        // Taken before the load, to prove later that the file was moved with its bytes unchanged.
        const QByteArray before = [this] { QFile f(dataFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        ScriptedAlertPort alerts;
        DataStore store(alerts);
        store.load();
        // Gives an alert that arrives through the event loop the chance to be counted, which also
        // makes the expected 0 meaningful.
        QCoreApplication::processEvents();
        QCOMPARE(alerts.shown().size(), readable ? 0 : 1);
        QCOMPARE(QFile::exists(dataFile()), readable);
        if (readable) {
            QCOMPARE(store.mailboxes()->size(), 1);
            return;
        }
        // In the recents and files rows the archive also held one good clipping. The count of 0
        // shows that one bad collection rejects the whole file.
        QCOMPARE(store.mailboxes()->size(), 0);
        // The new name isn't fixed here: it is read from the folder, which has to hold exactly one
        // file, and is then looked for in the alert.
        const QStringList aside = QDir(folder()).entryList(QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile moved(folder() + u'/' + aside.first());
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), before);
        QVERIFY(alerts.last().message.contains(aside.first()));
    }

    // A folder that cannot hold the file: the user hears of it once, with the
    // path and the reason; every later save tries again, and the status line
    // clears once one works.
    void aFailingSaveIsToldOnceAndTriedAgain()
    {
        // A file where the data folder should be: no write can succeed, even as root.
        QVERIFY(QDir().mkpath(home->filePath(QStringLiteral("data"))));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        ScriptedAlertPort alerts;
        DataStore store(alerts);
        // Attached before load(), so the count of 1 further down covers the store's signals from
        // the start.
        QSignalSpy status(&store, &DataStore::saveProblemChanged);
        store.load();
        store.mailboxes()->append(oneClipping().array()->at(0));

        // The result comes back at once, while the alert may need the event loop, hence the
        // waiting comparison.
        QVERIFY(!store.save());
        QTRY_COMPARE(alerts.shown().size(), 1);
        QVERIFY(alerts.last().message.contains(dataFile()));
        QCOMPARE(status.size(), 1);
        QVERIFY(status.at(0).at(0).toString().contains(dataFile()));
        QVERIFY(store.isFailingToSave());

        // The minute's save fails on the writer thread and is still heard of, once.
        store.autoSave();
        QVERIFY(!store.save());
        // Lets alerts from both failures arrive, so the count of 1 isn't merely one taken too
        // early.
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QCOMPARE(alerts.shown().size(), 1);

        // With the blocking file gone the folder doesn't exist at all; the store has to create it
        // for the next save to succeed.
        QVERIFY(QFile::remove(folder()));
        store.autoSave();
        QTRY_VERIFY(!store.isFailingToSave());
        // An empty text is how the signal says the problem is over. Recovery brings no alert, so
        // the count stays 1.
        QCOMPARE(status.last().at(0).toString(), QString());
        QVERIFY(QFile::exists(dataFile()));
        QCOMPARE(alerts.shown().size(), 1);
    }

    void theMinutesSaveWritesOnlyWhatChanged_data()
    {
        using Change = std::function<void(DataStore &, const QString &dataFile)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("written");
        // The rows take this lambda by copy, because they run after the function that declares it
        // has returned.
        const auto snippetOf = [](DataStore &s) {
            return s.archives()->at(0).objectAs<Archiv>()->emails()->at(0).objectAs<Email>();
        };
        QTest::newRow("nothing") << Change([](DataStore &, const QString &) {}) << false;
        QTest::newRow("a property set inside a clipping") << Change([](DataStore &s, const QString &) {
            // Writes straight into the record's dictionary without telling the store, which
            // therefore has to detect the change itself.
            Record::propertiesOf(s.mailboxes()->at(1))->set(QStringLiteral("title"), QStringLiteral("renamed"));
        }) << true;
        QTest::newRow("a property set inside a snippet of a group") << Change([snippetOf](DataStore &s, const QString &) {
            snippetOf(s)->properties()->set(QStringLiteral("syntax"), QStringLiteral("2"));
        }) << true;
        QTest::newRow("a tag appended") << Change([snippetOf](DataStore &s, const QString &) {
            snippetOf(s)->tags()->append(Value(QStringLiteral("home")));
        }) << true;
        QTest::newRow("a tag list replaced") << Change([](DataStore &s, const QString &) {
            s.recents()->at(0).objectAs<Recent>()->setTags(ArrayObject::fromStrings({QStringLiteral("new")}));
        }) << true;
        // From first, second the removal leaves second, and inserting at 1 gives second, first.
        // Size and records stay the same; the order alone differs.
        QTest::newRow("a clipping moved") << Change([](DataStore &s, const QString &) {
            const Value moved = s.mailboxes()->at(0);
            s.mailboxes()->removeAt(0);
            s.mailboxes()->insert(1, moved);
        }) << true;
        QTest::newRow("a property removed") << Change([](DataStore &s, const QString &) {
            Record::propertiesOf(s.mailboxes()->at(0))->remove(QStringLiteral("title"));
        }) << true;
        QTest::newRow("a collection replaced") << Change([](DataStore &s, const QString &) {
            s.setFiles(ArrayObject::make({s.recents()->at(0)}));
        }) << true;
        // Someone put another copy of the file in place (a backup restored):
        // the file is no longer the one the store wrote.
        QTest::newRow("the file replaced on disk") << Change([](DataStore &, const QString &path) {
            // The same bytes go back, so a comparison of contents would see no change; the stamp
            // has to reveal it.
            const QByteArray bytes = contents(path);
            QVERIFY(QFile::remove(path));
            QFile again(path);
            QVERIFY(again.open(QIODevice::WriteOnly));
            again.write(bytes);
        }) << true;
    }

    // Each change, however small, reaches the disk at the next minute's save;
    // with none, the save leaves the file alone.
    void theMinutesSaveWritesOnlyWhatChanged()
    {
        using Change = std::function<void(DataStore &, const QString &dataFile)>;
        QFETCH(Change, change);
        QFETCH(bool, written);
        writeLibrary();
        const QByteArray original = contents(dataFile());
        ScriptedAlertPort alerts;
        auto store = std::make_unique<DataStore>(alerts);
        store->load();
        const AtomicFile::Stamp loaded = AtomicFile::stampOf(dataFile());
        // Just loaded: the file already holds all of it.
        store->autoSave();
        store->waitForSaves();
        QCOMPARE(AtomicFile::stampOf(dataFile()), loaded);

        change(*store, dataFile());
        // Taken after the change, since the row that replaces the file alters the stamp itself.
        const AtomicFile::Stamp beforeSave = AtomicFile::stampOf(dataFile());
        store->autoSave();
        store->waitForSaves();
        const QByteArray expected = archiveOf(*store);
        QCOMPARE(contents(dataFile()), written ? expected : original);
        // Checks both directions: a changed library must give a new stamp, and an unchanged one
        // must keep the old.
        QCOMPARE(AtomicFile::stampOf(dataFile()) == beforeSave, !written);

        // Once saved, the next minute has nothing to do; quitting writes all the same.
        const AtomicFile::Stamp saved = AtomicFile::stampOf(dataFile());
        store->autoSave();
        store->waitForSaves();
        QCOMPARE(AtomicFile::stampOf(dataFile()), saved);
        // Ends the first store before a second one opens the same file.
        store.reset();
        DataStore quitting(alerts);
        quitting.load();
        // Nothing changed since this load, yet save() must write, unlike autoSave(). The equal
        // bytes below also show that loading and saving again loses nothing.
        QVERIFY(quitting.save());
        QVERIFY(AtomicFile::stampOf(dataFile()) != saved);
        QCOMPARE(contents(dataFile()), expected);
    }
};

QTEST_MAIN(DataStoreFaultsTest)
#include "tst_datastore_faults.moc"
