#include "KeepOpenToggles.h"
#include "TabSwitcher.h"
#include "WindowFixture.h"
#include "ZoomSnapshot.h"

#include <QApplication>
#include <QTabBar>

using namespace vellumo;

namespace {

QList<qint64> selectedIndexes(const QList<ListController *> &lists)
{
    QList<qint64> out;
    for (ListController *list : lists)
        out << list->selectionIndexes().indexes().first();
    return out;
}

ZoomSnapshot *snapshot()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<ZoomSnapshot *>(w))
            return s;
    return nullptr;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void toggleHidesOpensAndBringsForward();
    void openingFollowsTheSettings_data();
    void openingFollowsTheSettings();
    void openingCentresUnlessTold();
    void losingFocusClosesUnlessKeptOpen();
    void keyIsWhatTheServerSays();
    void zoomShowsTheWindowWholeAtTheEnd();
    void secondToggleFinishesTheAnimation();
    void keepOpenTogglesFollowTheSetting();
    void tabSwitching_data();
    void tabSwitching();

private:
    std::unique_ptr<WindowFixture> f;
};

void TestWindow::init()
{
    f = std::make_unique<WindowFixture>();
    f->defaults.set(QStringLiteral("prefsDisableAnimation"), true);
}

void TestWindow::toggleHidesOpensAndBringsForward()
{
    // Hidden: it opens in front, and the program that had the focus is noted.
    f->toggleButton->click();
    QVERIFY(f->window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&f->window));
    const QStringList broughtForward{QStringLiteral("remember"), QStringLiteral("activate")};
    QCOMPARE(f->activation.calls(), broughtForward);
    QVERIFY(f->window.windowFlags() & Qt::WindowStaysOnTopHint);

    // Shown behind another window: brought forward, with nothing else changed.
    f->defaults.set(QStringLiteral("selectedTabIndex"), 2);
    f->lists[1]->setSelectionIndex(1);
    f->searchFields[2]->setText(QStringLiteral("kept"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!f->window.isActiveWindow());
    f->activation.clear();
    f->toggleButton->click();
    QVERIFY(QTest::qWaitForWindowActive(&f->window));
    QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), 2);
    QCOMPARE(f->lists[1]->selectionIndexes().indexes().first(), 1);
    QCOMPARE(f->searchFields[2]->text(), QStringLiteral("kept"));
    QCOMPARE(f->activation.calls(), broughtForward);

    // Shown in front: hidden, the search fields emptied, the program's other
    // windows put away and the focus handed back.
    f->activation.clear();
    f->toggleButton->click();
    QVERIFY(!f->window.isVisible());
    QVERIFY(!other.isVisible());
    QCOMPARE(f->searchFields[2]->text(), QString());
    QCOMPARE(f->activation.calls(), QStringList{QStringLiteral("handBack")});

    // The put-away window comes back when the program comes to the front again.
    f->toggleButton->click();
    QVERIFY(f->window.isVisible());
    QVERIFY(other.isVisible());
}

void TestWindow::openingFollowsTheSettings_data()
{
    QTest::addColumn<bool>("showClippings");
    QTest::addColumn<int>("selectSearch");
    QTest::addColumn<bool>("selectLast");
    QTest::addColumn<bool>("enableFloating");
    QTest::addColumn<int>("lastTab");
    QTest::addColumn<int>("openTab");
    QTest::addColumn<int>("focusedField"); // -1: none of them, the shown tab's list
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<bool>("firstSelected");

    QTest::newRow("clippings tab with the cursor in its search")
        << true << 1 << false << false << 2 << 0 << 0 << false << true;
    QTest::newRow("last tab with the cursor in that tab's search")
        << false << 1 << false << false << 1 << 1 << 1 << false << true;
    QTest::newRow("no search focus unless it is 1") << false << 2 << false << false << 1 << 1 << -1 << false << true;
    QTest::newRow("files tab with floating keeps the window open")
        << false << 1 << false << true << 3 << 3 << 3 << true << true;
    QTest::newRow("floating needs the search step") << false << 0 << false << true << 3 << 3 << -1 << false << true;
    QTest::newRow("selection kept between openings") << false << 0 << true << false << 0 << 0 << -1 << false << false;
}

void TestWindow::openingFollowsTheSettings()
{
    QFETCH(bool, showClippings);
    QFETCH(int, selectSearch);
    QFETCH(bool, selectLast);
    QFETCH(bool, enableFloating);
    QFETCH(int, lastTab);
    QFETCH(int, openTab);
    QFETCH(int, focusedField);
    QFETCH(bool, autoHide);
    QFETCH(bool, firstSelected);
    auto &d = f->defaults;
    d.set(QStringLiteral("prefsShowClippings"), showClippings);
    d.set(QStringLiteral("prefsSelectSearch"), selectSearch);
    d.set(QStringLiteral("prefsSelectLast"), selectLast);
    d.set(QStringLiteral("prefsEnableFloating"), enableFloating);
    d.set(QStringLiteral("selectedTabIndex"), lastTab);
    for (QLineEdit *field : f->searchFields)
        field->setText(QStringLiteral("old"));
    f->searchFields[openTab]->setText(QStringLiteral("typed before"));

    KeepOpenToggles toggles(d, f->keepOpen);
    f->toggleButton->click();
    QVERIFY(QTest::qWaitForWindowActive(&f->window));

    QCOMPARE(d.integer(QStringLiteral("selectedTabIndex")), qint64(openTab));
    if (focusedField >= 0) {
        QCOMPARE(QApplication::focusWidget(), f->searchFields[focusedField]);
        QCOMPARE(f->searchFields[focusedField]->selectedText(), QStringLiteral("typed before"));
    } else {
        // The keyboard is on the entries at once: Down, Up and Return act on them.
        QCOMPARE(QApplication::focusWidget(), f->tabLists[openTab]);
    }
    QCOMPARE(d.boolean(QStringLiteral("prefsAutoHide")), autoHide);
    for (QAbstractButton *toggle : f->keepOpen)
        QCOMPARE(toggle->isChecked(), autoHide);
    QCOMPARE(selectedIndexes(f->lists), firstSelected ? QList<qint64>(4, 0) : QList<qint64>(4, 2));
}

void TestWindow::openingCentresUnlessTold()
{
    f->window.move(3, 5);
    f->defaults.set(QStringLiteral("prefsDontCenter"), true);
    f->toggleButton->click();
    QCOMPARE(f->window.pos(), QPoint(3, 5));
    f->window.hide();

    f->defaults.set(QStringLiteral("prefsDontCenter"), false);
    f->toggleButton->click();
    const QRect area = f->window.screen()->availableGeometry();
    QVERIFY(qAbs(f->window.frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(f->window.frameGeometry().center().y() - area.center().y()) <= 1);
}

void TestWindow::losingFocusClosesUnlessKeptOpen()
{
    int closes = 0;
    QObject::connect(f->closeButton, &QPushButton::clicked, [&closes] { ++closes; });
    QVERIFY(f->showInFront());
    f->searchFields[0]->setText(QStringLiteral("query"));

    f->defaults.set(QStringLiteral("prefsAutoHide"), true);
    f->presenter->applicationWillResignActive();
    QVERIFY(f->window.isVisible());
    QCOMPARE(closes, 0);

    // Told while the server still has the focus in the window: the toolkit's
    // own mistake, and the window stays.
    f->defaults.set(QStringLiteral("prefsAutoHide"), false);
    f->activation.setServerFocus(true);
    f->presenter->applicationWillResignActive();
    QVERIFY(f->window.isVisible());
    QCOMPARE(closes, 0);

    f->activation.setServerFocus(false);
    f->presenter->applicationWillResignActive();
    QCOMPARE(closes, 1); // through the close control
    QVERIFY(!f->window.isVisible());
    QCOMPARE(f->searchFields[0]->text(), QString());
    // Closing does not hide the program: the focus is not handed anywhere.
    QVERIFY(!f->activation.calls().contains(QStringLiteral("handBack")));

    // Told late, after the window was asked to open again and while it grows:
    // the opening wins.
    f->defaults.set(QStringLiteral("prefsDisableAnimation"), false);
    f->toggleButton->click();
    QVERIFY(f->zoom.isRunning());
    f->presenter->applicationWillResignActive();
    QCOMPARE(closes, 1);
    QTRY_VERIFY(f->window.isVisible());
    // Told still later, with the window grown and shown but the focus not yet
    // arrived: the loss came before the opening, and the opening still wins.
    f->presenter->applicationWillResignActive();
    QCOMPARE(closes, 1);
    QVERIFY(f->window.isVisible());
}

void TestWindow::keyIsWhatTheServerSays()
{
    // The toolkit thinks the window lost the focus, the server has it there
    // (the user types into it): the toggle hides it, every time.
    QVERIFY(f->showInFront());
    f->activation.setServerFocus(true);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!f->window.isActiveWindow());
    f->toggleButton->click();
    QVERIFY(!f->window.isVisible());

    // The other way round: the toolkit thinks it in front, the server has the
    // focus elsewhere: brought forward, not hidden.
    f->activation.setServerFocus(std::nullopt);
    QVERIFY(f->showInFront());
    f->activation.setServerFocus(false);
    f->activation.clear();
    f->toggleButton->click();
    QVERIFY(f->window.isVisible());
    QCOMPARE(f->activation.calls(), (QStringList{QStringLiteral("remember"), QStringLiteral("activate")}));
}

void TestWindow::zoomShowsTheWindowWholeAtTheEnd()
{
    f->defaults.set(QStringLiteral("prefsDisableAnimation"), false);
    f->toggleButton->click();
    // The picture grows first; the real window is not half there.
    QVERIFY(f->zoom.isRunning());
    QVERIFY(!f->window.isVisible());
    ZoomSnapshot *picture = snapshot();
    QVERIFY(picture && picture->isVisible());
    // It takes no input and no focus, so it cannot eat a click.
    QVERIFY(picture->windowFlags() & Qt::WindowTransparentForInput);
    QVERIFY(picture->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QTRY_VERIFY(f->window.isVisible());
    QVERIFY(!f->zoom.isRunning());
    QVERIFY(!picture->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&f->window));
    // Asked for as the program's own wish once it is there, not before.
    QCOMPARE(f->activation.calls(), (QStringList{QStringLiteral("remember"), QStringLiteral("activate")}));

    // Hiding takes the real window off at once, then the picture shrinks.
    f->toggleButton->click();
    QVERIFY(!f->window.isVisible());
    QVERIFY(picture->isVisible());
    QTRY_VERIFY(!picture->isVisible());
}

void TestWindow::secondToggleFinishesTheAnimation()
{
    f->defaults.set(QStringLiteral("prefsDisableAnimation"), false);
    f->zoom.setDuration(60 * 1000);
    f->toggleButton->click();
    QVERIFY(f->zoom.isRunning());
    QVERIFY(!f->window.isVisible());
    // The grow ends at once with the window shown; not yet in front, it is
    // brought forward rather than hidden again.
    f->toggleButton->click();
    QVERIFY(!f->zoom.isRunning());
    QVERIFY(f->window.isVisible());
    QVERIFY(!snapshot()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&f->window));

    // Closing during a grow: the window ends hidden, not stuck behind its picture.
    f->window.hide();
    f->toggleButton->click();
    QVERIFY(f->zoom.isRunning());
    f->closeButton->click();
    QVERIFY(!f->window.isVisible());
    f->zoom.finish();
    QVERIFY(!f->window.isVisible());
    QVERIFY(!snapshot()->isVisible());
}

void TestWindow::keepOpenTogglesFollowTheSetting()
{
    KeepOpenToggles toggles(f->defaults, f->keepOpen);
    for (QAbstractButton *t : f->keepOpen)
        QVERIFY(!t->isChecked());
    QObject::connect(f->keepOpen[2], &QAbstractButton::clicked, [&toggles, &f = f] { toggles.toggleFloating(f->keepOpen[2]); });
    f->keepOpen[2]->click();
    QVERIFY(f->defaults.boolean(QStringLiteral("prefsAutoHide")));
    for (QAbstractButton *t : f->keepOpen)
        QVERIFY(t->isChecked());
    // Changed elsewhere (the files tab with floating): the toggles follow.
    f->defaults.set(QStringLiteral("prefsAutoHide"), false);
    for (QAbstractButton *t : f->keepOpen)
        QVERIFY(!t->isChecked());
}

void TestWindow::tabSwitching_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("enableFloating");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("autoHide");
    QTest::newRow("snippets") << 1 << true << 1 << false;
    QTest::newRow("recent") << 2 << false << 2 << false;
    QTest::newRow("files") << 3 << false << 3 << false;
    QTest::newRow("files with floating") << 3 << true << 3 << true;
}

void TestWindow::tabSwitching()
{
    QFETCH(int, segment);
    QFETCH(bool, enableFloating);
    QFETCH(int, tab);
    QFETCH(bool, autoHide);
    f->defaults.set(QStringLiteral("prefsEnableFloating"), enableFloating);
    TabSwitcher tabs(f->defaults);
    QTabBar bar;
    for (int i = 0; i < 4; ++i)
        bar.addTab(QString::number(i));
    bar.setCurrentIndex(segment);
    tabs.controlClick(&bar);
    QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), qint64(tab));
    QCOMPARE(f->defaults.boolean(QStringLiteral("prefsAutoHide")), autoHide);

    // tab1: .. tab4: do the same by number; a segment outside the four changes nothing.
    f->defaults.set(QStringLiteral("prefsAutoHide"), false);
    tabs.showTab(0);
    QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), 0);
    bar.addTab(QStringLiteral("extra"));
    bar.setCurrentIndex(4);
    tabs.controlClick(&bar);
    QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), 0);
    tabs.controlClick(nullptr);
    QCOMPARE(f->defaults.integer(QStringLiteral("selectedTabIndex")), 0);
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
