/*
 * Follows a feedback message from the form through its checks to the exact bytes a server
 * receives, and then checks the window's states, the address settings and the Help menu.
 * FeedbackFixture joins a real controller to a temporary settings file, scripted alerts and a
 * loopback server. A test fills the form, calls mailer().send() and looks at requests, alerts and
 * widgets right afterwards, which relies on send() returning once the answer or the failure is in.
 * Statuses other than the server's default must therefore be queued before send(). The last two
 * tests do without fixture and server.
 */
#include "Defaults.h"
#include "FeedbackController.h"
#include "HelpMenu.h"
#include "LoopbackHttpServer.h"
#include "Mailer.h"
#include "ScriptedAlertPort.h"
#include "ServiceAddresses.h"
#include "ui_Vozavidadi.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vellumo;

namespace {

// The same text is expected for an error status, a dropped connection and a refused one.
const QString connectionAlert = QStringLiteral("Please check your internet connection and try again.");

// The feedback window over a temporary settings file, its endpoint on loopback.
struct FeedbackFixture {
    FeedbackFixture()
        : defaults(home.filePath(QStringLiteral("Vellumo.plist")))
        , controller(defaults, alerts)
    {
        // The controller exists already, so these tests rely on it reading the addresses later
        // than in its constructor.
        defaults.set(QStringLiteral("FeedbackURL"), server.url(QStringLiteral("/api/feedback.php")).toString());
        defaults.set(QStringLiteral("FeedbackRecipient"), QStringLiteral("team@orlith.example"));
        defaults.set(QStringLiteral("FeedbackNoReplyAddress"), QStringLiteral("noreply@orlith.example"));
        controller.showWindow();
    }
    Ui::Vozavidadi &ui() { return controller.ui(); }
    // `subject` is an index into the combo box; 0 is the entry that counts as no choice.
    void fill(const QString &message, int subject, const QString &address)
    {
        ui().text->setPlainText(message);
        ui().betreff->setCurrentIndex(subject);
        ui().absender->setText(address);
    }
    // The fields the endpoint received, decoded as a form reader would.
    QHash<QString, QString> received() const
    {
        QHash<QString, QString> fields;
        // Takes the first request and drops the "?" its body starts with, which would otherwise
        // become part of the first field's name.
        const QByteArray body = server.requests.value(0).body.mid(1);
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            // The escapes are turned back into bytes before these are read as UTF-8, since one
            // character can span several escapes: ü arrives as %C3%BC.
            fields.insert(QString::fromUtf8(pair.left(eq)), QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
        }
        return fields;
    }

    // `home` must be built before `defaults`, whose file lies in it, and `controller` after the
    // settings and alerts it is given.
    QTemporaryDir home;
    LoopbackHttpServer server;
    Defaults defaults;
    ScriptedAlertPort alerts;
    FeedbackController controller;
};

} // namespace

class TestFeedback final : public QObject {
    Q_OBJECT
private slots:
    void urlEncodeValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("escaped");
        // In a form body "&" parts the fields, "=" parts name from value and "+" means a space, so
        // inside a value they have to be escaped.
        QTest::newRow("form separators") << "a+b=c & d?" << QByteArray("a%2Bb%3Dc%20%26%20d%3F");
        QTest::newRow("URL characters pass") << "/:@;,$-_.!~*'()" << QByteArray("/:@;,$-_.!~*'()");
        QTest::newRow("not allowed in a URL") << "<\"#%>\t{}|\\^`" << QByteArray("%3C%22%23%25%3E%09%7B%7D%7C%5C%5E%60");
        // The three characters take 2, 3 and 4 bytes. The last is a surrogate pair in a QString,
        // and escaping its halves one by one would give something other than these four bytes.
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("ü€😀") << QByteArray("%C3%BC%E2%82%AC%F0%9F%98%80");
    }
    void urlEncodeValue()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, escaped);
        QCOMPARE(Mailer::urlEncodeValue(value), escaped);
    }

    void theBodyArrivesByteForByte()
    {
        FeedbackFixture f;
        f.fill(QStringLiteral("a+b=c & d? ünï"), 1, QStringLiteral("me@example.org"));
        f.controller.mailer().send();

        QCOMPARE(f.server.requests.size(), 1);
        const auto &request = f.server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/feedback.php"));
        // The recipient comes from the settings, `name` is the text of subject 1, and the sender's
        // address goes through with its "@" unescaped.
        QByteArray expected = "?action=sendmail&to=team@orlith.example&name=Bug%20report&email=me@example.org&message=Language:";
        // The message holds 24 times the HTML entity "&nbsp;". Its ampersand has to go as %26, or
        // it would start a new form field; the semicolon may pass.
        for (int i = 0; i < 24; ++i)
            expected += "%26nbsp;";
        // The language depends on the machine running the test, so it is worked out here and not
        // written down.
        expected += Mailer::urlEncodeValue(QLocale::system().uiLanguages().value(0));
        // Decoded, this is two "<br>", four "<br />" and then the text from the form.
        expected += "%3Cbr%3E%3Cbr%3E%3Cbr%20/%3E%3Cbr%20/%3E%3Cbr%20/%3E%3Cbr%20/%3Ea%2Bb%3Dc%20%26%20d%3F%20%C3%BCn%C3%AF";
        QCOMPARE(request.body, expected);
        // The length counts bytes after escaping, not the characters typed.
        QCOMPARE(request.headers.value("content-length"), QByteArray::number(expected.size()));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(f.alerts.shown().isEmpty());
    }

    // The form waits for its answer; the program does not: timers (the
    // clipboard's among them) fire, and only the feedback window is held.
    void whileSendingOnlyTheFormWaits()
    {
        FeedbackFixture f;
        f.fill(QStringLiteral("It works well, thanks"), 1, QString());
        bool fired = false;
        // The starting values are the failing ones, so a timer that never fires cannot pass for
        // success.
        bool formEnabled = true;
        bool indicatorShown = false;
        // A zero timer waits for the event loop, which first turns again inside send(); the lambda
        // therefore sees the window in the middle of sending.
        QTimer::singleShot(0, [&] {
            fired = true;
            formEnabled = f.controller.window()->isEnabled();
            indicatorShown = !f.ui().indicator->isHidden();
        });
        f.controller.mailer().send();
        QVERIFY(fired);
        QVERIFY(!formEnabled);
        QVERIFY(indicatorShown);
        // By the time send() returns, the window must be usable again.
        QVERIFY(f.controller.window()->isEnabled());
        QCOMPARE(f.server.requests.size(), 1);
    }

    void theFormIsChecked_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("alert");  // empty: sent
        QTest::addColumn<QString>("email"); // as received
        const QString nine = QStringLiteral("123456789");
        const QString ten = QStringLiteral("1234567890");
        QTest::newRow("9 characters") << nine << 1 << "" << "Please write at least some words. Thanks." << "";
        // Seven digits and the pair make 9 UTF-16 units or 8 code points, too short by either
        // count.
        QTest::newRow("9 characters, one a surrogate pair") << QStringLiteral("1234567😀") << 1 << ""
                                                            << "Please write at least some words. Thanks." << "";
        // Ten is the shortest message accepted. An empty sender is replaced by the no-reply
        // address from the settings.
        QTest::newRow("10 characters") << ten << 1 << "" << "" << "noreply@orlith.example";
        QTest::newRow("no subject") << ten << 0 << "" << "Please select subject. Thanks." << "";
        QTest::newRow("both wrong: the message first") << nine << 0 << "" << "Please write at least some words. Thanks." << "";
        // A typed address of six characters is not reported as an error: the message is sent with
        // the no-reply address in its place. From seven characters on, as in the next row, it goes
        // out as typed.
        QTest::newRow("6-character address") << ten << 2 << "a@b.cd" << "" << "noreply@orlith.example";
        QTest::newRow("7-character address") << ten << 2 << "a@bc.de" << "" << "a@bc.de";
    }
    void theFormIsChecked()
    {
        QFETCH(QString, message);
        QFETCH(int, subject);
        QFETCH(QString, address);
        QFETCH(QString, alert);
        QFETCH(QString, email);
        FeedbackFixture f;
        f.fill(message, subject, address);
        f.controller.mailer().send();
        if (!alert.isEmpty()) {
            QCOMPARE(f.alerts.shown().size(), 1);
            QCOMPARE(f.alerts.last().title, QStringLiteral("Error!"));
            QCOMPARE(f.alerts.last().message, alert);
            QCOMPARE(f.alerts.last().buttons, QStringList{QStringLiteral("OK")});
            // A form that fails its check must not reach the network at all.
            QVERIFY(f.server.requests.isEmpty());
            return;
        }
        QVERIFY(f.alerts.shown().isEmpty());
        QCOMPARE(f.received().value(QStringLiteral("email")), email);
        QCOMPARE(f.received().value(QStringLiteral("name")), f.ui().betreff->itemText(subject));
        // The language line and the breaks come before the user's text, so just the end can be
        // compared.
        QVERIFY(f.received().value(QStringLiteral("message")).endsWith(message));
    }

    void aFailedSendKeepsTheWindowAndItsForm_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("no answer") << int(LoopbackHttpServer::hangUp);
        // 0 is a mark, not a status: the test then points the setting at port 9 on loopback, where
        // it expects no listener, and the queued 0 is never sent.
        QTest::newRow("nobody listening") << 0;
    }
    void aFailedSendKeepsTheWindowAndItsForm()
    {
        QFETCH(int, status);
        FeedbackFixture f;
        if (status == 0)
            f.defaults.set(QStringLiteral("FeedbackURL"), QStringLiteral("http://127.0.0.1:9/api/feedback.php"));
        f.server.answerWith({status});
        f.fill(QStringLiteral("It works well, thanks"), 1, QString());
        f.controller.mailer().send();
        QCOMPARE(f.alerts.shown().size(), 1);
        QCOMPARE(f.alerts.last().message, connectionAlert);
        QVERIFY(f.controller.window()->isVisible());
        QVERIFY(f.controller.window()->isEnabled());
        // isHidden() asks for the widget's own hidden flag, so the result does not depend on
        // whether its parents are on screen.
        QVERIFY(f.ui().thanks->isHidden());
        QVERIFY(f.ui().indicator->isHidden());
        // The text must survive a failure, so that the user can send it again.
        QCOMPARE(f.ui().text->toPlainText(), QStringLiteral("It works well, thanks"));
    }

    void aSentMessageThanksAndClosesAfterASecond()
    {
        FeedbackFixture f;
        // 201 has to count as success just like the default 200 of the tests above.
        f.server.answerWith({201});
        f.fill(QStringLiteral("It works well, thanks"), 1, QString());
        f.controller.mailer().send();
        QVERIFY(f.alerts.shown().isEmpty());
        QVERIFY(!f.ui().thanks->isHidden());
        // Still open right after send(): the closing comes from the event loop later on.
        QVERIFY(f.controller.window()->isVisible());
        // Keeps the event loop running and goes on as soon as the window is closed; the 5 seconds
        // are a limit, not a fixed wait.
        QTRY_VERIFY_WITH_TIMEOUT(!f.controller.window()->isVisible(), 5000);
        // Shown again, it still thanks and keeps the form.
        f.controller.showWindow();
        QVERIFY(!f.ui().thanks->isHidden());
        QCOMPARE(f.ui().text->toPlainText(), QStringLiteral("It works well, thanks"));
    }

    void aSettingReplacesAnAddressOnlyWithAWebUrl_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("used");
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/api/feedback.php" << true;
        // The spaces are trimmed before the setting is judged and used.
        QTest::newRow("https with spaces around") << "  https://mirror.example/f  " << true;
        QTest::newRow("another scheme") << "file:///etc/passwd" << false;
        // This parses as a URL with the right scheme but an empty host, so the built-in address
        // stays. The next row has no scheme at all.
        QTest::newRow("no host") << "https:///f" << false;
        QTest::newRow("not a URL") << "feedback please" << false;
        QTest::newRow("empty") << "" << false;
    }
    void aSettingReplacesAnAddressOnlyWithAWebUrl()
    {
        QFETCH(QString, setting);
        QFETCH(bool, used);
        QTemporaryDir home;
        Defaults defaults(home.filePath(QStringLiteral("Vellumo.plist")));
        // Read while the setting is still absent, so it holds the fallback that refused settings
        // must lead back to.
        const QUrl builtIn = ServiceAddresses::url(defaults, ServiceAddresses::Address::Feedback);
        QCOMPARE(builtIn.scheme(), QStringLiteral("https"));
        QCOMPARE(builtIn.path(), QStringLiteral("/api/feedback.php"));
        defaults.set(QStringLiteral("FeedbackURL"), setting);
        QCOMPARE(ServiceAddresses::url(defaults, ServiceAddresses::Address::Feedback),
                 used ? QUrl(setting.trimmed()) : builtIn);
    }

    void helpMenuOpensFeedbackAndPages()
    {
        QTemporaryDir home;
        Defaults defaults(home.filePath(QStringLiteral("Vellumo.plist")));
        // Of the pages just this one is replaced, so it can be compared in full below; the others
        // keep their built-in addresses and are checked for form.
        defaults.set(QStringLiteral("SupportURL"), QStringLiteral("http://127.0.0.1:9/support"));
        ScriptedAlertPort alerts;
        QWidget about;
        about.show();
        int mainHidden = 0;
        QList<QUrl> opened;
        // The callbacks count how often the main window would be hidden and collect the URLs, so
        // no browser starts during the test.
        HelpMenu menu(defaults, alerts, {[&] { ++mainHidden; }, &about}, [&](const QUrl &url) { opened << url; });
        // Finds actions by object name. A name that matches nothing triggers nothing, which shows
        // in the checks that follow.
        const auto trigger = [&](const char *name) {
            for (QAction *action : menu.actions())
                if (action->objectName() == QLatin1String(name))
                    action->trigger();
        };

        trigger("showFeedback");
        QVERIFY(menu.feedbackController() && menu.feedbackController()->window()->isVisible());
        QCOMPARE(mainHidden, 1);
        FeedbackController *first = menu.feedbackController();
        trigger("showFeedback");
        // The second call must reuse the controller made by the first.
        QCOMPARE(menu.feedbackController(), first);

        trigger("openSupport");
        QCOMPARE(opened.value(0), QUrl(QStringLiteral("http://127.0.0.1:9/support")));
        // The support page leaves the about window open, while the next action has to hide it.
        QVERIFY(about.isVisible());
        trigger("openOrlith");
        QCOMPARE(opened.value(1).scheme(), QStringLiteral("https"));
        QVERIFY(!about.isVisible());
        trigger("openManual");
        trigger("openACK");
        // Four page actions gave four URLs; showFeedback opens a window and adds none.
        QCOMPARE(opened.size(), 4);
        for (const QUrl &url : opened)
            QVERIFY2(url.isValid() && !url.host().isEmpty(), qPrintable(url.toString()));
    }
};

QTEST_MAIN(TestFeedback)
#include "test_feedback.moc"
