/*
 * Checks update handling on two levels: the version and locator-file rules of VersionList by
 * direct calls, and whole checks made by a WqUpdateChecker. For whole checks a fixture supplies a
 * fixed time, a settings file in a temporary folder, an HTTP server on the loopback interface and
 * alerts answered from a script. A test first prepares the server's answer, the settings and the
 * alert's answer, then starts a check with the pane's button or with awakeFromNib(). A check
 * finishes through the event loop, so tests that need its result wait for checkFinished before
 * they look at alerts, requests or opened pages.
 */
#include "Clock.h"
#include "Defaults.h"
#include "LoopbackHttpServer.h"
#include "PropertyList.h"
#include "ReferenceDate.h"
#include "ScriptedAlertPort.h"
#include "UpdatePane.h"
#include "VersionList.h"
#include "WqUpdateChecker.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;

namespace {

const QString checkAtStartupKey = QStringLiteral("WqUpdateChecker:CheckAtStartup");
const QString lastCheckDateKey = QStringLiteral("WqUpdateChecker:LastCheckDate");
const QString bundleId = QStringLiteral("com.orlith.Vellumo");
// Given in UTC, so the stored seconds do not depend on the time zone of the machine, and the cases
// at the edge of a day can be exact to the second.
const QDateTime fixedNow = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

QByteArray plist(const Value &value) { return PropertyList::write(value, PropertyList::Format::Xml); }

// The version list keyed by bundle identifier, as the string table's address serves it.
QByteArray keyedList(DictionaryRef record)
{
    // The outer key has to equal the identifier handed to the checker. A list that has only other
    // keys ends in the error alert, as the row "no record for us" shows.
    return plist(DictionaryObject::make({{bundleId, Value(std::move(record))}}));
}

// The order of the members matters: defaults takes its path from home, checker is built from
// defaults and alerts, and pane from checker. They are destroyed in reverse, so the pane goes
// before the checker it refers to and the temporary folder goes last.
struct CheckerFixture {
    // The default version 1.2.0 is the one that the rows of aManualCheckTellsWhatItFound() are
    // measured against, so changing it changes which rows count as newer.
    explicit CheckerFixture(const QString &bundleVersion = QStringLiteral("1.2.0"))
        : defaults(home.filePath(QStringLiteral("Vellumo.plist")))
        , checker(defaults, alerts,
                  {bundleId, bundleVersion, QStringLiteral("Vellumo"), home.filePath(QStringLiteral("MacPAD.url")),
                   [this](const QUrl &url) { opened << url; }})
        , pane(checker)
    {
        // The time is replaced through a free function, not in the checker itself, so the
        // destructor has to undo it or the fixed time would outlive the fixture.
        setNowForTesting([] { return fixedNow; });
        defaults.set(QStringLiteral("UPDATE_PLIST_URL"), server.url(QStringLiteral("/versions.plist")).toString());
        // No page is fetched from this address: the opener given to the checker only appends the
        // URL to opened.
        defaults.set(QStringLiteral("DownloadPageURL"), QStringLiteral("http://127.0.0.1:9/applications/applications.html"));
    }
    ~CheckerFixture() { setNowForTesting({}); }

    // Runs one check to its end (its alert answered).
    void checkNow()
    {
        // The spy has to exist before the click, because wait() sees only signals that arrive
        // after it is connected. On a timeout QVERIFY leaves this helper but not the calling test,
        // which goes on with the failure recorded.
        QSignalSpy finished(&checker, &WqUpdateChecker::checkFinished);
        pane.checkNowButton()->click();
        QVERIFY(finished.wait(15000));
    }
    // Gives the title only if exactly one alert was shown. Otherwise the text is a count such as
    // "0 alerts" or "2 alerts", so a failed comparison says what happened and last() is not asked
    // of an empty list.
    QString alertTitle() const { return alerts.shown().size() == 1 ? alerts.last().title : QStringLiteral("%1 alerts").arg(alerts.shown().size()); }
    // The same scale as the number the checker stores as its last check date, so the two can be
    // compared directly.
    double nowSeconds() const { return ReferenceDate::secondsFromDate(fixedNow); }

    QTemporaryDir home;
    LoopbackHttpServer server;
    Defaults defaults;
    ScriptedAlertPort alerts;
    QList<QUrl> opened;
    WqUpdateChecker checker;
    UpdatePane pane;
};

} // namespace

class TestUpdateChecker final : public QObject {
    Q_OBJECT
private slots:
    // The order column holds the sign of a compared with b. Parts count as numbers, so 1.10 is
    // newer than 1.9 although it sorts first as text, and missing parts count as zero. The parts
    // in the row "huge numbers" do not fit in a 64-bit integer and differ only in their last
    // digit, so neither integer conversion nor floating point could tell them apart.
    void versionsCompareByNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // 2: not comparable
        QTest::newRow("trailing zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("leading zero") << "1.01" << "1.1" << 0;
        QTest::newRow("two digits") << "1.10" << "1.9" << 1;
        QTest::newRow("older") << "1.1.9" << "1.2" << -1;
        QTest::newRow("longer and newer") << "1.2.0.1" << "1.2" << 1;
        QTest::newRow("pre-release before release") << "1.2b1" << "1.2" << -1;
        QTest::newRow("pre-releases by text") << "1.2b2" << "1.2b1" << 1;
        QTest::newRow("huge numbers") << "1.99999999999999999999999" << "1.99999999999999999999998" << 1;
        QTest::newRow("not a version") << "latest" << "1.0" << 2;
        QTest::newRow("empty") << "" << "1.0" << 2;
    }
    void versionsCompareByNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<int> got = VersionList::compareVersions(a, b);
        // Only the sign of the result is compared, so a result of -5 would become 0 - 1 = -1. A
        // missing result becomes 2, which no sign can be.
        QCOMPARE(got ? (*got > 0) - (*got < 0) : 2, order);
    }

    // An empty url column means that no address is accepted, since an empty QUrl prints as an
    // empty string. The address is the last line of the file, so a line break at the end leaves an
    // empty last line and no address. An address ending in a slash or an equals sign gets the
    // bundle identifier and ".plist" appended.
    void theLocatorFileNamesTheList_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("url");
        QTest::newRow("last line") << QByteArray("# versions\nhttp://127.0.0.1/v.plist") << "http://127.0.0.1/v.plist";
        QTest::newRow("folder") << QByteArray("http://127.0.0.1/v/") << "http://127.0.0.1/v/com.orlith.Vellumo.plist";
        QTest::newRow("query") << QByteArray("http://127.0.0.1/v?id=") << "http://127.0.0.1/v?id=com.orlith.Vellumo.plist";
        QTest::newRow("ends with a line break") << QByteArray("http://127.0.0.1/v.plist\n") << "";
        QTest::newRow("not the web") << QByteArray("file:///etc/passwd") << "";
    }
    void theLocatorFileNamesTheList()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, url);
        QCOMPARE(VersionList::macPadUrl(contents, bundleId).toString(), url);
    }

    void aManualCheckTellsWhatItFound_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        // Puts the entries under the bundle identifier, so a row spells out only the record
        // itself.
        const auto record = [](std::initializer_list<std::pair<QString, Value>> entries) {
            return keyedList(DictionaryObject::make(entries));
        };
        const QString available = QStringLiteral("Update available!");
        QTest::newRow("newer") << record({{"productVersion", "1.3"}, {"productPageURL", "http://x/"}}) << 200 << available;
        // The installed version is 1.2.0 and the list says 1.2: different texts but equal numbers,
        // so no update is offered.
        QTest::newRow("same by numbers") << record({{"productVersion", "1.2"}, {"productPageURL", "http://x/"}}) << 200
                                         << "UP_TO_DATE_TITLE";
        QTest::newRow("older") << record({{"productVersion", "1.1.9"}, {"productPageURL", "http://x/"}}) << 200
                               << "UP_TO_DATE_TITLE";
        // Without a productPageURL the productVersion is not used, and the pair "version" and
        // "url" decides. Here 1.10 is newer than 1.2.0, whereas the 1.0 of productVersion would
        // have given "up to date".
        QTest::newRow("fallback keys") << record({{"productVersion", "1.0"}, {"version", "1.10"}, {"url", "http://x/"}})
                                       << 200 << available;
        // The 9.0 has no page address beside it and there is no "version" to fall back on, so the
        // result is an error and not an update.
        QTest::newRow("fallback keys without a version") << record({{"productVersion", "9.0"}}) << 200
                                                         << "UPDATE_ERROR_TITLE";
        QTest::newRow("a version that is not one") << record({{"version", "soon"}}) << 200 << "UPDATE_ERROR_TITLE";
        QTest::newRow("no record for us") << plist(DictionaryObject::make({{"com.other", Value(DictionaryObject::make())}}))
                                          << 200 << "UPDATE_ERROR_TITLE";
        QTest::newRow("not a dictionary") << plist(ArrayObject::make({"1.3"})) << 200 << "UPDATE_ERROR_TITLE";
        QTest::newRow("malformed") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a") << 200
                                   << "UPDATE_ERROR_TITLE";
        QTest::newRow("oversized") << QByteArray(VersionList::maxBytes + 1, ' ') << 200 << "UPDATE_ERROR_TITLE";
        // The body is the same as in the row "newer", so only the status makes this an error.
        QTest::newRow("404") << record({{"productVersion", "1.3"}, {"productPageURL", "http://x/"}}) << 404
                             << "UPDATE_ERROR_TITLE";
        QTest::newRow("no answer") << QByteArray() << int(LoopbackHttpServer::hangUp) << "UPDATE_ERROR_TITLE";
    }
    void aManualCheckTellsWhatItFound()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        QFETCH(QString, title);
        CheckerFixture f;
        f.server.answerWith({status}, list);
        f.checkNow();
        QCOMPARE(f.alertTitle(), title);
        // value(0) gives an empty request if none arrived, so that case fails as a mismatch of
        // paths instead of reading past the end of the list.
        QCOMPARE(f.server.requests.value(0).path, QByteArray("/versions.plist"));
        // The two kinds of alert with a capital key as title have a text key that differs only in
        // its ending. Dropping the 5 letters of "TITLE" turns "UP_TO_DATE_TITLE" into
        // "UP_TO_DATE_", and adding "TEXT" gives the expected message. "Update available!" also
        // starts with U and has to be left out by name.
        if (title.startsWith(u'U') && title != QLatin1String("Update available!"))
            QCOMPARE(f.alerts.last().message, title.left(title.size() - 5) + QStringLiteral("TEXT"));
    }

    void downloadOpensTheDownloadPage()
    {
        CheckerFixture f;
        f.server.answerWith({200}, keyedList(DictionaryObject::make({{"version", "2.0"}, {"url", "http://x/"}})));
        // Set before the check starts, because the alert is answered while the check runs.
        f.alerts.answer(QStringLiteral("Download…"));
        f.checkNow();
        QCOMPARE(f.alerts.last().buttons, (QStringList{QStringLiteral("Download…"), QStringLiteral("Cancel")}));
        QCOMPARE(f.opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/applications/applications.html"))});
    }

    // The fixture's UPDATE_PLIST_URL stays set, so the path requested shows which of the two
    // addresses was taken. The list behind the locator file is the bare record, not keyed by
    // bundle identifier.
    void theLocatorFileWinsOverTheStringTable()
    {
        CheckerFixture f;
        QFile locator(f.home.filePath(QStringLiteral("MacPAD.url")));
        QVERIFY(locator.open(QIODevice::WriteOnly));
        // Written without a line break at the end, which would leave the last line empty. The path
        // ends in a slash, so the bundle identifier and ".plist" are added to it.
        locator.write(f.server.url(QStringLiteral("/mine/")).toString().toUtf8());
        locator.close();
        f.server.answerWith({200}, plist(DictionaryObject::make({{"productVersion", "1.2.0"}, {"productPageURL", "http://x/"}})));
        f.checkNow();
        QCOMPARE(f.server.requests.value(0).path, QByteArray("/mine/com.orlith.Vellumo.plist"));
        QCOMPARE(f.alertTitle(), QStringLiteral("UP_TO_DATE_TITLE"));
    }

    // The limit is strict: 86400 seconds after the last check is still too early and 86401 is
    // enough. The text "zero" marks the row in which the stored date is 0.0, the value that a
    // click on the checkbox leaves behind.
    void startUpChecksAtMostOnceADay_data()
    {
        QTest::addColumn<QVariant>("lastCheck"); // seconds before now; none: never checked
        QTest::addColumn<bool>("checks");
        QTest::newRow("first start") << QVariant() << true;
        QTest::newRow("an hour ago") << QVariant(3600.0) << false;
        QTest::newRow("exactly a day ago") << QVariant(86400.0) << false;
        QTest::newRow("a day and a second ago") << QVariant(86401.0) << true;
        QTest::newRow("checkbox changed") << QVariant(QStringLiteral("zero")) << true;
    }
    void startUpChecksAtMostOnceADay()
    {
        QFETCH(QVariant, lastCheck);
        QFETCH(bool, checks);
        CheckerFixture f;
        f.server.answerWith({200}, keyedList(DictionaryObject::make({{"version", "9.0"}, {"url", "http://x/"}})));
        // Stays -1 only in the row "first start". That row does check, so the stored date is then
        // compared with the present time and not with this value.
        double last = -1;
        if (lastCheck.isValid()) {
            f.defaults.set(QStringLiteral("firstUpdateCheck"), 1);
            f.defaults.set(checkAtStartupKey, true);
            // A number is taken as an age, so 3600.0 becomes the time one hour before now. The
            // text row gives 0.0, the start of the scale and therefore far more than a day ago.
            last = lastCheck.typeId() == QMetaType::Double ? f.nowSeconds() - lastCheck.toDouble() : 0.0;
            f.defaults.set(lastCheckDateKey, last);
        }
        QSignalSpy finished(&f.checker, &WqUpdateChecker::checkFinished);
        f.checker.awakeFromNib();
        // Read before the event loop runs again, so a check that was started is still counted as
        // running.
        QCOMPARE(f.checker.runningChecks(), checks ? 1 : 0);
        QVERIFY(f.pane.checkAtStartupBox()->isChecked());
        QCOMPARE(f.defaults.integer(checkAtStartupKey), 1);
        QCOMPARE(f.defaults.integer(QStringLiteral("firstUpdateCheck")), 1);
        // The date is already stored here, before the check has finished, so it records the start
        // of a check and not its success.
        QCOMPARE(f.defaults.real(lastCheckDateKey), checks ? f.nowSeconds() : last);
        if (checks) {
            QVERIFY(finished.wait(15000));
            // A newer version is told even when nobody asked.
            QCOMPARE(f.alertTitle(), QStringLiteral("Update available!"));
        }
        QVERIFY(f.alerts.shown().size() <= 1);
    }

    // With empty settings this is a first start, which checks by itself. The same kind of failure
    // after a click on the button would show the error alert.
    void anAutomaticCheckThatFailsIsSilent()
    {
        CheckerFixture f;
        f.server.answerWith({500});
        QSignalSpy finished(&f.checker, &WqUpdateChecker::checkFinished);
        f.checker.awakeFromNib();
        QVERIFY(finished.wait(15000));
        // Shows that a request did go out, so the silence does not come from a check that never
        // ran.
        QCOMPARE(f.server.requests.size(), 1);
        QVERIFY(f.alerts.shown().isEmpty());
    }

    // The mark of an earlier start is present but the startup setting is not, so the user is
    // asked. Cancel is stored as false, and no check starts.
    void aRemovedSettingIsAskedFor()
    {
        CheckerFixture f;
        f.defaults.set(QStringLiteral("firstUpdateCheck"), 1);
        f.alerts.answer(QStringLiteral("Cancel"));
        f.checker.awakeFromNib();
        QCOMPARE(f.alertTitle(), QStringLiteral("CHECK_FOR_UPDATES_TITLE"));
        QCOMPARE(f.defaults.object(checkAtStartupKey), Value(false));
        QVERIFY(!f.pane.checkAtStartupBox()->isChecked());
        QCOMPARE(f.checker.runningChecks(), 0);
    }

    void theCheckboxResetsTheLastCheck()
    {
        CheckerFixture f;
        // A recent date is stored first, so the 0.0 read after the click has to come from the
        // click.
        f.defaults.set(lastCheckDateKey, f.nowSeconds());
        // The click turns the box off, so the box starts out checked although the settings hold no
        // value for it yet.
        f.pane.checkAtStartupBox()->click(); // off
        QCOMPARE(f.defaults.object(checkAtStartupKey), Value(false));
        QCOMPARE(f.defaults.real(lastCheckDateKey), 0.0);
        f.pane.checkAtStartupBox()->click(); // on again: the next start checks
        QCOMPARE(f.defaults.object(checkAtStartupKey), Value(true));
        f.checker.awakeFromNib();
        QCOMPARE(f.checker.runningChecks(), 1);
    }
};

// Creates a full QApplication, which the pane's widgets need. The class with Q_OBJECT is defined
// in a source file, so its generated moc code has to be included below it.
QTEST_MAIN(TestUpdateChecker)
#include "test_update_checker.moc"
