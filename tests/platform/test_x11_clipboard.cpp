// The X11 clipboard port against a real X server, with this process's own
// QClipboard as the owner of the contents (it answers on Qt's connection, the
// port asks on its own). Skipped without an X server.
#include "X11ClipboardPort.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace vellumo;

namespace {

// Turns a reply given through a callback into a plain return value. Empty comes back both when the
// port replies with no value and when the wait runs out, so callers check the optional before
// using it. T cannot be deduced from a lambda, which is why each call names it.
template <class T>
std::optional<T> waitForAnswer(const std::function<void(std::function<void(std::optional<T>)>)> &ask)
{
    bool answered = false;
    std::optional<T> result;
    ask([&](std::optional<T> value) {
        answered = true;
        result = std::move(value);
    });
    if (!QTest::qWaitFor([&] { return answered; }, 10000))
        qWarning("no answer");
    return result;
}

} // namespace

class TestX11Clipboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsWhatAnotherOwnerOffers_data();
    void readsWhatAnotherOwnerOffers();
    void emptyClipboardHoldsNoText();
};

void TestX11Clipboard::initTestCase()
{
    // A skip in initTestCase() takes the whole class with it, so the other tests need no check of
    // their own.
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server in DISPLAY (scripts/test starts one)");
}

void TestX11Clipboard::readsWhatAnotherOwnerOffers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("secret");

    QTest::newRow("short") << QStringLiteral("copied") << false;
    // Ten UTF-16 units: the check mark lies outside Latin-1 and the last character takes a
    // surrogate pair.
    QTest::newRow("beyond Latin-1") << QStringLiteral("50\u00a0km \u2713 \U0001F600") << false;
    QTest::newRow("marked secret") << QStringLiteral("hunter2") << true;
    // Far beyond one request: the owner sends it in pieces.
    QTest::newRow("three megabytes") << QString(3 << 20, u'x') << false;
}

void TestX11Clipboard::readsWhatAnotherOwnerOffers()
{
    QFETCH(QString, text);
    QFETCH(bool, secret);
    X11ClipboardPort port;
    QVERIFY(port.isConnected());
    int notices = 0;
    port.setChangeNotice([&] { ++notices; });
    const qint64 before = port.changeCount();

    auto *mime = new QMimeData;
    mime->setText(text);
    if (secret)
        mime->setData(ClipboardPort::passwordManagerHintType(), "secret");
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    QTRY_VERIFY(port.changeCount() > before);
    // One setMimeData() may count as more than one change, so the notices are held against the
    // counter's rise and not against 1.
    QCOMPARE(notices, port.changeCount() - before);
    QVERIFY(port.owner() != 0);

    const QStringList asked{ClipboardPort::plainTextType(), ClipboardPort::passwordManagerHintType(),
                            QStringLiteral("image/png")};
    const auto types = waitForAnswer<QStringList>([&](auto reply) { port.requestTypes(asked, reply); });
    QVERIFY(types);
    // The reply keeps the order of the question and drops what is not offered: two types for the
    // secret row, one for the others, image/png for none.
    QCOMPARE(*types, secret ? asked.mid(0, 2) : asked.mid(0, 1));
    if (secret) {
        const auto hint = waitForAnswer<QByteArray>(
            [&](auto reply) { port.requestData(ClipboardPort::passwordManagerHintType(), reply); });
        QCOMPARE(hint, std::optional<QByteArray>("secret"));
    }
    const auto read = waitForAnswer<QString>([&](auto reply) { port.requestText(reply); });
    QVERIFY(read);
    // Sizes go first, so a cut-off read of 3 << 20 = 3145728 characters fails with two plain
    // numbers.
    QCOMPARE(read->size(), text.size());
    QCOMPARE(*read, text);
}

void TestX11Clipboard::emptyClipboardHoldsNoText()
{
    X11ClipboardPort port;
    const qint64 before = port.changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("something"));
    QTRY_VERIFY(port.changeCount() > before);
    // Counted again once the text has arrived, so the next rise can be put down to the clearing.
    const qint64 owned = port.changeCount();
    port.connectAndClear();
    QTRY_VERIFY(port.changeCount() > owned);
    QCOMPARE(port.owner(), 0);
    const auto types = waitForAnswer<QStringList>(
        [&](auto reply) { port.requestTypes({ClipboardPort::plainTextType()}, reply); });
    // An answered but empty list is expected here; an empty optional would mean that no answer
    // came.
    QCOMPARE(types, std::optional<QStringList>(QStringList{}));
    const auto text = waitForAnswer<QString>([&](auto reply) { port.requestText(reply); });
    QVERIFY(text && text->isNull());
}

int main(int argc, char *argv[])
{
    // Without an X server the test runs offscreen, only to say it is skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so QT_QPA_PLATFORM has to be set before
    // it.
    QGuiApplication app(argc, argv);
    TestX11Clipboard test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_x11_clipboard.moc"
