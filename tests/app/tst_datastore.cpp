/*
 * Starts and ends the whole program inside a temporary home and compares what reaches the disk
 * with what a later start loads. Each test gets an empty home from init, may put files there
 * first, then calls start, works on the delegate's lists or the views' controllers, and ends the
 * run with stop. The settings object is shared through a field, because the interface is built on
 * a reference to it and must be gone before the next start replaces it. One test leaves stop out
 * on purpose, to see what a save during the run wrote by itself.
 */
#include "Defaults.h"
#include "KeyedArchiver.h"
#include "ListController.h"
#include "MainInterface.h"
#include "PlinkettAppDelegate.h"
#include "PropertyList.h"
#include "Archiv.h"
#include "Email.h"
#include "File.h"
#include "Mailbox.h"
#include "Recent.h"
#include "RecordClasses.h"
#include "Platform.h"
#include "ScriptedAlertPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace vellumo;

namespace {

// Hands out the record's own dictionary, not a copy, so set() on the result changes the record;
// the tests fill their records this way.
DictionaryRef props(const Value &record) { return record.valueForKeyPath(QStringLiteral("properties")).dictionary(); }

} // namespace

// The delegate's life cycle against real files in a temporary home.
class DataStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<Defaults> defaults;

    QString settingsPath() const { return home->filePath(QStringLiteral("config/Vellumo/Vellumo.plist")); }

    // One run of the program up to its launch steps; the caller ends it.
    std::unique_ptr<MainInterface> start()
    {
        // A new object reads the settings file again, so a second start sees what the first run
        // wrote and not values left in memory.
        defaults = std::make_unique<Defaults>(settingsPath());
        // The start-up update check goes to a closed port on this machine.
        defaults->set(QStringLiteral("UPDATE_PLIST_URL"), QStringLiteral("http://127.0.0.1:9/versions.plist"));
        // Built after the address is set, so the update check of this run finds the local one.
        auto interface = std::make_unique<MainInterface>(*defaults);
        interface->load();
        // Gives work that was queued during the launch a chance to run before the caller checks
        // anything.
        QCoreApplication::processEvents();
        return interface;
    }

    // The order matters: the delegate's shut-down step needs the interface alive, its changes to
    // the settings are written out next, and only then is the interface destroyed. The caller's
    // pointer is null afterwards, ready for another start().
    void stop(std::unique_ptr<MainInterface> &interface)
    {
        interface->delegate().applicationWillTerminate();
        defaults->synchronize();
        interface.reset();
    }

private slots:
    void initTestCase() { registerRecordClasses(); }

    // Runs before each test function and each data row. Replacing the directory object deletes the
    // previous home, so no file leaks from one case into the next, and the variables must point to
    // the new one before start() looks for its files.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toUtf8());
    }

    void welcomeClippingOnlyOnTheVeryFirstStart()
    {
        auto run = start();
        auto &d = run->delegate();
        const MainViews &v = d.views();
        QCOMPARE(d.mailboxes()->size(), 1);
        const auto welcome = props(d.mailboxes()->at(0));
        QCOMPARE(welcome->value(QStringLiteral("title")).text(), QStringLiteral("Welcome to Vellumo"));
        QVERIFY(!welcome->value(QStringLiteral("body")).text().isEmpty());
        // The welcome text has to be stored in both fields, as the same value.
        QCOMPARE(welcome->value(QStringLiteral("bodystring")), welcome->value(QStringLiteral("body")));
        QCOMPARE(defaults->integer(QStringLiteral("firstStartEver")), 1);
        QCOMPARE(defaults->integer(QStringLiteral("prefsAutoSave")), 1);
        // The user deletes it; it does not come back.
        v.tabs.clippings.clippingsController->removeObjectAtArrangedIndex(0);
        stop(run);

        // The list is empty again, as on a first start, so only the stored firstStartEver can keep
        // the welcome away.
        run = start();
        QCOMPARE(run->delegate().mailboxes()->size(), 0);
        stop(run);
    }

    void unreadableSettingsAreSetAsideAndToldWithoutAWelcome_data()
    {
        // The rows fail at different points: text that does not parse, a well-formed property list
        // whose root is not a dictionary, and a file of no bytes, which must not pass for a
        // missing one and bring the welcome.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a property list") << QByteArray("{ not a settings file \x01");
        QTest::newRow("root a list") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<plist version=\"1.0\"><array><integer>1</integer></array></plist>\n");
        QTest::newRow("empty") << QByteArray();
    }

    // Settings that cannot be read belong to someone who has started Vellumo
    // before: they hear where the file went, and get no second welcome.
    void unreadableSettingsAreSetAsideAndToldWithoutAWelcome()
    {
        QFETCH(QByteArray, content);
        auto port = std::make_unique<ScriptedAlertPort>();
        // Taken before the port is moved away. The move hands over the pointer and leaves the
        // object where it is, so the reference holds until the ports are cleared.
        ScriptedAlertPort &alerts = *port;
        Platform::setAlerts(std::move(port));
        // Clears the ports even when a failed check returns early. It is declared before the run,
        // so in that case the interface is destroyed first and the ports after it.
        const auto restore = qScopeGuard([] { Platform::ports() = {}; });
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        auto run = start();
        QCOMPARE(run->delegate().mailboxes()->size(), 0);
        // Waits for the alert, which may come only after start() has returned.
        QTRY_COMPARE(alerts.shown().size(), 1);
        const QStringList aside = QDir(QFileInfo(settingsPath()).path()).entryList({QStringLiteral("*.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        // The user can find the old settings only if the message names the file as it is called on
        // disk.
        QVERIFY(alerts.last().message.contains(aside.first()));
        QFile moved(QFileInfo(settingsPath()).path() + u'/' + aside.first());
        QVERIFY(moved.open(QIODevice::ReadOnly));
        // The file is moved aside byte for byte, the empty one too.
        QCOMPARE(moved.readAll(), content);
        stop(run);

        // The settings written in its place are read: no welcome, no alert.
        run = start();
        QCOMPARE(run->delegate().mailboxes()->size(), 0);
        // One more pass over the events, so that a late second alert would be counted below.
        QCoreApplication::processEvents();
        // Still the one alert of the first start, as the port keeps its record across both runs.
        QCOMPARE(alerts.shown().size(), 1);
        stop(run);
    }

    void everyStartResetsProcessStateAndMigratesFontsOnce()
    {
        {
            // The inner block ends this object before start() opens the same file, so two settings
            // objects never work on it at once.
            Defaults before(settingsPath());
            before.set(QStringLiteral("selectedTabIndex"), 3);
            before.set(QStringLiteral("allowInsert"), 1);
            before.set(QStringLiteral("prefsFont"), QStringLiteral("Courier"));
            before.set(QStringLiteral("prefsSize"), QStringLiteral("14"));
            QVERIFY(before.synchronize());
        }
        auto run = start();
        // The tab and the insert flag belong to a single run, so the stored 3 and 1 are back to 0.
        QCOMPARE(defaults->integer(QStringLiteral("selectedTabIndex")), 0);
        QCOMPARE(defaults->integer(QStringLiteral("allowInsert")), 0);
        // The first start turns Courier 14 into Monaco 11 and leaves update0.9.6 set as the mark
        // that this was done.
        QCOMPARE(defaults->string(QStringLiteral("prefsFont")), QStringLiteral("Monaco"));
        QCOMPARE(defaults->string(QStringLiteral("prefsSize")), QStringLiteral("11"));
        QVERIFY(defaults->boolean(QStringLiteral("update0.9.6")));
        // Choosing Courier again tells the two cases apart: with the mark in place the next start
        // has to leave it, while a repeated migration would bring back Monaco.
        defaults->set(QStringLiteral("prefsFont"), QStringLiteral("Courier"));
        stop(run);

        run = start();
        QCOMPARE(defaults->string(QStringLiteral("prefsFont")), QStringLiteral("Courier"));
        stop(run);
    }

    // Every kind comes back unchanged, and a record on two lists stays one record.
    void everyRecordKindSurvivesSaveAndLoad()
    {
        auto run = start();
        auto &d = run->delegate();
        const MainViews &v = d.views();
        auto group = std::make_shared<Archiv>();
        auto snippet = std::make_shared<Email>();
        props(snippet)->set(QStringLiteral("syntax"), QStringLiteral("1"));
        // The leading space in the second tag shows that tags come back untrimmed.
        snippet->setTags(ArrayObject::fromStrings({QStringLiteral("work"), QStringLiteral(" web")}));
        group->emails()->append(Value(snippet));
        d.archives()->append(Value(group));
        auto shared = std::make_shared<Recent>();
        props(shared)->set(QStringLiteral("path"), QStringLiteral("/tmp/shared.txt"));
        // The same object goes on both lists, first on each; the plain file entry follows at index
        // 1 of the files.
        d.recents()->append(Value(shared));
        d.files()->append(Value(shared));
        auto file = std::make_shared<File>();
        props(file)->set(QStringLiteral("keep"), QStringLiteral("1"));
        d.files()->append(Value(file));
        // The archive of everything held, and the data file read back and
        // archived again: the same bytes mean every record, field, date and
        // shared reference reached the disk and comes back from it.
        const QByteArray saved = KeyedArchiver::archivedData(Value(DictionaryObject::make(
            {{QStringLiteral("mailboxes"), d.mailboxes()},
             {QStringLiteral("archives"), d.archives()},
             {QStringLiteral("files"), d.files()},
             {QStringLiteral("recents"), d.recents()}})));
        // Without this, an archiver that failed both times would pass the comparison of bytes at
        // the end.
        QVERIFY(!saved.isEmpty());
        QVERIFY(d.saveDataToDisk());
        stop(run);
        // Once running, the shelf's inspector refreshes its entries from the
        // file system; what was saved is read from the data file itself.
        const ReadResult onDisk = KeyedUnarchiver::unarchiveFile(home->filePath(QStringLiteral("data/Vellumo/Vellumo.mdb")));
        QVERIFY2(onDisk.ok(), qPrintable(onDisk.error));
        // Index 1 is the plain file entry, as the shared record was added before it.
        const Value savedFile = onDisk.value.dictionary()->value(QStringLiteral("files")).array()->at(1);

        run = start();
        auto &loaded = run->delegate();
        // The one clipping is the welcome from the first run; the second adds none.
        QCOMPARE(loaded.mailboxes()->size(), 1);
        const Value group2 = loaded.archives()->at(0);
        const Value snippet2 = group2.valueForKeyPath(QStringLiteral("emails")).array()->at(0);
        // The records are different objects now, so the dictionaries are wrapped in Value to be
        // compared by content.
        QCOMPARE(Value(props(snippet2)), Value(props(snippet)));
        QCOMPARE(snippet2.valueForKeyPath(QStringLiteral("tags")).array()->toStringList(),
                 (QStringList{QStringLiteral("work"), QStringLiteral(" web")}));
        QCOMPARE(Value(props(savedFile)), Value(props(file)));
        // Only this field is checked on the loaded entry, since the inspector may have refreshed
        // others; the full comparison above uses the copy from the disk.
        QCOMPARE(props(loaded.files()->at(1))->value(QStringLiteral("keep")).text(), QStringLiteral("1"));
        // Equal content is not enough here: both lists must hold the very same object, or a change
        // made through one would not show in the other.
        QVERIFY(loaded.files()->at(0).isSameAs(loaded.recents()->at(0)));
        QCOMPARE(loaded.recents()->at(0).object()->className(), QStringLiteral("Recent"));
        QCOMPARE(KeyedArchiver::archivedData(onDisk.value), saved);
        stop(run);
    }

    // The minute's save writes on another thread; what it wrote is what the next start finds.
    void theMinutesSaveReachesTheDataFile()
    {
        auto run = start();
        auto &d = run->delegate();
        const MainViews &v = d.views();
        const Value clipping = v.tabs.clippings.clippingsController->newObject();
        v.tabs.clippings.clippingsController->addObject(clipping);
        clipping.objectAs<Mailbox>()->setClippedText(QStringLiteral("kept"), QStringLiteral("kept"));
        // Called directly, so the test need not wait for the timer.
        d.autoSave();
        // The file is read straight after this, so the test passes only if the write on the other
        // thread is over when the destructor returns.
        run.reset(); // without the shut-down save
        const ReadResult saved = KeyedUnarchiver::unarchiveFile(home->filePath(QStringLiteral("data/Vellumo/Vellumo.mdb")));
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        const ArrayRef mailboxes = saved.value.dictionary()->value(QStringLiteral("mailboxes")).array();
        // The welcome clipping of this first start is at index 0, the added one at index 1.
        QCOMPARE(mailboxes->size(), 2);
        QCOMPARE(mailboxes->at(1).valueForKeyPath(QStringLiteral("properties.body")).text(), QStringLiteral("kept"));
    }

    void aDataFileWithoutRecentsLoadsTheRest()
    {
        auto group = std::make_shared<Archiv>();
        const QString path = home->filePath(QStringLiteral("data/Vellumo/Vellumo.mdb"));
        // No run has created the data directory yet in this home.
        QDir().mkpath(QFileInfo(path).path());
        // Holds three of the four lists, with one group so that a load that gave up would show as
        // an empty archive list. The missing list must come up empty, not null.
        QVERIFY(KeyedArchiver::archiveRootObject(
            DictionaryObject::make({{QStringLiteral("mailboxes"), ArrayObject::make()},
                                    {QStringLiteral("archives"), ArrayObject::make({Value(group)})},
                                    {QStringLiteral("files"), ArrayObject::make()}}),
            path));
        auto run = start();
        QCOMPARE(run->delegate().archives()->size(), 1);
        QCOMPARE(run->delegate().recents()->size(), 0);
        stop(run);
    }

    void quittingWritesTheUsedDocumentsInListOrder()
    {
        auto run = start();
        auto &d = run->delegate();
        const MainViews &v = d.views();
        for (const char *path : {"/a/old.txt", "/b/new.txt"}) {
            const Value entry = v.tabs.recents.recentController->newObject();
            props(entry)->set(QStringLiteral("path"), QString::fromLatin1(path));
            // The second character of the path tells the entries apart: "/a/old.txt" is dated a
            // minute back, "/b/new.txt" now.
            props(entry)->set(QStringLiteral("date"), QDateTime::currentDateTimeUtc().addSecs(path[1] == 'a' ? -60 : 0));
            v.tabs.recents.recentController->addObject(entry);
        }
        // False sorts descending, so the newer entry comes first although it was added second. The
        // written file must follow this order, not the order of adding, and so the sorting is set
        // before the run ends.
        v.tabs.recents.recentController->setSortDescriptors({{QStringLiteral("properties.date"), false}});
        stop(run);
        const ReadResult used = PropertyList::readFile(PlinkettAppDelegate::usedDocumentsPath());
        QVERIFY2(used.ok(), qPrintable(used.error));
        QCOMPARE(used.value.array()->toStringList(), (QStringList{QStringLiteral("/b/new.txt"), QStringLiteral("/a/old.txt")}));
    }

    // An entry read from an old or damaged data file may have no "path": it is
    // left out, and the others' paths still replace the stale file.
    void quittingWritesTheUsedDocumentsPastAnEntryWithoutPath()
    {
        // The path comes from a static method, so the stale file can be written before any run
        // exists.
        const QString usedPath = PlinkettAppDelegate::usedDocumentsPath();
        QDir().mkpath(QFileInfo(usedPath).path());
        QVERIFY(PropertyList::writeFile(usedPath, ArrayObject::fromStrings({QStringLiteral("/stale.txt")}),
                                        PropertyList::Format::Xml));
        auto run = start();
        auto &d = run->delegate();
        const Value kept = d.views().tabs.recents.recentController->newObject();
        props(kept)->set(QStringLiteral("path"), QStringLiteral("/kept.txt"));
        d.views().tabs.recents.recentController->addObject(kept);
        const Value pathless = d.views().tabs.recents.recentController->newObject();
        // The key itself is taken out, which is a different case from a path that is there but
        // empty.
        props(pathless)->remove(QStringLiteral("path"));
        d.views().tabs.recents.recentController->addObject(pathless);
        stop(run);
        const ReadResult used = PropertyList::readFile(usedPath);
        QVERIFY2(used.ok(), qPrintable(used.error));
        // The exact list proves both halves: the stale path is gone, and the entry without a path
        // left no blank line behind.
        QCOMPARE(used.value.array()->toStringList(), QStringList{QStringLiteral("/kept.txt")});
    }
};

// Creates the application object before the tests run, which the widgets behind MainInterface
// need.
QTEST_MAIN(DataStoreTest)
#include "tst_datastore.moc"
