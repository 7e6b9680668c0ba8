#include "DataStore.h"
#include "KeyedArchiver.h"
#include "Mailbox.h"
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

    QString folder() const { return home->filePath(QStringLiteral("data/Vellumo")); }
    QString dataFile() const { return folder() + QStringLiteral("/Vellumo.mdb"); }

    static Value oneClipping()
    {
        auto list = ArrayObject::make();
        list->append(Value(std::make_shared<Mailbox>()));
        return Value(list);
    }

private slots:
    void initTestCase() { registerRecordClasses(); }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toUtf8());
    }

    void collectionsOfTheWrongKindSetTheFileAside_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("collection");
        QTest::addColumn<bool>("readable");
        auto texts = ArrayObject::make();
        texts->append(Value(QStringLiteral("not an entry")));
        QTest::newRow("mailboxes a dictionary") << "mailboxes" << Value(DictionaryObject::make()) << false;
        QTest::newRow("recents a text") << "recents" << Value(QStringLiteral("recents")) << false;
        QTest::newRow("files holding a text") << "files" << Value(texts) << false;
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
        const QByteArray before = [this] { QFile f(dataFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        ScriptedAlertPort alerts;
        DataStore store(alerts);
        store.load();
        QCoreApplication::processEvents();
        QCOMPARE(alerts.shown().size(), readable ? 0 : 1);
        QCOMPARE(QFile::exists(dataFile()), readable);
        if (readable) {
            QCOMPARE(store.mailboxes()->size(), 1);
            return;
        }
        QCOMPARE(store.mailboxes()->size(), 0);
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
        QSignalSpy status(&store, &DataStore::saveProblemChanged);
        store.load();
        store.mailboxes()->append(oneClipping().array()->at(0));

        QVERIFY(!store.save());
        QTRY_COMPARE(alerts.shown().size(), 1);
        QVERIFY(alerts.last().message.contains(dataFile()));
        QCOMPARE(status.size(), 1);
        QVERIFY(status.at(0).at(0).toString().contains(dataFile()));
        QVERIFY(store.isFailingToSave());

        // The minute's save fails on the writer thread and is still heard of, once.
        store.autoSave();
        QVERIFY(!store.save());
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QCOMPARE(alerts.shown().size(), 1);

        QVERIFY(QFile::remove(folder()));
        store.autoSave();
        QTRY_VERIFY(!store.isFailingToSave());
        QCOMPARE(status.last().at(0).toString(), QString());
        QVERIFY(QFile::exists(dataFile()));
        QCOMPARE(alerts.shown().size(), 1);
    }
};

QTEST_MAIN(DataStoreFaultsTest)
#include "tst_datastore_faults.moc"
