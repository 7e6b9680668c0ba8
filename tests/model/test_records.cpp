/*
 * Checks what new records contain, which setters copy and which share, and whether records survive
 * being archived and read back. initTestCase() registers the classes and fixes the clock for the
 * whole run, so creation dates can be compared exactly; cleanupTestCase() takes the fixed clock
 * away again. makeRecord() turns the class name of a data row into a new record, and saveAndLoad()
 * sends a root through KeyedArchiver and KeyedUnarchiver in memory. One test builds its archive by
 * hand instead, for a record stored without any keys.
 */
#include "Archiv.h"
#include "Clock.h"
#include "Email.h"
#include "File.h"
#include "Mailbox.h"
#include "Picture.h"
#include "Recent.h"
#include "RecordClasses.h"

#include "BinaryPropertyListWriter.h"

#include <QImage>
#include <QTest>

using namespace vellumo;

namespace {

const QDateTime fixedNow = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);

// A name that matches none of the first four gives a Recent, so a misspelt data row shows up only
// in the className() check of creationKeys().
std::shared_ptr<Record> makeRecord(const QString &kind)
{
    if (kind == u"Mailbox") return Mailbox::make();
    if (kind == u"Archiv") return Archiv::make();
    if (kind == u"Email") return Email::make();
    if (kind == u"File") return File::make();
    return Recent::make();
}

// Saves a root the way the data file does and reads it back.
Value saveAndLoad(const Value &root, QByteArray *bytes = nullptr)
{
    // The archive's bytes are handed out through the optional pointer, so a caller can compare
    // them with those of a second save.
    const QByteArray archive = KeyedArchiver::archivedData(root);
    if (bytes)
        *bytes = archive;
    const ReadResult r = KeyedUnarchiver::unarchive(archive);
    // A failed read is logged but not stopped here; the caller's checks on the returned value are
    // what fail the test.
    if (!r.ok())
        qWarning() << r.error;
    return r.value;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerRecordClasses();
        setNowForTesting([] { return fixedNow; });
    }
    // An empty function removes the override set in initTestCase().
    void cleanupTestCase() { setNowForTesting({}); }

    void creationKeys_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("title");
        // File and Recent start with the same keys, so both rows use this list.
        const QStringList shelf{"date", "title", "path", "kind", "size", "created", "modified", "keep",
                                "minicon", "comment", "note", "entryvalue", "1", "2", "3", "4", "5",
                                "6", "7", "8", "9", "10"};
        QTest::newRow("Mailbox") << "Mailbox" << QStringList{"title", "date", "body", "bodystring", "image"} << "";
        QTest::newRow("Archiv") << "Archiv" << QStringList{"title", "comment", "date", "body"} << "New Group";
        QTest::newRow("Email") << "Email" << QStringList{"title", "date", "body", "bodystring", "image", "syntax"}
                               << "New Item";
        QTest::newRow("File") << "File" << shelf << "";
        QTest::newRow("Recent") << "Recent" << shelf << "";
    }
    void creationKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        QFETCH(QString, title);
        const auto record = makeRecord(kind);
        const auto props = record->properties();
        QCOMPARE(record->className(), kind);
        // The lists are compared in order, so a key that moves fails as surely as one that is
        // missing.
        QCOMPARE(props->keys(), keys);
        QCOMPARE(props->value("date").date(), fixedNow);
        QCOMPARE(Value(record).valueForKeyPath("properties.title"), Value(title));
        // Everything but the date, the group and snippet titles and the snippet's picture starts as "".
        for (const QString &key : keys) {
            if (key == u"date" || (key == u"title" && !title.isEmpty()) || (kind == u"Email" && key == u"image"))
                continue;
            QVERIFY2(props->value(key) == Value(""), qPrintable(key));
        }
        // Only the two kinds that hold emails start with an array, and it is empty rather than
        // absent; the others answer the key with no array at all.
        const bool hasEmails = kind == u"Mailbox" || kind == u"Archiv";
        QCOMPARE(record->valueForKey("emails").isArray(), hasEmails);
        if (hasEmails)
            QVERIFY(record->valueForKey("emails").array()->isEmpty());
        // Tags and tempArray start as none, which is different from the empty strings of the
        // properties above.
        QVERIFY(record->valueForKey("tags").isNone());
        QVERIFY(record->valueForKey("tempArray").isNone());
    }

    void snippetStartsPlainWithItsPicture()
    {
        const auto email = Email::make();
        // The stored value is "" (see creationKeys()), which reads as the number 0.
        QCOMPARE(email->properties()->value("syntax").toInteger(), 0);
        const PictureRef picture = email->properties()->value("image").picture();
        QVERIFY(picture == Picture::named("archiveImage"));
        QCOMPARE(picture->image().size(), QSize(16, 16));
        for (const char *name : {"clippingImage", "No"})
            QVERIFY2(!Picture::named(name)->image().isNull(), name);
    }

    void setPropertiesCopiesOrShares_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shares");
        QTest::newRow("Mailbox") << "Mailbox" << false;
        QTest::newRow("Archiv") << "Archiv" << false;
        QTest::newRow("Email") << "Email" << false;
        QTest::newRow("File") << "File" << true;
        QTest::newRow("Recent") << "Recent" << true;
    }
    void setPropertiesCopiesOrShares()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shares);
        const auto record = makeRecord(kind);
        // The title tests the dictionary itself and the tags array tests what is nested in it, as
        // both are changed after the setter has run.
        const auto mine = DictionaryObject::make({{"title", "given"}, {"tags", ArrayObject::make({Value("t")})}});
        record->setProperties(mine);
        mine->set("title", "changed later");
        mine->value("tags").array()->append(Value("u"));
        QCOMPARE(record->properties()->value("title").text(), shares ? "changed later" : "given");
        // Copying goes down into the nested array: a copying record still has the one tag "t", a
        // sharing one sees "t" and "u".
        QCOMPARE(record->properties()->value("tags").array()->size(), shares ? 2 : 1);
        // The dictionary already held is kept as it is.
        const DictionaryRef held = record->properties();
        // Handing a record its own dictionary must not replace it, even for the kinds that
        // otherwise copy; references held elsewhere would go on pointing at the old one.
        record->setProperties(held);
        QVERIFY(record->properties() == held);
    }

    void listSettersTakeCopies()
    {
        const auto group = Archiv::make();
        const auto list = ArrayObject::make({Value(Email::make())});
        group->setEmails(list);
        // The array is new but its elements are the same objects, unlike setProperties(), whose
        // copy also takes in nested arrays.
        QVERIFY(group->emails() != list);
        QVERIFY(group->emails()->at(0).isSameAs(list->at(0)));
        const ArrayRef held = group->emails();
        group->setEmails(held);
        QVERIFY(group->emails() == held);

        const auto recent = Recent::make();
        const auto tags = ArrayObject::fromStrings({"a"});
        recent->setTags(tags);
        recent->setTempArray(tags);
        // One array went to both setters, so a single append shows whether either of them kept it
        // instead of a copy.
        tags->append(Value("b"));
        QCOMPARE(recent->tags()->size(), 1);
        QCOMPARE(recent->tempArray()->size(), 1);
        // A null array takes the tags away altogether: the key answers none, not an empty list.
        recent->setTags({});
        QVERIFY(recent->valueForKey("tags").isNone());
    }

    void snippetWithSyntaxAndTagsRoundTrips()
    {
        const auto email = Email::make();
        // Stored as text, "1" must still read as the number 1 after loading.
        email->properties()->set("syntax", "1");
        email->properties()->set("body", "int main() {}");
        // Not in alphabetical order, so a sort anywhere on the way would show in the last check.
        email->setTags(ArrayObject::fromStrings({"zeta", "alpha"}));
        const auto group = Archiv::make();
        group->emails()->append(Value(email));

        const Value back = saveAndLoad(DictionaryObject::make({{"archives", ArrayObject::make({Value(group)})}}));
        const auto loadedGroup = back.valueForKeyPath("archives").array()->at(0).objectAs<Archiv>();
        QVERIFY(loadedGroup);
        const auto loaded = loadedGroup->emails()->at(0).objectAs<Email>();
        QVERIFY(loaded);
        // Loading makes new objects, so the dictionaries are compared by value; the order of the
        // keys is checked separately on the next line.
        QVERIFY(Value(loaded->properties()) == Value(email->properties()));
        QCOMPARE(loaded->properties()->keys(), email->properties()->keys());
        QCOMPARE(loaded->properties()->value("syntax").toInteger(), 1);
        // The loaded picture must equal the named one, not merely look like it in a copy of its
        // own.
        QVERIFY(loaded->properties()->value("image").picture() == Picture::named("archiveImage"));
        QCOMPARE(loaded->tags()->toStringList(), (QStringList{"zeta", "alpha"}));
    }

    void dataFileKeepsSharedEntriesShared()
    {
        // This entry goes into both "files" and "recents", and must come back as one object in two
        // lists, not as two equal ones.
        const auto recent = Recent::make();
        recent->properties()->set("path", "/home/u/a.txt");
        const auto kept = Recent::make();
        kept->setTempArray(ArrayObject::fromStrings({"kept", "as found"}));
        const auto clipping = Mailbox::make();
        clipping->properties()->set("image", Picture::named("clippingImage"));
        const auto root = DictionaryObject::make({{"mailboxes", ArrayObject::make({Value(clipping)})},
                                                  {"archives", ArrayObject::make()},
                                                  {"files", ArrayObject::make({Value(recent)})},
                                                  {"recents", ArrayObject::make({Value(recent), Value(kept)})}});
        QByteArray first;
        const Value back = saveAndLoad(root, &first);
        QCOMPARE(back.dictionary()->keys(), root->keys());
        const Value inFiles = back.valueForKeyPath("files").array()->at(0);
        // An entry's class comes from the entry and not from its list: a Recent under "files"
        // stays a Recent.
        QVERIFY(inFiles.objectAs<Recent>());
        QVERIFY(inFiles.isSameAs(back.valueForKeyPath("recents").array()->at(0)));
        QVERIFY(back.valueForKeyPath("mailboxes").array()->at(0).objectAs<Mailbox>()->emails()->isEmpty());

        // A recent entry without tempArray comes back without one and saves the same bytes again.
        QVERIFY(inFiles.objectAs<Recent>()->tempArray() == nullptr);
        QCOMPARE(back.valueForKeyPath("recents").array()->at(1).objectAs<Recent>()->tempArray()->toStringList(),
                 (QStringList{"kept", "as found"}));
        // Saving what was loaded gives identical bytes, which also rules out a tempArray or other
        // key being added on the way.
        QCOMPARE(KeyedArchiver::archivedData(back), first);
    }

    // A clipping's body and the copy the watcher compares with are one text in
    // memory, when it is made and when it is read back.
    void clippingHoldsItsTextOnce()
    {
        // 30 characters repeated 70 times make 2100. Both ü and ß exist in Latin-1, so the text
        // takes 2100 bytes there, the size checked below.
        const QString text = QStringLiteral("Grüße aus der Zwischenablage. ").repeated(70);
        auto clipping = Mailbox::make();
        clipping->setClippedText(text, text.left(75));
        // Equal content would not be enough: the two data pointers must be the same, so one buffer
        // serves both keys. The null and size checks keep two missing texts from passing as
        // shared.
        const auto sameStorage = [](const DictionaryRef &p) {
            const QByteArray body = p->value("body").latin1Text();
            return !body.isNull() && body.size() == 2100
                   && body.constData() == p->value("bodystring").latin1Text().constData();
        };
        QVERIFY(sameStorage(clipping->properties()));
        const Value back = saveAndLoad(Value(ArrayObject::make({Value(clipping)})));
        QVERIFY(sameStorage(Record::propertiesOf(back.array()->at(0))));
        QCOMPARE(Record::propertiesOf(back.array()->at(0))->value("body").text(), text);
    }

    // A clipping keeps a text up to 64 MiB of UTF-8, however its units count.
    void clippingTextLimit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<bool>("kept");
        const qsizetype limit = Mailbox::maxTextBytes;
        QTest::newRow("ascii at the limit") << QString("a") << limit << true;
        QTest::newRow("ascii past the limit") << QString("a") << limit + 1 << false;
        // With 64 MiB, or 67108864 bytes, 33554432 of these two-byte letters fill the limit
        // exactly, and one more passes it by two bytes.
        QTest::newRow("two bytes a unit") << QString("\u00e9") << limit / 2 << true;
        QTest::newRow("two bytes a unit, past") << QString("\u00e9") << limit / 2 + 1 << false;
        // Fewer units than the limit, more bytes.
        QTest::newRow("three bytes a unit, past") << QString("\u4e16") << limit / 3 + 1 << false;
        // Each emoji is two UTF-16 units but four bytes in UTF-8, so a surrogate pair has to be
        // counted as one character and not as two of three bytes.
        QTest::newRow("pairs at the limit") << QString("\U0001F600") << limit / 4 << true;
        QTest::newRow("pairs past the limit") << QString("\U0001F600") << limit / 4 + 1 << false;
    }
    void clippingTextLimit()
    {
        QFETCH(QString, unit);
        QFETCH(qsizetype, count);
        QFETCH(bool, kept);
        QCOMPARE(Mailbox::canKeepText(unit.repeated(count)), kept);
        QVERIFY(Mailbox::textTooLargeMessage().contains("64 MB"));
    }

    void storedRecordWithoutPropertiesStaysEmpty()
    {
        // An archive whose File object carries no keys at all.
        using Ref = BinaryPropertyListWriter::Ref;
        // Each add call returns a Ref for use in containers added later, so the archive is built
        // from the inside out.
        BinaryPropertyListWriter w;
        const Ref nul = w.addString(u"$null");
        const Ref classDesc = w.addDictionary(std::vector<Ref>{w.addKey(QLatin1StringView("$classname"))},
                                              std::vector<Ref>{w.addString(u"File")});
        // A UID is a position in the $objects array: 1 is the class description, and 2, used for
        // the root below, is this object. It has a $class and nothing else.
        const Ref file = w.addDictionary(std::vector<Ref>{w.addKey(QLatin1StringView("$class"))},
                                         std::vector<Ref>{w.addUid(1)});
        // The order here gives the UIDs their meaning: $null at 0, the class at 1, the file at 2.
        // Moving one means changing the UIDs as well.
        const Ref objects = w.addArray(std::vector<Ref>{nul, classDesc, file});
        const Ref top = w.addDictionary(std::vector<Ref>{w.addKey(QLatin1StringView("root"))},
                                        std::vector<Ref>{w.addUid(2)});
        // finish() is given the outermost dictionary, whose keys and values are two lists paired
        // by position.
        const QByteArray bytes = w.finish(w.addDictionary(
            std::vector<Ref>{w.addKey(QLatin1StringView("$archiver")), w.addKey(QLatin1StringView("$top")),
                             w.addKey(QLatin1StringView("$objects"))},
            std::vector<Ref>{w.addString(u"NSKeyedArchiver"), top, objects}));
        const ReadResult r = KeyedUnarchiver::unarchive(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error));
        const auto loaded = r.value.objectAs<File>();
        QVERIFY(loaded);
        // Reading does not fill in the starting keys that File::make() provides; the properties
        // stay null.
        QVERIFY(!loaded->properties());
        // A key path that leads through the null properties ends in none.
        QVERIFY(r.value.valueForKeyPath("properties.date").isNone());
        QVERIFY(loaded->tags() == nullptr);
    }
};

QTEST_MAIN(TestRecords)
#include "test_records.moc"
