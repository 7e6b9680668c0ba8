/*
 * Checks that object graphs written by KeyedArchiver come back from KeyedUnarchiver with their
 * values, key order and sharing intact, and that damaged or malformed input gives an error and no
 * value. Well-formed bytes come from the archiver itself, through a file in roundTrip() or in
 * memory. Broken ones are assembled object by object with RawArchive or made by damaging a valid
 * archive. Note stands in for a real record and has to be registered before anything is decoded.
 * The depth and size limits are tested from the writing side as well as the reading side.
 */
#include "BinaryPropertyListWriter.h"
#include "IndexSet.h"
#include "KeyedArchiver.h"
#include "Picture.h"
#include "PropertyList.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;
using Ref = BinaryPropertyListWriter::Ref;

namespace {

// A small record kind: a title and a list of child notes, decoded through the
// coder re-entrantly as the real records are.
class Note final : public Archivable {
public:
    // Must equal the name given to registerClass() below, since the reader picks the factory by
    // this name.
    QString className() const override { return QStringLiteral("TestNote"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encode(QStringLiteral("title"), title);
        // A null list is encoded as an empty Value instead of a Value around a null pointer.
        coder.encode(QStringLiteral("children"), children ? Value(children) : Value());
    }
    Value title;
    ArrayRef children;
};

// Registers the factories the reader calls by class name. The one for TestNote builds the record
// from the same two keys that encodeWithCoder() writes.
void registerNote()
{
    KeyedUnarchiver::registerClass(QStringLiteral("TestNote"), [](const KeyedUnarchiver &coder) {
        auto note = std::make_shared<Note>();
        note->title = coder.decode(QStringLiteral("title"));
        // Decoding the list can meet another Note and enter this factory again before the outer
        // call has returned. The outer record is handed over only at the end, so a child that
        // refers back to it cannot be given a finished object.
        note->children = coder.decode(QStringLiteral("children")).array();
        return note;
    });
    // This factory returns null on purpose, for the "factory refuses" row of the bad archives.
    KeyedUnarchiver::registerClass(QStringLiteral("Refuser"),
                                   [](const KeyedUnarchiver &) { return std::shared_ptr<Archivable>(); });
}

// Sends the value through a real file, which is deleted with dir on return. Failures are only
// logged, because QVERIFY cannot be used in a function that returns a value; callers have to check
// the result, which is none after a failed read.
Value roundTrip(const Value &v)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.mdb");
    QString error;
    if (!KeyedArchiver::archiveRootObject(v, path, &error))
        qWarning() << "archive failed:" << error;
    const ReadResult r = KeyedUnarchiver::unarchiveFile(path);
    if (!r.ok())
        qWarning() << "unarchive failed:" << r.error;
    return r.value;
}

// Hand-built archives for the inputs our own archiver never writes.
struct RawArchive {
    // Must stay declared before objects, whose initial element is made by calling w.
    BinaryPropertyListWriter w;
    std::vector<Ref> objects{w.addString(u"$null")};

    // Appends to the $objects table and returns the new UID: 1 for the first call, since "$null"
    // already takes 0.
    quint64 add(Ref object)
    {
        objects.push_back(object);
        return objects.size() - 1;
    }
    // Writes keys and values as two parallel lists in the given order. The dictionary gets no UID
    // until it is passed to add().
    Ref dict(std::initializer_list<std::pair<const char *, Ref>> entries)
    {
        std::vector<Ref> keys, values;
        for (const auto &[k, v] : entries) {
            keys.push_back(w.addKey(QLatin1StringView(k)));
            values.push_back(v);
        }
        return w.addDictionary(keys, values);
    }
    // Makes an array of references by number. The numbers are not checked against the table, which
    // lets a row point at an object that is not there.
    Ref uids(std::initializer_list<quint64> list)
    {
        std::vector<Ref> refs;
        for (quint64 u : list)
            refs.push_back(w.addUid(u));
        return w.addArray(refs);
    }
    // Adds a class description holding just $classname and returns its UID, for use as the
    // "$class" of an object.
    quint64 cls(const char *name) { return add(dict({{"$classname", w.addString(QString::fromLatin1(name))}})); }
    // Call this last: the $objects array is made from the table as it stands now, and an object
    // added later would not be in it.
    QByteArray finish(Ref root)
    {
        const Ref top = dict({{"root", root}});
        const Ref objs = w.addArray(objects);
        return w.finish(dict({{"$archiver", w.addString(u"NSKeyedArchiver")}, {"$version", w.addInteger(100000)},
                              {"$top", top}, {"$objects", objs}}));
    }
    // The argument is evaluated before the body runs, so a nested add() has already put its object
    // into the table by the time finish() writes it.
    QByteArray finishWithRoot(quint64 uid) { return finish(w.addUid(uid)); }
};

} // namespace

class TestKeyedArchive : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; the tests that decode a Note depend on it.
    void initTestCase() { registerNote(); }

    void everyKindSurvivesAFile()
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        // Half-transparent on purpose: plain ARGB32 keeps colour and alpha apart, so the pixel can
        // be compared exactly after the round trip.
        image.fill(QColor(10, 200, 30, 128));
        auto note = std::make_shared<Note>();
        note->title = Value("A note");
        note->children = ArrayObject::make({Value(std::make_shared<Note>())});
        // The text "$null" must not be mistaken for the null marker at UID 0. The integer needs
        // more than 32 bits, and the date carries 123 milliseconds that must not be rounded away.
        // The index sets cover no run, one run and four runs: 0, 2 to 3, 200 to 201, and 100000.
        const auto root = DictionaryObject::make({
            {"text", "Grüße \U0001F600"},
            {"empty", ""},
            {"looksNull", "$null"},
            {"int", qint64(-1234567890123LL)},
            {"real", 0.25},
            {"flag", true},
            {"date", QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC)},
            {"data", QByteArray("\0\1\2", 3)},
            {"named", Picture::named(QStringLiteral("clippingImage"))},
            {"picture", Picture::fromImage(image)},
            {"list", ArrayObject::make({Value(1), Value("two"), Value(DictionaryObject::make({{"b", 1}, {"a", 2}}))})},
            {"note", note},
            {"noRows", IndexSet::make()},
            {"oneRun", IndexSet::make({4, 5, 6})},
            {"runs", IndexSet::make({0, 2, 3, 200, 201, 100000})},
        });
        const Value back = roundTrip(root);
        QVERIFY(back.isDictionary());
        const auto d = back.dictionary();
        QCOMPARE(d->keys(), root->keys());
        // The note and the index sets are left out here and compared by content further down.
        for (const char *key : {"text", "empty", "looksNull", "int", "real", "flag", "date", "data", "named", "picture", "list"})
            QVERIFY2(d->value(key) == root->value(key), key);
        // Keys keep the order in which they were put in: "b" stays ahead of "a".
        QCOMPARE(d->value("list").array()->at(2).dictionary()->keys(), (QStringList{"b", "a"}));
        QCOMPARE(d->value("picture").picture()->image().pixelColor(3, 3), QColor(10, 200, 30, 128));
        QVERIFY(d->value("named").picture() == Picture::named(QStringLiteral("clippingImage")));

        const auto backNote = d->value("note").objectAs<Note>();
        QVERIFY(backNote);
        QCOMPARE(backNote->title.text(), QStringLiteral("A note"));
        QVERIFY(backNote->children->at(0).objectAs<Note>());
        // The inner note was never given a title, and that has to come back as none rather than as
        // empty text.
        QVERIFY(backNote->children->at(0).objectAs<Note>()->title.isNone());
        for (const char *key : {"noRows", "oneRun", "runs"}) {
            const auto set = d->value(key).objectAs<IndexSet>();
            QVERIFY2(set && *set == *root->value(key).objectAs<IndexSet>(), key);
        }
    }

    // Long texts are held as one byte a character when they allow it; every kind
    // of text reads back the same however it is held, and another reader of the
    // file sees the same text.
    void textsOfEveryLengthAndAlphabetRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("compact");
        // The rows sit on both sides of this length: n - 1 letters are held in the ordinary way, n
        // letters in the compact one.
        const qsizetype n = Value::compactTextFrom;
        QTest::newRow("short ascii") << QString(n - 1, u'a') << false;
        QTest::newRow("ascii") << QString(n, u'a') << true;
        QTest::newRow("latin-1") << (QString(n, u'a') + QStringLiteral("Grüße, naïve résumé ÿ")).repeated(9) << true;
        QTest::newRow("latin-1 first") << (QStringLiteral("é") + QString(300, u'z')) << true;
        // The euro sign is U+20AC, beyond the last Latin-1 character U+00FF, so one such character
        // rules out the compact form for the whole text.
        QTest::newRow("beyond latin-1") << (QString(n, u'a') + QStringLiteral("€")) << false;
        QTest::newRow("pairs") << QStringLiteral("\U0001F600").repeated(n) << false;
        // U+D800 is the first half of a surrogate pair without its second half, which a QString
        // can hold but well-formed Unicode text cannot.
        QTest::newRow("lone half") << (QString(n, u'a') + QChar(0xD800)) << false;
    }
    void textsOfEveryLengthAndAlphabetRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(bool, compact);
        const Value v(text);
        // latin1Text() is null exactly when the text is not held in the compact form.
        QCOMPARE(v.latin1Text().isNull(), !compact);
        QVERIFY(v.isText());
        QCOMPARE(v.text(), text);
        // Checked only for compact rows, since toLatin1() would lose characters from the others.
        QVERIFY(v == Value::fromLatin1(text.toLatin1()) || !compact);

        // Held twice in the archive's dictionary, read back once.
        const auto root = DictionaryObject::make({{"body", v}, {"bodystring", v}});
        const Value back = roundTrip(root);
        QVERIFY(back.isDictionary());
        const Value body = back.dictionary()->value("body");
        // The condition groups as (compact || no lone half) ? text : replaced. In the lone half
        // row the last unit is cut off and U+FFFD put in its place; every other row expects its
        // text unchanged.
        const QString expected = compact || !text.endsWith(QChar(0xD800)) ? text : text.chopped(1) + QChar(0xFFFD);
        QCOMPARE(body.text(), expected);
        QCOMPARE(body.latin1Text().isNull(), !compact);
        // Equal pointers show that both entries share one buffer instead of each holding a copy of
        // the text.
        if (compact)
            QVERIFY(body.latin1Text().constData() == back.dictionary()->value("bodystring").latin1Text().constData());
        // The XML form is held to the same expectation, including U+FFFD for the lone half.
        QCOMPARE(PropertyList::read(PropertyList::write(Value(ArrayObject::make({v})), PropertyList::Format::Xml))
                     .value.array()->at(0).text(),
                 expected.contains(QChar(0xFFFD)) ? expected : text);
    }

    void sharedObjectsStayShared()
    {
        // The list is reached three ways: as elements 0 and 4 of the root and as the children of
        // the note.
        const auto tags = ArrayObject::make({Value("a")});
        const auto props = DictionaryObject::make({{"k", "v"}});
        const auto picture = Picture::fromPng(QByteArray("not really png"));
        auto note = std::make_shared<Note>();
        note->children = tags;
        const auto root = ArrayObject::make({Value(tags), Value(props), Value(picture), Value(note), Value(tags),
                                             Value(props), Value(picture), Value(note)});
        const QByteArray once = KeyedArchiver::archivedData(root);
        const Value back = KeyedUnarchiver::unarchive(once).value;
        QVERIFY(back.isArray());
        const auto a = back.array();
        // The root holds the same four objects twice, so element i and element i + 4 must be one
        // object after reading, not just equal ones.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(a->at(i).isSameAs(a->at(i + 4)), qPrintable(QString::number(i)));
        // Sharing has to hold across a record's border as well: the list decoded inside the
        // factory is the one the root holds.
        QVERIFY(a->at(3).objectAs<Note>()->children == a->at(0).array());
        // The same graph writes the same bytes again.
        QCOMPARE(KeyedArchiver::archivedData(back), once);
    }

    void pythonReadsTheArchive()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("a.mdb");
        const auto root = DictionaryObject::make({{"mailboxes", ArrayObject::make({Value(std::make_shared<Note>())})},
                                                  {"when", QDateTime::currentDateTimeUtc()}});
        QVERIFY(KeyedArchiver::archiveRootObject(root, path));
        QProcess p;
        // The script follows the references by hand: $top.root is a UID whose number indexes
        // $objects, and the $class of the object found there is another such index.
        p.start(python, {"-c", "import plistlib,sys\n"
                               "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                               "assert d['$archiver']=='NSKeyedArchiver'\n"
                               "assert d['$version']==100000\n"
                               "assert isinstance(d['$top']['root'], plistlib.UID)\n"
                               "assert d['$objects'][0]=='$null'\n"
                               "r=d['$objects'][d['$top']['root'].data]\n"
                               "c=d['$objects'][r['$class'].data]\n"
                               "assert c['$classname']=='NSMutableDictionary', c\n"
                               "print('ok')\n",
                         path});
        QVERIFY(p.waitForFinished(30000));
        // Checked before the output so that a failed assertion in the script shows its message in
        // the test log.
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }

    // Every row breaks one rule of the format. The blocks give each hand-built row its own
    // RawArchive, so UIDs start from 1 again.
    void badArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        {
            RawArchive a;
            // No factory is registered under this name in these tests, so the reader cannot build
            // the object.
            const quint64 cls = a.cls("NSWindowController");
            QTest::newRow("unknown class") << a.finishWithRoot(a.add(a.dict({{"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            // The table holds only "$null" at 0, so 99 points past its end.
            QTest::newRow("root UID out of range") << a.finishWithRoot(99);
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSArray");
            QTest::newRow("element UID out of range")
                << a.finishWithRoot(a.add(a.dict({{"NS.objects", a.uids({1234})}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSArray");
            // The number is the right one, but it is stored as a plain integer and not as a UID.
            QTest::newRow("class is not a UID")
                << a.finishWithRoot(a.add(a.dict({{"NS.objects", a.uids({})}, {"$class", a.w.addInteger(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSArray");
            QTest::newRow("elements not an array") << a.finishWithRoot(
                a.add(a.dict({{"NS.objects", a.w.addString(u"x")}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSDictionary");
            // The integer serves as key and as value, so the value itself is valid and only the
            // key is of the wrong kind.
            const quint64 key = a.add(a.w.addInteger(7));
            QTest::newRow("dictionary key not text") << a.finishWithRoot(a.add(a.dict(
                {{"NS.keys", a.uids({key})}, {"NS.objects", a.uids({key})}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSDictionary");
            const quint64 key = a.add(a.w.addString(u"k"));
            // One key stands against no values.
            QTest::newRow("keys and values differ") << a.finishWithRoot(a.add(
                a.dict({{"NS.keys", a.uids({key})}, {"NS.objects", a.uids({})}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSDate");
            QTest::newRow("date without time")
                << a.finishWithRoot(a.add(a.dict({{"NS.time", a.w.addString(u"soon")}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSIndexSet");
            // A single range claims 2^40 indexes, about 1.1 million million, in a few bytes. The
            // reader must refuse it instead of expanding it.
            QTest::newRow("index set too large") << a.finishWithRoot(a.add(
                a.dict({{"NSRangeCount", a.w.addInteger(1)}, {"NSLocation", a.w.addInteger(0)},
                        {"NSLength", a.w.addInteger(qint64(1) << 40)}, {"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("Refuser");
            QTest::newRow("factory refuses") << a.finishWithRoot(a.add(a.dict({{"$class", a.w.addUid(cls)}})));
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSArray");
            // The table's present size is the UID that the next add() returns, here 2 after
            // "$null" and the class. This holds only while nothing else is added in between.
            const quint64 self = a.objects.size();
            QTest::newRow("array contains itself")
                << a.finishWithRoot(a.add(a.dict({{"NS.objects", a.uids({self})}, {"$class", a.w.addUid(cls)}})));
        }
        {
            // A record whose child list holds the record itself, as our archiver writes such a graph.
            auto note = std::make_shared<Note>();
            note->children = ArrayObject::make();
            note->children->append(Value(note));
            // Archiving such a cycle works; it is the reader that has to refuse it.
            QTest::newRow("record reaches itself") << KeyedArchiver::archivedData(Value(note));
            // The note and its list own each other. Emptying the list breaks the cycle so that
            // both are freed; the row already holds its bytes.
            note->children->clear();
        }
        {
            RawArchive a;
            const quint64 cls = a.cls("NSArray");
            // The innermost array refers to UID 0, and each further one holds the array before it.
            // Because of <= the loop makes maxDepth + 1 arrays, one more than allowed.
            quint64 inner = 0;
            for (int i = 0; i <= KeyedUnarchiver::maxDepth; ++i)
                inner = a.add(a.dict({{"NS.objects", a.uids({inner})}, {"$class", a.w.addUid(cls)}}));
            QTest::newRow("nesting past the limit") << a.finishWithRoot(inner);
        }
        {
            RawArchive a;
            QTest::newRow("not a keyed archive") << a.w.finish(a.dict({{"$archiver", a.w.addString(u"Other")}}));
        }
        QTest::newRow("xml instead of binary") << PropertyList::write(
            DictionaryObject::make({{"$archiver", "NSKeyedArchiver"}, {"$objects", ArrayObject::make({Value("$null")})}}),
            PropertyList::Format::Xml);
        // The bytes start with the header of a binary property list, so looking at the header
        // alone would not reject them.
        QTest::newRow("random bytes") << QByteArray("bplist00\x13\x37\xde\xad\xbe\xef random tail bytes here 1234567890");
    }
    void badArchive()
    {
        QFETCH(QByteArray, bytes);
        const ReadResult r = KeyedUnarchiver::unarchive(bytes);
        QVERIFY2(!r.ok(), qPrintable(r.value.debugDescription()));
        // A failed read must not hand over a partly built value along with its error.
        QVERIFY(r.value.isNone());
    }

    // One block of 1 MiB is referenced 20000 times. Copying it for each element would take nearly
    // 20 GiB, so the reader has to decode a UID once and reuse the result.
    void sharedDataIsReadOnce()
    {
        RawArchive a;
        const quint64 blob = a.add(a.w.addData(QByteArray(1 << 20, 'x')));
        const quint64 cls = a.cls("NSArray");
        // addUid() is evaluated once, so the vector repeats one reference object 20000 times.
        std::vector<Ref> refs(20000, a.w.addUid(blob));
        const quint64 list = a.add(a.dict({{"NS.objects", a.w.addArray(refs)}, {"$class", a.w.addUid(cls)}}));
        const ReadResult r = KeyedUnarchiver::unarchive(a.finishWithRoot(list));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value.array()->size(), 20000);
        QVERIFY(r.value.array()->at(0).data().constData() == r.value.array()->at(19999).data().constData());
    }

    // Wraps 1 in exactly maxDepth arrays, which must survive writing and reading. One more layer
    // makes the writer return no bytes and set an error, so writer and reader agree on the limit.
    void nestingAtTheLimitIsFine()
    {
        Value v = Value(1);
        for (int i = 0; i < KeyedUnarchiver::maxDepth; ++i)
            v = Value(ArrayObject::make({v}));
        QVERIFY(roundTrip(v) == v);
        QString error;
        QVERIFY(KeyedArchiver::archivedData(Value(ArrayObject::make({v})), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void damagedArchivesFailCleanly()
    {
        auto note = std::make_shared<Note>();
        note->title = Value("t");
        note->children = ArrayObject::make({Value(IndexSet::make({1, 5, 6})), Value(QDateTime::currentDateTimeUtc()),
                                            Value(Picture::named(QStringLiteral("No")))});
        const QByteArray valid = KeyedArchiver::archivedData(DictionaryObject::make({{"n", note}, {"m", note}}));
        QVERIFY(KeyedUnarchiver::unarchive(valid).ok());
        // Tries every shorter prefix, from no bytes to all but the last. A binary property list
        // ends in a trailer that says where its objects are, so any cut damages it.
        for (qsizetype n = 0; n < valid.size(); ++n)
            QVERIFY(!KeyedUnarchiver::unarchive(valid.left(n)).ok());
        // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
        QRandomGenerator random(7);
        for (int i = 0; i < 5000; ++i) {
            QByteArray bytes = valid;
            // Offsets run from 8 to size - 1, which leaves the 8-byte header alone and lets the
            // damage reach the code behind the header check.
            for (int flips = 0; flips < 3; ++flips)
                bytes[8 + random.bounded(int(bytes.size() - 8))] = char(random.bounded(256));
            // The result is not checked because some changes leave a readable archive, for
            // instance when a random byte equals the old one. The call only has to return.
            KeyedUnarchiver::unarchive(bytes);
        }
    }

    void writerRefusesWhatItCannotStore()
    {
        // Derives from Object and not from Archivable, so it offers no encodeWithCoder() for the
        // archiver to call.
        class Plain final : public Object {
        public:
            QString className() const override { return QStringLiteral("Plain"); }
        };
        QString error;
        QVERIFY(KeyedArchiver::archivedData(Value(std::make_shared<Plain>()), &error).isEmpty());
        QVERIFY(error.contains("Plain"));
    }

    // An archive too large to be read back is not written: the old file stays
    // in place instead of being replaced by one the next start sets aside.
    void writerKeepsToWhatTheReaderAccepts()
    {
        // Counts the bytes and throws them away, so an archive near the limit needs neither disk
        // space nor a buffer of its own.
        class Counter final : public QIODevice {
        public:
            qint64 written = 0;
        protected:
            qint64 readData(char *, qint64) override { return -1; }
            qint64 writeData(const char *, qint64 n) override
            {
                written += n;
                return n;
            }
        } device;
        QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The same 64 MiB block referenced over and over, as texts of that size
        // would be: data is stored once per reference.
        const QByteArray block(qsizetype(64) << 20, 'x');
        auto big = ArrayObject::make();
        // A block is 2^26 bytes, so the shift gives the number of whole blocks within the limit,
        // and two more are certain to pass it. With a limit of 1 GiB that would be 16 + 2 blocks.
        for (qsizetype i = 0; i < (KeyedArchiver::maxBytes >> 26) + 2; ++i)
            big->append(Value(block));
        QString error;
        QVERIFY(!KeyedArchiver::archiveToDevice(Value(big), &device, &error));
        QVERIFY2(error.contains("larger"), qPrintable(error));
        // Even in the failing case no more than the limit may have reached the device.
        QVERIFY(device.written <= KeyedArchiver::maxBytes);

        // A smaller one is written whole and reads back.
        QByteArray archive;
        // Two blocks are left, 128 MiB of data, which has to fit within the limit.
        big->items().resize(2);
        archive = KeyedArchiver::archivedData(Value(big), &error);
        QVERIFY2(!archive.isEmpty(), qPrintable(error));
        QCOMPARE(KeyedUnarchiver::unarchive(archive).value.array()->size(), 2);
    }

    void countOfIndexesInRange_data()
    {
        QTest::addColumn<qint64>("location");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qsizetype>("count");
        // The set is {1, 2, 3, 7, 10}.
        QTest::newRow("all") << qint64(0) << qint64(11) << qsizetype(5);
        // The range covers 1 to 6, so 7 just misses it and 1, 2 and 3 count.
        QTest::newRow("end excluded") << qint64(1) << qint64(6) << qsizetype(3);
        QTest::newRow("start included") << qint64(7) << qint64(1) << qsizetype(1);
        QTest::newRow("empty range") << qint64(2) << qint64(0) << qsizetype(0);
        QTest::newRow("gap") << qint64(4) << qint64(3) << qsizetype(0);
        // 3 plus the largest qint64 overflows, so the end of the range cannot simply be computed
        // as location + length. The members 3, 7 and 10 must still be counted.
        QTest::newRow("to the largest index") << qint64(3) << std::numeric_limits<qint64>::max() << qsizetype(3);
    }
    void countOfIndexesInRange()
    {
        QFETCH(qint64, location);
        QFETCH(qint64, length);
        QFETCH(qsizetype, count);
        // The input is out of order and names 3 twice; the set has to sort it and count 3 once.
        IndexSet set({10, 3, 1, 2, 7, 3});
        QCOMPARE(set.countOfIndexesInRange(location, length), count);
        // Each pair is a first index and a length: {1, 3} stands for 1, 2 and 3.
        QCOMPARE(set.ranges(), (QList<std::pair<qint64, qint64>>{{1, 3}, {7, 1}, {10, 1}}));
    }
};

// QImage and QColor work without a QGuiApplication, so the guiless main is enough and no display
// is needed.
QTEST_GUILESS_MAIN(TestKeyedArchive)
#include "test_keyed_archive.moc"
