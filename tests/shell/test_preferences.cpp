#include "ClipboardWatcher.h"
#include "DNDArrayControllerFile.h"
#include "DNDArrayControllerRecent.h"
#include "Defaults.h"
#include "FontResolver.h"
#include "GeneralPreferencesPane.h"
#include "ZyPreferencePanel.h"

#include <QAction>
#include <QComboBox>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <QFontComboBox>
#include <QMainWindow>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vellumo;

Q_DECLARE_METATYPE(std::function<qsizetype(qint64)>)

Q_DECLARE_METATYPE(vellumo::Value)

namespace {

// The General pane over a settings file of its own, written at once.
struct PaneFixture {
    PaneFixture()
        : defaults(dir.filePath(QStringLiteral("Vellumo.plist")))
        , pane(defaults, nullptr)
    {
        defaults.setWriteDelay(0);
    }
    // What another reader of the file finds there.
    Value stored(const QString &key)
    {
        defaults.synchronize();
        return Defaults(defaults.path()).object(key);
    }
    // Another program (or a hand) writes the file; the store reads it again.
    void writeFile(const QString &key, const Value &value)
    {
        defaults.synchronize();
        {
            Defaults other(defaults.path());
            other.set(key, value);
            other.synchronize();
        }
        defaults.reload();
    }
    QTemporaryDir dir;
    Defaults defaults;
    GeneralPreferencesPane pane;
};

// What a control shows, in the terms of the table.
QVariant shown(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked();
    if (auto *family = qobject_cast<QFontComboBox *>(control))
        return family->currentText();
    if (auto *popup = qobject_cast<QComboBox *>(control))
        return popup->currentData().toInt();
    if (auto *size = qobject_cast<QSpinBox *>(control))
        return size->value();
    return {};
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void generalControlRoundTrip_data();
    void generalControlRoundTrip();
    void customFontFieldsFollowTheSwitch();
    void lengthChoicesSayWhatIsKept_data();
    void lengthChoicesSayWhatIsKept();
    void paneSwitchGeometry();
    void eachLoadOpensOnGeneral();
};

// Every setting the pane binds: the user's change reaches the file with the
// type its readers expect, and a value found in the file shows in the control.
void TestPreferences::generalControlRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<Value>("written");
    QTest::addColumn<Value>("inFile");
    QTest::addColumn<QVariant>("shows");

    // The tray option is on while "useMenubar" is false.
    QTest::newRow("tray option") << "useMenubar" << "click" << Value(true) << Value(false) << QVariant(true);
    for (const char *key : {"prefsShowClippings", "prefsSelectLast", "prefsDontCenter", "prefsDisableAnimation",
                            "prefsEnableFloating", "prefsAutoHide", "prefsUseSyntax", "prefsUseCustomFont"})
        QTest::newRow(key) << key << "click" << Value(true) << Value(true) << QVariant(true);
    // Read as "is 1", so another number is off.
    QTest::newRow("prefsSelectSearch") << "prefsSelectSearch" << "click" << Value(1) << Value(2) << QVariant(false);
    // Read as "non-zero".
    QTest::newRow("prefsDontSortItems") << "prefsDontSortItems" << "click" << Value(1) << Value(2) << QVariant(true);
    for (const char *key : {"prefsSelectedRememberTag", "prefsSelectedFilesTag", "prefsSelectedRecentsTag"}) {
        QTest::newRow(key) << key << "down" << Value(1) << Value(3) << QVariant(3);
        // Tag 5 keeps as many as tag 4, and shows as that choice.
        QTest::newRow(qPrintable(QStringLiteral("%1 tag 5").arg(QLatin1String(key))))
            << key << "down" << Value(1) << Value(5) << QVariant(4);
        // A tag without a choice keeps the shortest length, the first choice.
        QTest::newRow(qPrintable(QStringLiteral("%1 unknown tag").arg(QLatin1String(key))))
            << key << "down" << Value(1) << Value(9) << QVariant(0);
    }
    // The start-up writes the size as text; the font control writes a number.
    QTest::newRow("prefsSize") << "prefsSize" << "up" << Value(12) << Value("14") << QVariant(14);
    // None in these rows stands for the family the user picked.
    QTest::newRow("prefsFont") << "prefsFont" << "pick" << Value() << Value() << QVariant();
    // A font that is not installed shows as the desktop's fixed-width font that
    // stands in for it; the file keeps the name.
    QTest::newRow("prefsFont not installed") << "prefsFont" << "pick" << Value() << Value("Monaco")
                                             << QVariant(FontResolver::fixedWidth(QStringLiteral("Monaco")).family());
}

void TestPreferences::generalControlRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, gesture);
    QFETCH(Value, written);
    QFETCH(Value, inFile);
    QFETCH(QVariant, shows);

    PaneFixture f;
    QWidget *control = f.pane.control(key);
    QVERIFY2(control, qPrintable(key));
    control->setEnabled(true);
    if (gesture == QLatin1String("click")) {
        qobject_cast<QCheckBox *>(control)->click();
    } else if (gesture == QLatin1String("down")) {
        QTest::keyClick(control, Qt::Key_Down);
    } else if (gesture == QLatin1String("up")) {
        QTest::keyClick(control, Qt::Key_Up);
    } else {
        auto *family = qobject_cast<QFontComboBox *>(control);
        QVERIFY(family->count() > 1);
        const int index = family->count() - 1;
        const QString picked = family->itemText(index);
        family->setCurrentIndex(index);
        emit family->activated(index);
        written = written.isNone() ? Value(picked) : written;
        inFile = inFile.isNone() ? Value(picked) : inFile;
        shows = shows.isNull() ? QVariant(picked) : shows;
    }
    QCOMPARE(f.stored(key), written);

    f.writeFile(key, inFile);
    QCOMPARE(shown(control), shows);
}

void TestPreferences::lengthChoicesSayWhatIsKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::function<qsizetype(qint64)>>("kept");
    QTest::newRow("clipboard history") << "prefsSelectedRememberTag"
                                       << std::function<qsizetype(qint64)>(&ClipboardWatcher::historyLength);
    QTest::newRow("file shelf") << "prefsSelectedFilesTag"
                                << std::function<qsizetype(qint64)>(&DNDArrayControllerFile::limitForSetting);
    QTest::newRow("recent documents") << "prefsSelectedRecentsTag" << std::function<qsizetype(qint64)>([](qint64 tag) {
        return qsizetype(DNDArrayControllerRecent::listLength(tag));
    });
}

// Each choice is labelled with the number of entries the list then holds, as
// the code that trims the list counts them.
void TestPreferences::lengthChoicesSayWhatIsKept()
{
    QFETCH(QString, key);
    QFETCH(std::function<qsizetype(qint64)>, kept);
    PaneFixture f;
    auto *popup = qobject_cast<QComboBox *>(f.pane.control(key));
    QVERIFY(popup);
    QCOMPARE(popup->count(), 5);
    for (int i = 0; i < popup->count(); ++i) {
        const qint64 tag = popup->itemData(i).toLongLong();
        const QString number = popup->itemText(i).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(number.toLongLong(), qint64(kept(tag)));
    }
}

void TestPreferences::customFontFieldsFollowTheSwitch()
{
    PaneFixture f;
    QWidget *family = f.pane.control(QStringLiteral("prefsFont"));
    QWidget *size = f.pane.control(QStringLiteral("prefsSize"));
    QVERIFY(!family->isEnabled() && !size->isEnabled());
    f.writeFile(QStringLiteral("prefsUseCustomFont"), Value(true));
    QVERIFY(family->isEnabled() && size->isEnabled());
    qobject_cast<QCheckBox *>(f.pane.control(QStringLiteral("prefsUseCustomFont")))->click();
    QVERIFY(!family->isEnabled());
}

void TestPreferences::paneSwitchGeometry()
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("Vellumo.plist")));
    ZyPreferencePanel panel(new GeneralPreferencesPane(defaults, nullptr));
    panel.awakeFromNib();
    QMainWindow *window = panel.window();
    window->move(100, 80);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(panel.shownPane(), panel.view1());
    QCOMPARE(window->windowTitle(), QStringLiteral("General"));
    const auto paneSize = [](const QWidget *pane) {
        return pane->sizeHint().expandedTo(pane->minimumSizeHint()).expandedTo(pane->minimumSize());
    };
    // Room for the title bar and the toolbar above the pane, once the window
    // knows its title bar.
    const int chrome = ZyPreferencePanel::chromeHeight;
    QTRY_COMPARE(window->frameGeometry().height(), paneSize(panel.view1()).height() + chrome);
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(100, 80));
    const QRect general = window->frameGeometry();

    // Tall to short: the window glides, the pane comes in at the end, and only
    // the bottom edge moved.
    QAction *syntax = panel.itemForItemIdentifier(QStringLiteral("View2ItemIdentifier"));
    syntax->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Syntax"));
    QCOMPARE(panel.shownPane(), panel.view2());
    QVERIFY(panel.isResizing());
    QVERIFY(!panel.view2()->isVisible());
    QTRY_VERIFY(!panel.isResizing());
    QVERIFY(panel.view2()->isVisible());
    QVERIFY(!panel.view1()->isVisible());
    const QRect short_ = window->frameGeometry();
    QCOMPARE(short_.topLeft(), general.topLeft());
    QVERIFY(short_.bottom() < general.bottom());
    const QSize pane = paneSize(panel.view2());
    const int sides = short_.width() - window->geometry().width();
    QCOMPARE(short_.size(), QSize(pane.width() + sides, pane.height() + chrome));
    QCOMPARE(panel.frameFor(panel.view2()), short_);

    // The pane already shown: the same steps, the same window.
    syntax->trigger();
    QVERIFY(!panel.isResizing());
    QCOMPARE(window->frameGeometry(), short_);
    QVERIFY(panel.view2()->isVisible());

    // A Syntax pane made elsewhere takes the place, and the window fits it.
    auto *colours = new QWidget;
    colours->setMinimumSize(500, 300);
    panel.setSyntaxPane(colours);
    QCOMPARE(panel.shownPane(), colours);
    QTRY_VERIFY(!panel.isResizing());
    QCOMPARE(window->frameGeometry(), QRect(general.topLeft(), QSize(500 + sides, 300 + chrome)));

    // A switch in the middle of another ends where the last one asked.
    panel.itemForItemIdentifier(QStringLiteral("View4ItemIdentifier"))->trigger();
    panel.itemForItemIdentifier(QStringLiteral("View1ItemIdentifier"))->trigger();
    QTRY_VERIFY(!panel.isResizing());
    QCOMPARE(window->frameGeometry(), general);
    QCOMPARE(window->windowTitle(), QStringLiteral("General"));
    QVERIFY(panel.view1()->isVisible() && !panel.view4()->isVisible());

    QVERIFY(!panel.itemForItemIdentifier(QStringLiteral("View3ItemIdentifier")));
    QAction stray;
    stray.setData(2); // no pane has tag 2
    panel.changePanes(&stray);
    QCOMPARE(panel.shownPane(), panel.view1());
}

void TestPreferences::eachLoadOpensOnGeneral()
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("Vellumo.plist")));
    for (int load = 0; load < 2; ++load) {
        ZyPreferencePanel panel(new GeneralPreferencesPane(defaults, nullptr));
        panel.awakeFromNib();
        QCOMPARE(panel.shownPane(), panel.view1());
        QCOMPARE(panel.window()->windowTitle(), QStringLiteral("General"));
        QAction *general = panel.itemForItemIdentifier(QStringLiteral("View1ItemIdentifier"));
        QVERIFY(general->isChecked());
        // The toolbar stays as built: nothing to customise, nothing stored.
        QVERIFY(!panel.window()->findChild<QToolBar *>()->isMovable());
        panel.itemForItemIdentifier(QStringLiteral("View4ItemIdentifier"))->trigger();
    }
    QVERIFY(!QFile::exists(defaults.path()));
}

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
