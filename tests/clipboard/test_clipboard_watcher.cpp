/*
 * Plays other programs' copies to a ClipboardWatcher and compares the clippings list that results.
 * A test offers something to the clipboard port, a tick calls pollPB(), and the watcher reads a
 * change it hasn't examined yet and adds a clipping if the text differs from the selected one. The
 * change count it has reached lives outside it, in pbCount, so tests can check that no change is
 * left over. Most tests use the fixture's scripted port, which can answer at once, answer later or
 * fail; one uses Qt's real clipboard.
 */
#include "ClipboardFixture.h"

#include "Picture.h"
#include "QtClipboardPort.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using namespace vellumo;
using namespace vellumo::test;

namespace {

// A copy as a test writes it: plain text, or "<picture>", or "<secret>text".
void copyStep(ClipboardFixture &f, const QString &step)
{
    // The prefix is 8 units long, so "<secret>hunter2" offers "hunter2" marked as secret.
    if (step == u"<picture>")
        f.clipboard.offerPicture();
    else if (step.startsWith(u"<secret>"))
        f.clipboard.offerSecretText(step.mid(8));
    else
        f.clipboard.offerText(step);
    // One tick per step: with several copies before a tick, the watcher would find just the last.
    f.watcher.pollPB();
}

// Goes through the key path, so "title" reads properties.title of the record.
QString propertyOf(const Value &record, const char *key)
{
    return record.valueForKeyPath(QStringLiteral("properties.") + QLatin1String(key)).toText();
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
// Each test builds its own list and watcher, so none depends on another having run.
class TestClipboardWatcher : public QObject {
    Q_OBJECT
private slots:
    void recordsWhatDiffersFromTheSelectedClipping_data();
    void recordsWhatDiffersFromTheSelectedClipping();
    void textOfTheSelectedOlderClippingRecordsNothing();
    void fillsTheNewClipping_data();
    void fillsTheNewClipping();
    void historyLength_data();
    void historyLength();
    void longerListTurnsOverOnlyItsNewestPositions();
    void suspendedWatcherReadsNothingAndThenExaminesOnce();
    void launchEmptiesTheClipboardAndRecordsNothingOfIt();
    void systemClipboardThroughQt();
    void noticeStartsTheTimerWhichSleepsWhileNothingChanges();
    void answersComeLaterAndOnlyTheCurrentOneCounts();
    void failedReadRecordsNothing();
    void ownerThatKeepsFailingIsLeftAloneForAWhile();
    void textOfAnOwnerThatQuitsIsPutBack_data();
    void textOfAnOwnerThatQuitsIsPutBack();
};

void TestClipboardWatcher::recordsWhatDiffersFromTheSelectedClipping_data()
{
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("expected"); // newest first

    QTest::newRow("same text twice") << QStringList{"A", "A"} << QStringList{"A"};
    // The comparison is with the selected clipping, not with the history. After B is captured B is
    // selected, so A counts as new again.
    QTest::newRow("A, B, A") << QStringList{"A", "B", "A"} << QStringList{"A", "B", "A"};
    QTest::newRow("case matters") << QStringList{"a", "A"} << QStringList{"A", "a"};
    QTest::newRow("empty text after text") << QStringList{"A", ""} << QStringList{"", "A"};
    QTest::newRow("a picture, then text") << QStringList{"<picture>", "A"} << QStringList{"A"};
    // The picture adds nothing and leaves the first A selected, so the second A still equals the
    // selection.
    QTest::newRow("a picture between equal texts") << QStringList{"A", "<picture>", "A"} << QStringList{"A"};
    QTest::newRow("a secret is never recorded") << QStringList{"A", "<secret>hunter2", "B"} << QStringList{"B", "A"};
    QTest::newRow("a secret on an empty list") << QStringList{"<secret>hunter2"} << QStringList{};
}

void TestClipboardWatcher::recordsWhatDiffersFromTheSelectedClipping()
{
    QFETCH(QStringList, copies);
    QFETCH(QStringList, expected);
    ClipboardFixture f;
    for (const QString &step : copies)
        copyStep(f, step);
    QCOMPARE(f.shown(), expected);
    // The list and the collection beneath it have to agree, or a clipping would be stored without
    // being shown.
    QCOMPARE(f.mailboxes->size(), expected.size());
    // Each change is examined once, whatever it held.
    QCOMPARE(f.pbCount, f.clipboard.changeCount());
}

void TestClipboardWatcher::textOfTheSelectedOlderClippingRecordsNothing()
{
    ClipboardFixture f;
    f.copy("X");
    f.copy("Y");
    // The list reads Y, X at this point, so index 1 is X.
    QVERIFY(f.clippings.setSelectionIndex(1)); // the user picks X in the window
    f.copy("X");
    QCOMPARE(f.shown(), (QStringList{"Y", "X"}));
    // Only the selected clipping counts: Y is in the history, but not selected.
    f.copy("Y");
    // The repeated X left the selection on X, so Y differs from it and is added a second time.
    QCOMPARE(f.shown(), (QStringList{"Y", "Y", "X"}));
}

void TestClipboardWatcher::fillsTheNewClipping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    const QString a75(75, u'a');
    // Exactly at the limit nothing is cut; the next row goes one unit over and loses its last
    // letter.
    QTest::newRow("75 units: the whole text") << a75 << a75;
    QTest::newRow("76 units: the first 75") << a75 + "b" << a75;
    QTest::newRow("several lines") << "one\ntwo\n" << "one\ntwo\n";
    // Units, not characters; but a pair across the limit is not split.
    const QString face = QString::fromUtf16(u"\U0001F600");
    // The face takes two UTF-16 units: 73 + 2 = 75 fits, and just the z is cut.
    QTest::newRow("pair within the limit") << QString(73, u'a') + face + "z" << QString(73, u'a') + face;
    // Here the face would occupy units 75 and 76. Cutting at 75 would leave half a pair, so the
    // title ends at 74.
    QTest::newRow("pair across the limit") << QString(74, u'a') + face + "z" << QString(74, u'a');
}

void TestClipboardWatcher::fillsTheNewClipping()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    ClipboardFixture f;
    f.copy(text);
    QCOMPARE(f.clippings.count(), 1);
    // A capture selects its new clipping, which makes it the one the next copy is compared with.
    const Value clipping = f.clippings.selectedObject();
    QVERIFY(clipping.objectAs<Mailbox>());
    QCOMPARE(propertyOf(clipping, "title"), title);
    QCOMPARE(propertyOf(clipping, "body"), text);
    QCOMPARE(propertyOf(clipping, "bodystring"), text);
    const PictureRef image = clipping.valueForKeyPath(QStringLiteral("properties.image")).picture();
    // Checked first because two null pictures could compare equal and hide a missing image.
    QVERIFY(image);
    QCOMPARE(image, Picture::named(QStringLiteral("clippingImage")));
    QVERIFY(clipping.valueForKeyPath(QStringLiteral("properties.date")).isDate());
}

void TestClipboardWatcher::historyLength_data()
{
    // Tags outside the known range, 6 and -1 here, give the same 9 as an unset one, while 5 shares
    // 999 with 4.
    QTest::addColumn<QVariant>("tag"); // invalid: unset
    QTest::addColumn<int>("length");

    QTest::newRow("unset") << QVariant() << 9;
    QTest::newRow("0") << QVariant(0) << 9;
    QTest::newRow("1") << QVariant(1) << 24;
    QTest::newRow("2") << QVariant(2) << 49;
    QTest::newRow("3") << QVariant(3) << 99;
    QTest::newRow("4") << QVariant(4) << 999;
    QTest::newRow("5") << QVariant(5) << 999;
    QTest::newRow("6") << QVariant(6) << 9;
    QTest::newRow("-1") << QVariant(-1) << 9;
    // A tag stored as text is read as its number.
    QTest::newRow("text \"3\"") << QVariant(QStringLiteral("3")) << 99;
}

// Filled to one short of the length, a capture grows the list; at the length,
// a capture drops the oldest clipping and the length stays.
void TestClipboardWatcher::historyLength()
{
    QFETCH(QVariant, tag);
    QFETCH(int, length);
    ClipboardFixture f;
    // The text row has to be stored as text; converting it to a number here would hide the case it
    // is meant to cover. An invalid tag leaves the setting unset.
    if (tag.typeId() == QMetaType::QString)
        f.defaults.set(QStringLiteral("prefsSelectedRememberTag"), tag.toString());
    else if (tag.isValid())
        f.defaults.set(QStringLiteral("prefsSelectedRememberTag"), tag.toInt());
    // For a length of 9 this makes old 0 to old 7. The first capture brings the list to 9 with old
    // 7 still last; the second drops old 7, so old 6 is last.
    f.preload(length - 1);

    f.copy("new 1");
    QCOMPARE(f.clippings.count(), length);
    QCOMPARE(f.shown().last(), QStringLiteral("old %1").arg(length - 2));

    f.copy("new 2");
    QCOMPARE(f.clippings.count(), length);
    QCOMPARE(f.mailboxes->size(), length);
    QCOMPARE(f.shown().first(), QStringLiteral("new 2"));
    QCOMPARE(f.shown().last(), QStringLiteral("old %1").arg(length - 3));
}

// After the user lowered the length (or dragged clippings in), each capture
// removes the clipping standing at the length; the older ones stay.
void TestClipboardWatcher::longerListTurnsOverOnlyItsNewestPositions()
{
    ClipboardFixture f;
    // No tag is set, so the length in force is 9 while the list holds 30.
    f.preload(30);
    QStringList before = f.shown();

    f.copy("new");
    QCOMPARE(f.clippings.count(), 30);
    QStringList expected = QStringList{"new"} + before;
    // With new in front, old 0 stands at index 1 and old 8 at index 9. So old 8 goes, although old
    // 29 is the oldest.
    expected.removeAt(9);
    QCOMPARE(f.shown(), expected);
    QCOMPARE(f.mailboxes->size(), 30);
    QVERIFY(!f.shown().contains("old 8"));
    QVERIFY(f.shown().contains("old 29"));
}

void TestClipboardWatcher::suspendedWatcherReadsNothingAndThenExaminesOnce()
{
    ClipboardFixture f;
    f.copy("before");
    const qint64 examined = f.pbCount;

    f.watcher.suspend();
    // Cleared after the first capture, so the 0 below speaks for the suspended ticks alone.
    f.clipboard.resetRequests();
    for (const char *text : {"one", "two", "three"})
        f.copy(text);
    QCOMPARE(f.shown(), QStringList{"before"});
    QCOMPARE(f.pbCount, examined);
    QCOMPARE(f.clipboard.requests(), 0);

    f.watcher.allowCopy();
    // Despite the setting's name, 0 is the value it has while copying is allowed.
    QCOMPARE(f.defaults.integer(QStringLiteral("allowInsert")), 0);
    f.watcher.pollPB();
    f.watcher.pollPB();
    // The clipboard holds just its latest content, so one and two are lost. The second tick finds
    // the change already examined and adds nothing.
    QCOMPARE(f.shown(), (QStringList{"three", "before"}));

    // An idle tick costs a settings read and the change count, nothing more.
    f.clipboard.resetRequests();
    f.watcher.pollPB();
    QCOMPARE(f.clipboard.requests(), 0);
}

void TestClipboardWatcher::launchEmptiesTheClipboardAndRecordsNothingOfIt()
{
    // Built by hand because the fixture's constructor already connects the clipboard, and this
    // test needs the moment before that.
    QTemporaryDir home;
    Defaults defaults(home.filePath(QStringLiteral("Vellumo.plist")));
    ScriptedClipboardPort clipboard;
    clipboard.offerText("copied before the launch");
    ListController clippings;
    clippings.setObjectFactory([] { return Value(Mailbox::make()); });
    clippings.setContent(ArrayObject::make());
    qint64 pbCount = 0;
    ClipboardWatcher watcher(defaults, clipboard, clippings, pbCount);

    // The launch fires the timer once before the clipboard is connected.
    watcher.pollPB();
    // Until connectClipboard() the watcher has no port, so a tick must pass without asking for
    // anything.
    QVERIFY(!watcher.jcPasteboard());
    QCOMPARE(clipboard.requests(), 0);

    watcher.connectClipboard();
    QCOMPARE(watcher.jcPasteboard(), &clipboard);
    QVERIFY(clipboard.contents().isEmpty());
    // Connecting has emptied the clipboard, and that must not turn up as an empty clipping.
    watcher.pollPB();
    QCOMPARE(clippings.count(), 0);

    clipboard.offerText("copied after");
    watcher.pollPB();
    QCOMPARE(clippings.count(), 1);
}

// The Qt port on the platform's clipboard: what another program's copy looks
// like to the watcher, a password manager's included.
void TestClipboardWatcher::systemClipboardThroughQt()
{
    QClipboard *system = QGuiApplication::clipboard();
    QtClipboardPort port(system);
    ClipboardFixture f;
    // Shares the fixture's list and pbCount. The fixture's own watcher isn't polled in this test,
    // so the two don't compete for the count.
    ClipboardWatcher watcher(f.defaults, port, f.clippings, f.pbCount);
    watcher.connectClipboard();
    const auto copy = [&](QMimeData *mime) {
        // The clipboard takes ownership of the data, so nothing here deletes it. Running the
        // events lets the change notice arrive before the tick.
        system->setMimeData(mime);
        QCoreApplication::processEvents();
        watcher.pollPB();
    };
    const auto text = [](const QString &t) {
        auto *mime = new QMimeData;
        mime->setText(t);
        return mime;
    };

    copy(text("A"));
    auto *secret = text("hunter2");
    // The copy carries ordinary text as well; this extra type alone marks it as one not to record.
    secret->setData(ClipboardPort::passwordManagerHintType(), "secret");
    copy(secret);
    auto *picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray::fromHex("89504e470d0a1a0a"));
    copy(picture);
    copy(text(""));
    // Of the four copies two are recorded: the secret and the picture are examined but leave no
    // clipping.
    QCOMPARE(f.shown(), (QStringList{"", "A"}));
    QCOMPARE(f.pbCount, port.changeCount());

    const qint64 count = port.changeCount();
    port.connectAndClear();
    QCoreApplication::processEvents();
    QVERIFY(port.changeCount() > count);
    // Null means that there is no text at all, unlike the empty text recorded above.
    QVERIFY(port.text().isNull());
    QVERIFY(port.availableTypes({ClipboardPort::plainTextType()}).isEmpty());
}

void TestClipboardWatcher::noticeStartsTheTimerWhichSleepsWhileNothingChanges()
{
    ClipboardFixture f;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { f.watcher.pollPB(); });
    timer.start(500);
    f.watcher.scheduleOn(&timer);
    // Ticks that find nothing new end with the timer stopped, so an idle watcher doesn't wake the
    // program.
    QTRY_VERIFY(!timer.isActive());

    f.clipboard.offerText("A");
    QVERIFY(timer.isActive());
    // A notice sets the timer to fire at the next turn of the event loop, not after the 500 ms
    // interval.
    QCOMPARE(timer.remainingTime(), 0);
    QTRY_COMPARE(f.shown(), QStringList{"A"});
    QVERIFY(!timer.isActive());

    // Suspended, a change waits for the end of the suspension.
    f.watcher.suspend();
    f.clipboard.offerText("B");
    QTRY_VERIFY(!timer.isActive());
    QCOMPARE(f.shown(), QStringList{"A"});
    // No tick is called by hand here, so B can arrive only if allowCopy() starts the timer again.
    f.watcher.allowCopy();
    QTRY_COMPARE(f.shown(), (QStringList{"B", "A"}));
    QVERIFY(!timer.isActive());
}

void TestClipboardWatcher::answersComeLaterAndOnlyTheCurrentOneCounts()
{
    ClipboardFixture f;
    // A read takes two steps, types and then text. Each answer() delivers one pending reply and
    // returns whether there was one.
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::Later);
    f.copy("first");
    QVERIFY(f.clipboard.answer()); // the types
    QCOMPARE(f.shown(), QStringList{});
    // Another copy before the text came: what the first held is not recorded
    // as if it were the clipboard's now.
    f.clipboard.offerText("second");
    // This text was asked for under the earlier change count, so the watcher must discard it and
    // read again at the next tick.
    QVERIFY(f.clipboard.answer());
    QCOMPARE(f.shown(), QStringList{});
    f.watcher.pollPB();
    while (f.clipboard.answer()) {
    }
    QCOMPARE(f.shown(), QStringList{"second"});
}

void TestClipboardWatcher::failedReadRecordsNothing()
{
    ClipboardFixture f;
    f.copy("A");
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::Fails);
    f.copy("lost");
    QCOMPARE(f.shown(), QStringList{"A"});
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::AtOnce);
    // A single failure causes no pause: the next copy is read at once. The lost text isn't
    // recovered.
    f.copy("B");
    QCOMPARE(f.shown(), (QStringList{"B", "A"}));
}

void TestClipboardWatcher::ownerThatKeepsFailingIsLeftAloneForAWhile()
{
    ClipboardFixture f;
    // Time moves just where the test adds to it, so the pauses can be compared exactly.
    qint64 nowMs = 0;
    f.watcher.setClockForTesting([&] { return nowMs; });
    f.clipboard.setOwner(7);
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::Fails);
    // Failures are counted per owner; the last one of this loop starts the pause.
    for (int i = 0; i < ClipboardWatcher::failuresBeforePause; ++i)
        f.copy(QStringLiteral("broken %1").arg(i));
    QCOMPARE(f.watcher.pauseRemainingMs(), ClipboardWatcher::firstPauseMs);

    // Within the pause its changes wait, unasked.
    f.clipboard.resetRequests();
    f.copy("broken again");
    QCOMPARE(f.clipboard.requests(), 0);

    // Another program is asked at once.
    f.clipboard.setOwner(8);
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::AtOnce);
    f.copy("from another program");
    QCOMPARE(f.shown(), QStringList{"from another program"});

    // After the pause the owner is asked once more; failing again doubles it.
    f.clipboard.setOwner(7);
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::Fails);
    f.clipboard.offerText("broken still");
    // Moves exactly to the end of the pause, where asking is allowed again. One failure now
    // suffices for a longer pause, even though owner 8 answered in between.
    nowMs += ClipboardWatcher::firstPauseMs;
    f.clipboard.resetRequests();
    f.watcher.pollPB();
    QVERIFY(f.clipboard.requests() > 0);
    QCOMPARE(f.watcher.pauseRemainingMs(), 2 * ClipboardWatcher::firstPauseMs);

    // Once it answers, it is asked as everyone is.
    nowMs += 2 * ClipboardWatcher::firstPauseMs;
    f.clipboard.setAnswering(ScriptedClipboardPort::Answering::AtOnce);
    f.copy("mended");
    QCOMPARE(f.shown().first(), QStringLiteral("mended"));
    f.copy("and again");
    QCOMPARE(f.watcher.pauseRemainingMs(), 0);
    QCOMPARE(f.shown().first(), QStringLiteral("and again"));
}

void TestClipboardWatcher::textOfAnOwnerThatQuitsIsPutBack_data()
{
    QTest::addColumn<QStringList>("copies");
    // Null and empty differ here: an empty text is put back as a text, while null expects nothing
    // to be put back.
    QTest::addColumn<QString>("putBack"); // null: the clipboard stays empty

    QTest::newRow("a copied text") << QStringList{"A", "kept"} << QStringLiteral("kept");
    // The second copy adds no clipping but still has to be the text that is put back.
    QTest::newRow("the same text again") << QStringList{"kept", "kept"} << QStringLiteral("kept");
    QTest::newRow("an empty text") << QStringList{"A", ""} << QStringLiteral("");
    // Neither the secret nor the older A may return; A was no longer on the clipboard.
    QTest::newRow("a secret") << QStringList{"A", "<secret>hunter2"} << QString();
    QTest::newRow("a picture") << QStringList{"A", "<picture>"} << QString();
}

void TestClipboardWatcher::textOfAnOwnerThatQuitsIsPutBack()
{
    QFETCH(QStringList, copies);
    QFETCH(QString, putBack);
    ClipboardFixture f;
    for (const QString &step : copies)
        copyStep(f, step);
    const QStringList history = f.shown();

    f.clipboard.ownerQuits();
    // The first tick finds the clipboard empty and puts the text back. The second must not take
    // the watcher's own text for a new copy.
    f.watcher.pollPB();
    f.watcher.pollPB();
    // QString treats null and empty as equal, so the next comparison alone couldn't tell them
    // apart.
    QCOMPARE(f.clipboard.text().isNull(), putBack.isNull());
    QCOMPARE(f.clipboard.text(), putBack);
    QCOMPARE(f.shown(), history);
    QCOMPARE(f.pbCount, f.clipboard.changeCount());

    f.copy("next");
    QCOMPARE(f.shown().first(), QStringLiteral("next"));
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestClipboardWatcher)
#include "test_clipboard_watcher.moc"
