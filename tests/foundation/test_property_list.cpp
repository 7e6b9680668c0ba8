/*
 * Tests reading and writing property lists in XML and binary form, and the file layer that puts
 * bytes on disk. A sample full of awkward values goes out and back through both forms, and through
 * libplist for the binary one. Broken lists are spelled out as bytes or built with the binary
 * writer, which lets a test add references that make no sense; reading them must give an error and
 * no value. The file tests work in temporary folders and check contents, permissions, links and
 * leftovers.
 */
#include "AtomicFile.h"
#include "BinaryPropertyListWriter.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <plist/plist.h>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace vellumo;
using Ref = BinaryPropertyListWriter::Ref;

namespace {

// Value equality ignores key order; the lists must keep it, so compare it too.
bool sameKeyOrder(const Value &a, const Value &b)
{
    // Walks both values together and looks only at key order. Array lengths and plain values are
    // left to the == check, so arrays are compared up to the shorter one and two plain values
    // pass.
    if (a.isDictionary() && b.isDictionary()) {
        const auto da = a.dictionary(), db = b.dictionary();
        // Key lists are compared with their order, which a plain dictionary comparison would
        // ignore. Once they are equal, the lookups below find each key on both sides.
        if (da->keys() != db->keys())
            return false;
        for (const QString &k : da->keys())
            if (!sameKeyOrder(da->value(k), db->value(k)))
                return false;
    }
    if (a.isArray() && b.isArray())
        for (qsizetype i = 0; i < a.array()->size() && i < b.array()->size(); ++i)
            if (!sameKeyOrder(a.array()->at(i), b.array()->at(i)))
                return false;
    return true;
}

// Follows symbolic links and keeps the permission bits only, without the file type. The -1 for a
// failed stat matches no real mode, so a missing file fails the comparison.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Fixed to UTC so that the machine's time zone has no part in the results.
QDateTime utc(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }

// Every plain kind, the integer widths the binary form switches between, text
// that needs UTF-16, and keys out of alphabetical order.
Value sample(bool wholeSeconds)
{
    // zeta stands before alpha, so a writer that sorts its keys is caught.
    auto nested = DictionaryObject::make({{"zeta", 1}, {"alpha", ArrayObject::make({Value("x"), Value(2.5)})}});
    // Without wholeSeconds, date and old carry milliseconds, and old lies before 1970, where
    // cutting off and rounding down differ. In XML, brackets and ampersands must be escaped, and a
    // bare carriage return before a line feed would be lost in reading. The integers stand on both
    // sides of the one-byte and two-byte limits and reach both ends of 64 bits. Two of the dates
    // lie just outside 32 signed bits of seconds, one counted from 1970, the other from 2001. The
    // data bytes need an explicit length because they begin with a zero.
    return DictionaryObject::make({
        {"text", "Grüße, 世界 \U0001F600 <&> ]]>\r\nnext line\ttab"},
        {"empty", ""},
        {"ints", ArrayObject::make({Value(0), Value(255), Value(256), Value(65535), Value(65536),
                                    Value(qint64(4294967296LL)), Value(-1),
                                    Value(std::numeric_limits<qint64>::min()),
                                    Value(std::numeric_limits<qint64>::max())})},
        {"reals", ArrayObject::make({Value(0.1), Value(-1.5e300), Value(1e-300)})},
        {"flags", ArrayObject::make({Value(true), Value(false)})},
        {"date", utc(wholeSeconds ? 1700000000000LL : 1700000000123LL)},
        {"old", utc(wholeSeconds ? -86400000LL * 365 * 30 : -1262304000001LL)},
        {"dates", ArrayObject::make({Value(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)),
                                     Value(QDateTime(QDate(1901, 12, 13), QTime(20, 45, 51), Qt::UTC)),
                                     Value(QDateTime(QDate(2069, 1, 19), QTime(3, 14, 8), Qt::UTC)),
                                     Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC))})},
        {"data", QByteArray("\x00\x01\xfe\xff", 4)},
        {"nodata", QByteArray()},
        {"nested", nested},
        {"emptyArray", ArrayObject::make()},
        {"emptyDict", DictionaryObject::make()},
    });
}

} // namespace

// The tests fall into three groups: lists that must survive the trip, values and bytes that must
// be refused or replaced, and AtomicFile's handling of files and folders.
class TestPropertyList : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        // The format travels as an int, a type the test table knows without registration.
        QTest::addColumn<int>("format");
        QTest::newRow("xml") << int(PropertyList::Format::Xml);
        QTest::newRow("binary") << int(PropertyList::Format::Binary);
    }
    void roundTrip()
    {
        QFETCH(int, format);
        const auto f = PropertyList::Format(format);
        // XML lists carry whole seconds only.
        const Value original = sample(f == PropertyList::Format::Xml);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.plist");
        QString error;
        QVERIFY2(PropertyList::writeFile(path, original, f, &error), qPrintable(error));
        const ReadResult read = PropertyList::readFile(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Descriptions are compared first because a failure prints both texts, while the two
        // checks after it would only report false.
        QCOMPARE(read.value.debugDescription(), original.debugDescription());
        QVERIFY(read.value == original);
        QVERIFY(sameKeyOrder(read.value, original));
    }

    // Other writers and readers of the format agree with ours, both ways.
    void libplistReadsAndWritesTheSameLists()
    {
        const Value original = sample(true);
        const QByteArray ours = PropertyList::write(original, PropertyList::Format::Binary);
        plist_t node = nullptr;
        // node starts out null and stays so if libplist rejects our bytes, which is what the check
        // below goes by.
        plist_from_bin(ours.constData(), uint32_t(ours.size()), &node);
        QVERIFY(node);
        char *bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(node, &bin, &length);
        plist_free(node);
        // QByteArray copies the buffer, so it can be given back to libplist, which allocated it,
        // before the bytes are read.
        const QByteArray theirs(bin, length);
        plist_to_bin_free(bin);
        const ReadResult back = PropertyList::read(theirs);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.value.debugDescription(), original.debugDescription());
    }

    // XML cannot hold most control characters; the list stays readable without them.
    void xmlReplacesWhatItCannotCarry()
    {
        // The hex escape ends at the h, which is no hex digit, so this is a single bell character,
        // U+0007.
        const Value v = ArrayObject::make({Value(QStringLiteral("bell\x07here"))});
        const ReadResult r = PropertyList::read(PropertyList::write(v, PropertyList::Format::Xml));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value.array()->at(0).text(), QStringLiteral("bell\uFFFDhere"));
        // The binary form has no such limit and must bring the bell back unchanged.
        QVERIFY(PropertyList::read(PropertyList::write(v, PropertyList::Format::Binary)).value == v);
    }

    // A lone half of a surrogate pair becomes the replacement character; pairs stay.
    void binaryReplacesLoneSurrogates()
    {
        // 0xD83D followed by 0xDE00 is a valid pair and makes one emoji. 0xDC01 is a second half
        // with no first before it, and 0xD800 is a first half with the text ending right after it;
        // these two are replaced.
        const char16_t units[] = {u'a', 0xD83D, 0xDE00, u'b', 0xDC01, u'c', 0xD800};
        const Value v = ArrayObject::make({Value(QString::fromUtf16(units, 7))});
        const ReadResult r = PropertyList::read(PropertyList::write(v, PropertyList::Format::Binary));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value.array()->at(0).text(), QString::fromUtf16(u"a\U0001F600b\uFFFDc\uFFFD"));

        // Written by another program, such a text reads as the replacement character too.
        QByteArray theirs("bplist00\x63\x00\x61\xdc\x01\x00\x63\x08\x00\x00\x00\x00\x00\x00\x01\x01"
                          "\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"
                          "\x00\x00\x00\x00\x00\x00\x00\x0f",
                          48);
        // The length is passed above because the bytes contain zeros, and without it QByteArray
        // would stop at the first. Our own writer replaces lone halves, so it cannot produce this
        // input and the bytes are spelled out.
        const ReadResult other = PropertyList::read(theirs);
        QVERIFY2(other.ok(), qPrintable(other.error));
        QCOMPARE(other.value.text(), QString::fromUtf16(u"a\uFFFDc"));
    }

    // A date the XML form's four-digit years cannot name is written as the
    // nearest one they can, instead of stopping the whole list.
    void xmlWritesDatesPastItsYearsAsTheNearest()
    {
        // Year -50 lies below the range and 12000 above it, so each end is tried once.
        const Value v = ArrayObject::make({Value(QDateTime(QDate(-50, 3, 1), QTime(1, 2, 3), Qt::UTC)),
                                           Value(QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC))});
        QString error;
        const ReadResult r = PropertyList::read(PropertyList::write(v, PropertyList::Format::Xml, &error));
        QVERIFY2(r.ok(), qPrintable(error + r.error));
        // The whole date moves to the limit, not just the year: 1 March, 01:02:03 becomes the
        // first second of year 1, and 1 January 12000 the last second of 9999.
        QCOMPARE(r.value.array()->at(0).date(), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(r.value.array()->at(1).date(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    }

    // A none value has no counterpart in either form, neither on top nor inside an array. The
    // result is empty bytes and a message, not a list with a gap.
    void writeRefusesWhatAListCannotHold()
    {
        for (const auto f : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
            QString error;
            QVERIFY(PropertyList::write(Value(), f, &error).isEmpty());
            QVERIFY(!error.isEmpty());
            // Emptied so that the second check cannot pass on the message left by the first.
            error.clear();
            const Value withNone = ArrayObject::make({Value(1), Value()});
            QVERIFY(PropertyList::write(withNone, f, &error).isEmpty());
            QVERIFY(!error.isEmpty());
        }
    }

    // The XML cases are written out as text. Most binary ones come from the writer, which puts
    // references down as given and so can produce lists that no value would lead to.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Gives each case a new writer, lets build add the objects, and finishes the list with the
        // object it returns on top.
        auto finish = [](auto build) {
            BinaryPropertyListWriter w;
            const Ref top = build(w);
            return w.finish(top);
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << QByteArray("bplist00");
        QTest::newRow("not xml") << QByteArray("hello world");
        QTest::newRow("unclosed xml") << QByteArray("<plist><dict><key>a</key><string>b</string>");
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
        QTest::newRow("unknown element") << QByteArray("<plist><thing/></plist>");
        QTest::newRow("bad integer") << QByteArray("<plist><integer>12x</integer></plist>");
        QTest::newRow("bad base64") << QByteArray("<plist><data>@@@@</data></plist>");
        QTest::newRow("two values") << QByteArray("<plist><true/><false/></plist>");
        // The tags all match, so the depth of 100000 is the only reason to refuse it. A reader
        // that recursed without a limit would run out of stack here.
        QTest::newRow("deep xml") << QByteArray("<plist>") + QByteArray("<array>").repeated(100000)
                                  + QByteArray("</array>").repeated(100000) + QByteArray("</plist>");
        QTest::newRow("array contains itself") << finish([](BinaryPropertyListWriter &w) {
            // An object's number is the count of objects added before it. In the empty writer the
            // array about to be added is therefore number 0, and it is given 0 as its element.
            const Ref self = Ref(w.objectCount());
            return w.addArray(std::vector<Ref>{self});
        });
        QTest::newRow("deep binary") << finish([](BinaryPropertyListWriter &w) {
            // Each new array holds the one before it, 2000 levels around a single boolean.
            Ref r = w.addBoolean(true);
            for (int i = 0; i < 2000; ++i)
                r = w.addArray(std::vector<Ref>{r});
            return r;
        });
        QTest::newRow("key not text") << finish([](BinaryPropertyListWriter &w) {
            // The same integer serves as key and value, so the type of the key is the one thing
            // wrong.
            const Ref k = w.addInteger(1);
            return w.addDictionary(std::vector<Ref>{k}, std::vector<Ref>{k});
        });
        // The binary format has uids for keyed archives, where they refer to the archive's table
        // of objects; in a plain list they have nothing to refer to.
        QTest::newRow("uid outside archive") << finish([](BinaryPropertyListWriter &w) { return w.addUid(3); });
        QByteArray outOfRange = finish([](BinaryPropertyListWriter &w) {
            return w.addArray(std::vector<Ref>{w.addBoolean(true)});
        });
        // The header takes bytes 0 to 7, the boolean byte 8 and the array's marker byte 9, so byte
        // 10 is the reference. 0x7F is 127, while only objects 0 and 1 exist.
        outOfRange[10] = char(0x7F); // the array's one reference now points past the objects
        QTest::newRow("reference out of range") << outOfRange;
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        const ReadResult r = PropertyList::read(bytes);
        // An error has to come with no value, so that a caller cannot take half a list for a whole
        // one.
        QVERIFY(!r.ok());
        QVERIFY(r.value.isNone());
    }

    // A list whose objects are shared is read once per object, so a few hundred
    // bytes cannot blow up into billions of values or copies.
    void sharedContainersStayLinear()
    {
        // There are only 65 objects, but followed as a tree the doubling leads to 2 to the power
        // 64 booleans. The reader has to keep what it built for an object and use it again at the
        // next reference.
        BinaryPropertyListWriter w;
        Ref r = w.addBoolean(true);
        for (int i = 0; i < 64; ++i)
            r = w.addArray(std::vector<Ref>{r, r});
        const QByteArray bytes = w.finish(r);
        const ReadResult read = PropertyList::read(bytes);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QVERIFY(read.value.array()->at(0).isSameAs(read.value.array()->at(1)));

        // Twenty thousand references to one megabyte are one megabyte.
        BinaryPropertyListWriter big;
        // Copied once per reference, this would take about 20 gigabytes.
        const Ref blob = big.addData(QByteArray(1 << 20, 'x'));
        const ReadResult many = PropertyList::read(big.finish(big.addArray(std::vector<Ref>(20000, blob))));
        QVERIFY2(many.ok(), qPrintable(many.error));
        QCOMPARE(many.value.array()->size(), 20000);
        // constData() does not detach, so equal pointers prove that the first and the last element
        // share one buffer.
        QVERIFY(many.value.array()->at(0).data().constData() == many.value.array()->at(19999).data().constData());
    }

    // Every cut of a valid list and a few thousand random ones: an error or a value, never a crash.
    void truncatedAndRandomBytes()
    {
        const QByteArray valid = PropertyList::write(sample(false), PropertyList::Format::Binary);
        // n is the length kept and ends one short of the whole, so the valid list itself is not
        // among the cuts.
        for (qsizetype n = 0; n < valid.size(); ++n)
            QVERIFY(!PropertyList::read(valid.left(n)).ok());
        const QByteArray xml = PropertyList::write(sample(true), PropertyList::Format::Xml);
        // Steps of 7 keep the number of parses down while the cuts still fall inside tags as well
        // as between them.
        for (qsizetype n = 0; n < xml.size(); n += 7)
            QVERIFY(!PropertyList::read(xml.left(n)).ok());
        // A fixed seed gives the same bytes on each run, so a crash can be repeated.
        QRandomGenerator random(42);
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes = valid;
            for (int flips = 0; flips < 4; ++flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            // The result is not looked at, since changed bytes can still make a valid list; the
            // test passes if the reader returns.
            PropertyList::read(bytes);
        }
    }

    // The first text is longer than the second, so a file overwritten in place without being cut
    // would show the old tail.
    void atomicWriteReplacesWholeAndPrivately()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("data.mdb");
        QVERIFY(AtomicFile::write(path, "first version, longer"));
        QVERIFY(AtomicFile::write(path, "second"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        QCOMPARE(modeOf(path), 0600);
        // Hidden files are listed too, because a leftover temporary file begins with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.mdb"});

        QString error;
        // A missing folder is an error and is not created along the way.
        QVERIFY(!AtomicFile::write(dir.filePath("missing/data.mdb"), "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    }

    // A data file that is a symbolic link stays one: the file it leads to is
    // replaced, the temporary file lies beside that one, and nothing is left over.
    void atomicWriteGoesThroughSymbolicLinks()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("synced"));
        const QString real = dir.filePath("synced/Vellumo.mdb");
        QVERIFY(AtomicFile::write(real, "old"));
        // A link to a link, the second one relative to its own folder.
        QVERIFY(::symlink("synced/Vellumo.mdb", QFile::encodeName(dir.filePath("middle")).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(dir.filePath("middle")).constData(),
                          QFile::encodeName(dir.filePath("Vellumo.mdb")).constData()) == 0);
        const QString link = dir.filePath("Vellumo.mdb");
        // The path leads from Vellumo.mdb through middle to the file in synced. A rename onto the
        // link's own path would put a plain file there and leave the real one with its old
        // content.
        QCOMPARE(AtomicFile::writeTarget(link), real);

        QString error;
        QVERIFY2(AtomicFile::write(link, "new", &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("middle")).isSymLink());
        QFile f(real);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        QCOMPARE(QDir(dir.filePath("synced")).entryList(QDir::Files | QDir::Hidden), QStringList{"Vellumo.mdb"});

        // A link to a file not made yet makes it.
        const QString dangling = dir.filePath("dangling.mdb");
        QVERIFY(::symlink("synced/later.mdb", QFile::encodeName(dangling).constData()) == 0);
        QVERIFY(AtomicFile::write(dangling, "first"));
        QVERIFY(QFileInfo(dangling).isSymLink());
        // Five bytes is the length of "first": the text went through the link into a new file.
        QCOMPARE(QFileInfo(dir.filePath("synced/later.mdb")).size(), 5);
    }

    // What an interrupted save leaves is removed; nothing else is.
    void staleTemporariesOfAFileAreRemoved()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("synced"));
        const QString real = dir.filePath("synced/Vellumo.mdb");
        const QString link = dir.filePath("Vellumo.mdb");
        QVERIFY(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()) == 0);
        // A temporary file is named with a dot, the name of the file being saved, another dot and
        // six characters.
        const QStringList ours{".Vellumo.mdb.a1B2c3", ".Vellumo.mdb.ZZZZZZ"};
        // The data file itself must stay, and each other name misses the pattern in one way: five
        // characters at the end, seven characters, another file's name, no leading dot, or more
        // text after the six.
        const QStringList kept{"Vellumo.mdb", ".Vellumo.mdb.short", ".Vellumo.mdb.toolong", ".Vellumo.plist.a1B2c3",
                               "Vellumo.mdb.a1B2c3", ".Vellumo.mdb.a1B2c3.unreadable"};
        for (const QString &name : ours + kept)
            QVERIFY(AtomicFile::write(dir.filePath("synced/" + name), "x"));
        // A link named like one of ours is not ours to remove, nor what it leads to.
        QVERIFY(::symlink("Vellumo.mdb", QFile::encodeName(dir.filePath("synced/.Vellumo.mdb.link00")).constData())
                == 0);
        // Beside the link itself nothing is looked at.
        QVERIFY(AtomicFile::write(dir.filePath(".Vellumo.mdb.q1w2e3"), "x"));

        // The link is followed first, so the folder searched is synced. The two names in ours go;
        // .Vellumo.mdb.link00 fits the pattern as well and is spared for being a link.
        QCOMPARE(AtomicFile::removeStaleTemporaries(link), 2);
        QStringList left = QDir(dir.filePath("synced")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QStringList expected = kept + QStringList{".Vellumo.mdb.link00"};
        // entryList() orders names by its own rules, so both lists are sorted the same way before
        // they are compared.
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(QFileInfo::exists(dir.filePath(".Vellumo.mdb.q1w2e3")));
        QCOMPARE(AtomicFile::removeStaleTemporaries(link), 0);
    }

    // Both parent folders are missing too, and each level that gets made must be closed to other
    // users, not just the last.
    void privateFolderIsCreatedUserOnly()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("a/b/Vellumo");
        QVERIFY(AtomicFile::ensurePrivateFolder(folder));
        QVERIFY(QFileInfo(folder).isDir());
        for (const QString &level : {dir.filePath("a"), dir.filePath("a/b"), folder})
            QCOMPARE(modeOf(level), 0700);
        // A folder that exists already counts as success, so callers can ask each time.
        QVERIFY(AtomicFile::ensurePrivateFolder(folder));
    }
};

// Nothing here needs a window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestPropertyList)
#include "test_property_list.moc"
