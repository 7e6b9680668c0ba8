/*
 * Exercises a settings store kept in a property list file, mostly by writing through one Defaults
 * and reading back through a second one on the same path, through Python or from the file itself.
 * init() supplies an empty temporary directory, and path() names a file in it that does not exist
 * until a test or a store writes it. Changes reach the file through synchronize(), a delayed write
 * from the event loop or the end of the store, so the inner blocks that end a store's life are
 * part of what is tested.
 */
#include "Defaults.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vellumo;

// QVariant must know Value before addColumn<Value>() and QFETCH can carry it in a data table. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vellumo::Value)

namespace {

// Gives one line such as "data:bytes real:float", sorted by key. A failure comes back as text too,
// so the caller's comparison fails and shows the reason.
QString pythonTypes(const QString &path)
{
    // Another reader's view of the file: key and Python type of each entry.
    QProcess python;
    // With -c, Python puts the next argument in sys.argv[1], so the path needs no quoting inside
    // the script.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib,sys\n"
                                 "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                 "print(' '.join(k + ':' + type(v).__name__ for k, v in sorted(d.items())))"),
                  path});
    // waitForFinished() also returns false when the process could not start or takes longer than
    // 30 seconds.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The keyword struct is needed in the return type because stat also names the function called
// here. The result of that call is not passed on; starting from zeros means a missing file shows
// up as mode 0 in the comparisons.
struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

// Qt Test runs init() before each test function and, where there is a data table, before each row,
// so no row sees another row's file. The _data functions run ahead of init() and must therefore
// not use path().
class TestDefaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void keepsTypes_data();
    void keepsTypes();
    void otherReadersSeeTheTypes();
    void missingKeysReadAsNothing();
    void readsOtherKindsAsTypedStoresDo_data();
    void readsOtherKindsAsTypedStoresDo();
    void registrationIsNeverWritten();
    void announcesChangesPerKey();
    void writesSoonAndAtTheEnd();
    void writesAPrivateFileWhole();
    void setsAnUnreadableFileAside();
    void reloadAnnouncesWhatChanged();
    void standardStoreLivesUnderTheConfigHome();

private:
    // The two folders below the temporary directory do not exist at first: the store has to create
    // them, and tests that write the file by hand call mkpath() before they open it. The "config"
    // part is what the last test uses as XDG_CONFIG_HOME.
    QString path() const { return m_dir->path() + QStringLiteral("/config/Vellumo/Vellumo.plist"); }
    // Assigning a new directory in init() destroys the previous QTemporaryDir, which deletes its
    // files. The new one is created first, so the two never share a name.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDefaults::initTestCase()
{
    qRegisterMetaType<Value>();
}

void TestDefaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check here makes Qt Test skip the test function instead of running it without a
    // directory.
    QVERIFY(m_dir->isValid());
}

namespace {

// One sample for both the round trip and the Python check. The name serves as row name and as key,
// and pythonType is the type name plistlib reports for the value.
struct Typed {
    const char *name;
    Value value;
    const char *pythonType;
};

// The dates are UTC and whole seconds, since the XML date form of a property list has no place for
// fractions.
QList<Typed> typedValues()
{
    const QDateTime when(QDate(2023, 5, 6), QTime(7, 8, 9), Qt::UTC);
    // Several samples sit on a boundary: "11" must stay text although it looks like a number, and
    // -5000000000 lies below the 32-bit minimum of -2147483648. The byte array states its length
    // of 3 because it starts with a zero byte, where a plain C string would end.
    return {
        {"text", Value("Monaco"), "str"},
        {"textOfDigits", Value("11"), "str"},
        {"integer", Value(4096), "int"},
        {"largeInteger", Value(qint64(-5000000000)), "int"},
        {"real", Value(0.25), "float"},
        {"boolean", Value(true), "bool"},
        {"date", Value(when), "datetime"},
        // Before 1934 and after 2069 a date no longer fits 32-bit seconds since 2001.
        {"oldDate", Value(QDateTime(QDate(1850, 2, 3), QTime(4, 5, 6), Qt::UTC)), "datetime"},
        {"farDate", Value(QDateTime(QDate(2150, 12, 31), QTime(23, 59, 59), Qt::UTC)), "datetime"},
        {"data", Value(QByteArray("\0\1\2", 3)), "bytes"},
        {"colour", Value(ArrayObject::make({0.5, 0.25, 1.0, 1.0})), "list"},
        {"hotKey", Value(DictionaryObject::make({{"keyCode", 9}, {"modifiers", 768}, {"name", "V"}})), "dict"},
    };
}

} // namespace

void TestDefaults::keepsTypes_data()
{
    // The column name has to match the variable name given to QFETCH, which looks it up at run
    // time.
    QTest::addColumn<Value>("value");
    for (const Typed &t : typedValues())
        QTest::newRow(t.name) << t.value;
}

void TestDefaults::keepsTypes()
{
    QFETCH(Value, value);
    {
        Defaults d(path());
        d.set(QStringLiteral("key"), value);
        // This first comparison sees the value in memory; the one after the block sees what a new
        // store reads from the file.
        QCOMPARE(d.object(QStringLiteral("key")), value);
        QVERIFY(d.synchronize());
    }
    QCOMPARE(Defaults(path()).object(QStringLiteral("key")), value);
}

void TestDefaults::otherReadersSeeTheTypes()
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("python3 is not installed");
    QStringList expected;
    {
        // No synchronize() here: the file is written when d is destroyed at the end of the block,
        // so Python must not run before that.
        Defaults d(path());
        for (const Typed &t : typedValues()) {
            d.set(QString::fromLatin1(t.name), t.value);
            expected << QStringLiteral("%1:%2").arg(QLatin1String(t.name), QLatin1String(t.pythonType));
        }
    }
    // Python sorts by key alone, this list by "key:type". The orders agree here: "text:str" comes
    // before "textOfDigits:str" because ':' sorts before 'O'. A key that continues another one
    // with a digit would break this, as digits sort before ':'.
    expected.sort();
    QCOMPARE(pythonTypes(path()), expected.join(u' '));
}

void TestDefaults::missingKeysReadAsNothing()
{
    Defaults d(path());
    QVERIFY(d.object(QStringLiteral("firstStartEver")).isNone());
    QCOMPARE(d.integer(QStringLiteral("firstStartEver")), 0);
    QCOMPARE(d.boolean(QStringLiteral("useMenubar")), false);
    // A null and an empty QString compare equal, so this accepts either.
    QCOMPARE(d.string(QStringLiteral("prefsFont")), QString());
    QVERIFY(!d.contains(QStringLiteral("prefsFont")));

    // Read values are copies: editing one changes nothing stored.
    d.set(QStringLiteral("list"), ArrayObject::make({1, 2}));
    // The appended 3 goes into the array of the returned copy; the stored list still has its two
    // elements afterwards.
    d.object(QStringLiteral("list")).array()->append(3);
    QCOMPARE(d.object(QStringLiteral("list")).array()->size(), 2);

    // None removes; a picture cannot be stored.
    d.set(QStringLiteral("list"), Value());
    QVERIFY(!d.contains(QStringLiteral("list")));
    // The expectation must be set up before the call that warns. Qt Test also fails the test if
    // the announced message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot hold"));
    d.set(QStringLiteral("picture"), Value(PictureRef()));
    QVERIFY(!d.contains(QStringLiteral("picture")));
}

void TestDefaults::readsOtherKindsAsTypedStoresDo_data()
{
    // As a file edited by hand or written by another tool holds it, and what the
    // typed readings make of it; the key's registered value is 7 / true / "dflt".
    QTest::addColumn<QByteArray>("stored");
    // The value 7 doubles as the mark for "no integer could be read", which the test function uses
    // for its last check. A new row must not hold a genuine 7.
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<QString>("string");
    QTest::newRow("yes") << QByteArray("<string>yes</string>") << qint64(1) << true << "yes";
    QTest::newRow("YES") << QByteArray("<string>YES</string>") << qint64(1) << true << "YES";
    QTest::newRow("true") << QByteArray("<string>true</string>") << qint64(1) << true << "true";
    QTest::newRow("no") << QByteArray("<string>no</string>") << qint64(0) << false << "no";
    // Blanks around the number do not stop the integer reading, but the string reading returns
    // them unchanged.
    QTest::newRow("numeric text") << QByteArray("<string> 42 </string>") << qint64(42) << true << " 42 ";
    QTest::newRow("zero text") << QByteArray("<string>0</string>") << qint64(0) << false << "0";
    // The fraction is cut off, not rounded: 2.75 reads as 2.
    QTest::newRow("real text") << QByteArray("<string>2.75</string>") << qint64(2) << true << "2.75";
    // The readings fall back separately. "abc" gives the registered 7 as an integer, yet as a
    // boolean it is false and not the registered true.
    QTest::newRow("not a number") << QByteArray("<string>abc</string>") << qint64(7) << false << "abc";
    // An integer needs the whole text to be a number, so "12abc" falls back to 7, while the
    // boolean reading is still true.
    QTest::newRow("digits then text") << QByteArray("<string>12abc</string>") << qint64(7) << true << "12abc";
    QTest::newRow("integer") << QByteArray("<integer>-3</integer>") << qint64(-3) << true << "-3";
    QTest::newRow("zero") << QByteArray("<integer>0</integer>") << qint64(0) << false << "0";
    // The boolean looks at the real itself and not at its integer part: 0.5 is true although it
    // reads as 0.
    QTest::newRow("real") << QByteArray("<real>0.5</real>") << qint64(0) << true << "0.5";
    QTest::newRow("boolean") << QByteArray("<true/>") << qint64(1) << true << "1";
    // Lists, dictionaries and dates have no reading as a simple value, so these rows expect the
    // registered value in all three columns.
    QTest::newRow("list") << QByteArray("<array><integer>5</integer></array>") << qint64(7) << true << "dflt";
    QTest::newRow("dictionary") << QByteArray("<dict/>") << qint64(7) << true << "dflt";
    QTest::newRow("date") << QByteArray("<date>2020-01-01T00:00:00Z</date>") << qint64(7) << true << "dflt";
}

void TestDefaults::readsOtherKindsAsTypedStoresDo()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, integer);
    QFETCH(bool, boolean);
    QFETCH(QString, string);
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The same element is stored under two keys, so one file shows both the reading with a
    // registered value and the reading without.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>k</key>" + stored + "<key>unregistered</key>" + stored + "</dict></plist>\n");
    // Closing flushes the text to disk; f is still in scope when the store opens the file.
    f.close();

    Defaults d(path());
    // Registering k again replaces its earlier registered value, so each typed reading gets a
    // fallback of its own kind. The stored value still wins wherever it can be read.
    d.registerDefaults(DictionaryObject::make({{"k", 7}}));
    QCOMPARE(d.integer(QStringLiteral("k")), integer);
    d.registerDefaults(DictionaryObject::make({{"k", true}}));
    QCOMPARE(d.boolean(QStringLiteral("k")), boolean);
    d.registerDefaults(DictionaryObject::make({{"k", "dflt"}}));
    QCOMPARE(d.string(QStringLiteral("k")), string);
    // Without a registered value, what cannot be read reads as nothing.
    if (integer == 7)
        QCOMPARE(d.integer(QStringLiteral("unregistered")), 0);
}

void TestDefaults::registrationIsNeverWritten()
{
    {
        Defaults d(path());
        d.registerDefaults(DictionaryObject::make({{"prefsSize", "11"}, {"prefsRemember", 20}}));
        QCOMPARE(d.integer(QStringLiteral("prefsRemember")), 20);
        QVERIFY(d.contains(QStringLiteral("prefsRemember")));
        // contains() counts registered values, isStored() only those set in the store itself.
        QVERIFY(!d.isStored(QStringLiteral("prefsRemember")));
        d.set(QStringLiteral("prefsSize"), QStringLiteral("14"));
        // Zero is also what a missing key reads as, but it was set, so it has to appear in the
        // file.
        d.set(QStringLiteral("allowInsert"), 0);
        QVERIFY(d.synchronize());
        // Removing a stored value shows the registered one again.
        d.remove(QStringLiteral("prefsSize"));
        QCOMPARE(d.string(QStringLiteral("prefsSize")), QStringLiteral("11"));
        // The first synchronize() put prefsSize into the file; this second one has to take it out
        // again.
        QVERIFY(d.synchronize());
    }
    // Reading the property list directly avoids the registered values that a Defaults could mix
    // in.
    const ReadResult file = PropertyList::readFile(path());
    QVERIFY2(file.ok(), qPrintable(file.error));
    QCOMPARE(file.value.dictionary()->keys(), QStringList{"allowInsert"});
}

void TestDefaults::announcesChangesPerKey()
{
    Defaults d(path());
    // Five signals are expected: prefsFont set, prefsSize set, prefsFont changed to 1, prefsFont
    // removed, and prefsFont again when "Menlo" is registered. The repeated set, the second remove
    // and the registration of prefsSize, which is stored, add none.
    QSignalSpy changed(&d, &Defaults::changed);
    int fontCalls = 0;
    QObject context;
    d.observe(QStringLiteral("prefsFont"), &context, [&] { ++fontCalls; });

    d.set(QStringLiteral("prefsFont"), QStringLiteral("Monaco"));
    d.set(QStringLiteral("prefsSize"), QStringLiteral("11"));
    d.set(QStringLiteral("prefsFont"), QStringLiteral("Monaco")); // the same value: no news
    // No event loop has run so far, so the observer must have been called directly from set().
    QCOMPARE(fontCalls, 1);
    d.set(QStringLiteral("prefsFont"), 1); // same reading, another kind: a change
    QCOMPARE(fontCalls, 2);
    d.remove(QStringLiteral("prefsFont"));
    d.remove(QStringLiteral("prefsFont"));
    QCOMPARE(fontCalls, 3);
    // Registering shows through when nothing is stored, and is silent otherwise.
    d.registerDefaults(DictionaryObject::make({{"prefsFont", "Menlo"}, {"prefsSize", "12"}}));
    QCOMPARE(fontCalls, 4);
    QCOMPARE(changed.count(), 5);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("prefsFont"));

    // The observer goes with its context.
    { QObject shortLived; d.observe(QStringLiteral("x"), &shortLived, [] { QFAIL("observer outlived its context"); }); }
    // A surviving observer would be called here. QFAIL leaves only the lambda, but the failure
    // still counts against the test.
    d.set(QStringLiteral("x"), 1);
}

void TestDefaults::writesSoonAndAtTheEnd()
{
    auto d = std::make_unique<Defaults>(path());
    // Even with no delay the write waits for the event loop, which first runs inside QTRY_VERIFY
    // below. Both changes are made before that, so the file must hold b as soon as it appears.
    d->setWriteDelay(0);
    d->set(QStringLiteral("a"), 1);
    d->set(QStringLiteral("b"), 2);
    QVERIFY(!QFileInfo::exists(path())); // not while the change is being made
    QTRY_VERIFY(QFileInfo::exists(path()));
    QCOMPARE(Defaults(path()).integer(QStringLiteral("b")), 2);

    // A change still pending when the store goes is written then.
    d->setWriteDelay(60 * 60 * 1000);
    d->set(QStringLiteral("c"), 3);
    // A second store on the same path shows that c is not in the file yet; the long delay keeps
    // the pending write from running.
    QCOMPARE(Defaults(path()).contains(QStringLiteral("c")), false);
    d.reset();
    QCOMPARE(Defaults(path()).integer(QStringLiteral("c")), 3);
}

void TestDefaults::writesAPrivateFileWhole()
{
    Defaults d(path());
    d.set(QStringLiteral("a"), 1);
    QVERIFY(d.synchronize());
    const QString folder = QFileInfo(path()).absolutePath();
    // The mask keeps the permission bits, with setuid, setgid and sticky, and drops the file type.
    // The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(statOf(path()).st_mode & 07777, mode_t(0600));
    QCOMPARE(statOf(folder).st_mode & 07777, mode_t(0700));

    // A new file takes the old one's place; nothing is left beside it.
    const ino_t before = statOf(path()).st_ino;
    d.set(QStringLiteral("a"), 2);
    QVERIFY(d.synchronize());
    // Rewriting the file in place would have kept its inode number.
    QVERIFY(statOf(path()).st_ino != before);
    // QDir::Hidden makes a leftover temporary file count even if its name starts with a dot.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Vellumo.plist"});
    QCOMPARE(Defaults(path()).integer(QStringLiteral("a")), 2);
}

void TestDefaults::setsAnUnreadableFileAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    // The XML stops inside the dictionary, after a key with no value, so it cannot be parsed as a
    // whole.
    const QByteArray garbage = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read"));
    Defaults d(path());
    QVERIFY(!d.contains(QStringLiteral("a")));
    d.set(QStringLiteral("fresh"), true);
    QVERIFY(d.synchronize());

    const QStringList aside =
        QDir(QFileInfo(path()).absolutePath()).entryList({QStringLiteral("Vellumo.plist.unreadable-*")}, QDir::Files);
    // QCOMPARE leaves the function on a mismatch, so first() below is not reached with an empty
    // list.
    QCOMPARE(aside.size(), 1);
    QVERIFY(QRegularExpression("^Vellumo\\.plist\\.unreadable-\\d{8}-\\d{6}$").match(aside.first()).hasMatch());
    QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The old content must survive byte for byte under its new name, while the fresh file takes
    // the original path.
    QCOMPARE(kept.readAll(), garbage);
    QCOMPARE(Defaults(path()).boolean(QStringLiteral("fresh")), true);
}

void TestDefaults::reloadAnnouncesWhatChanged()
{
    Defaults d(path());
    d.set(QStringLiteral("same"), 1);
    d.set(QStringLiteral("edited"), 1);
    QVERIFY(d.synchronize());
    {
        // This second store loads both entries, changes one, adds one and writes all three when
        // the block ends. The first store does not know of it until reload().
        Defaults other(path());
        other.set(QStringLiteral("edited"), 2);
        other.set(QStringLiteral("added"), 3);
    }
    // The spy starts after the first two sets, so it records only what reload() announces. "same"
    // is 1 before and after and must stay silent.
    QSignalSpy changed(&d, &Defaults::changed);
    d.reload();
    QStringList keys;
    for (const auto &args : changed)
        keys << args.first().toString();
    // Sorting keeps the test independent of the order in which keys are announced.
    keys.sort();
    // The extra parentheses stop the macro from taking the comma inside the braces as the start of
    // another argument.
    QCOMPARE(keys, (QStringList{"added", "edited"}));
    QCOMPARE(d.integer(QStringLiteral("edited")), 2);
}

void TestDefaults::standardStoreLivesUnderTheConfigHome()
{
    // The XDG base directory rules accept only absolute paths, so a relative one has to fall back
    // to .config in the home directory.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    QCOMPARE(Defaults::defaultPath(), QDir::homePath() + QStringLiteral("/.config/Vellumo/Vellumo.plist"));
    // This must come before the first call of standard(), which hands out the same object each
    // time. An earlier call elsewhere in the program could leave it with another test's path.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path() + QStringLiteral("/config")));
    QCOMPARE(Defaults::defaultPath(), path());
    QCOMPARE(Defaults::standard().path(), path());
    QCOMPARE(&Defaults::standard(), &Defaults::standard());
}

// The guiless main creates a QCoreApplication, which is enough for the event loop that delayed
// writes need and works without a display.
QTEST_GUILESS_MAIN(TestDefaults)
#include "test_defaults.moc"
