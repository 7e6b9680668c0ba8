/*
 * Sends mouse and key events to the tables of the real main window and checks which of them paste
 * an entry back. The environment is pointed at a temporary directory once, and init() installs a
 * scripted clipboard and a recording key port before each row, so that the interface built in the
 * test finds them. Each row then loads the interface, creates one clipping and one snippet,
 * performs its gesture on the first table row and reads the outcome from the two ports and the
 * window. The interface is local to the test function and so is gone before cleanup() removes the
 * ports.
 */
#include "Defaults.h"
#include "ListController.h"
#include "MainInterface.h"
#include "MainWindow.h"
#include "Platform.h"
#include "PlinkettAppDelegate.h"
#include "RecordClasses.h"
#include "RecordingKeyEventPort.h"
#include "ScriptedClipboardPort.h"

#include <QProxyStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;

namespace {

enum class Gesture { DoubleClick, Return, KeypadEnter, SingleClick };

// The desktop setting under which a view activates its entry on one click.
class SingleClickStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only this hint is overridden; the rest is left to the base style, so the table otherwise
        // behaves as usual.
        if (hint == SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The gestures of the real main window that send an entry back: a double-click
// or Return on a clipping or a snippet, each the same as the paste-back command;
// and a single click, which only selects, even where the desktop activates on one.
class TestPasteBackGestures : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Borrowed pointers: Platform owns both ports, so these are for use only between init() and
    // cleanup().
    ScriptedClipboardPort *clipboard = nullptr;
    RecordingKeyEventPort *keys = nullptr;

private slots:
    void initTestCase()
    {
        registerRecordClasses();
        // Both paths must be set before a Defaults or MainInterface exists, so that the test's
        // settings and data land in the temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }

    void init()
    {
        auto c = std::make_unique<ScriptedClipboardPort>();
        auto k = std::make_unique<RecordingKeyEventPort>();
        // The raw pointers are taken before the moves, which leave c and k empty.
        clipboard = c.get();
        keys = k.get();
        Platform::setClipboard(std::move(c));
        Platform::setKeyEvents(std::move(k));
    }

    void cleanup()
    {
        Platform::setClipboard(nullptr);
        Platform::setKeyEvents(nullptr);
    }

    void gesturesOnBothLists_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("double-click on a clipping") << 0 << Gesture::DoubleClick;
        QTest::newRow("Return on a clipping") << 0 << Gesture::Return;
        QTest::newRow("Enter on a snippet") << 1 << Gesture::KeypadEnter;
        QTest::newRow("double-click on a snippet") << 1 << Gesture::DoubleClick;
        QTest::newRow("Return on a snippet") << 1 << Gesture::Return;
        QTest::newRow("single click on a clipping") << 0 << Gesture::SingleClick;
        QTest::newRow("single click on a snippet") << 1 << Gesture::SingleClick;
    }

    void gesturesOnBothLists()
    {
        QFETCH(int, tab);
        QFETCH(Gesture, gesture);
        Defaults defaults(home.filePath(QStringLiteral("config/Vellumo/Vellumo.plist")));
        defaults.setWriteDelay(0);
        // The start-up update check goes to a closed port on this machine.
        defaults.set(QStringLiteral("UPDATE_PLIST_URL"), QStringLiteral("http://127.0.0.1:9/versions.plist"));
        MainInterface ui(defaults);
        ui.load();
        PlinkettAppDelegate &d = ui.delegate();
        const MainViews &v = d.views();
        QTRY_VERIFY(d.jcPasteboard()); // the launch steps ran

        clipboard->offerText(QStringLiteral("the clipping"));
        // Polling by hand records the offered text now, without waiting for the watcher's next
        // turn.
        d.pollPB();
        v.tabs.snippets.archivsController->addObject(v.tabs.snippets.archivsController->newObject());
        const Value snippet = v.tabs.snippets.itemsController->newObject();
        v.tabs.snippets.itemsController->addObject(snippet);
        snippet.valueForKeyPath(QStringLiteral("properties")).dictionary()->set(QStringLiteral("body"),
                                                                                 QStringLiteral("the snippet"));
        // The body was written after the snippet had joined the list, so the list is arranged once
        // more to take the change in.
        v.tabs.snippets.itemsController->rearrangeObjects();

        // The tab is chosen and the window exposed before the row's position is read, because
        // visualRect() depends on a finished layout.
        defaults.set(QStringLiteral("selectedTabIndex"), tab);
        ui.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&ui.window()));
        QTableView *table = tab == 0 ? v.tabs.clippings.clippingsTable : v.tabs.snippets.itemsTable;
        // visualRect() answers in viewport coordinates, which is why the mouse events below go to
        // viewport() and not to the table itself.
        const QPoint row = table->visualRect(table->model()->index(0, 0)).center();
        switch (gesture) {
        case Gesture::DoubleClick:
            // A full click, the double-click event and a last release follow each other as they do
            // from a real mouse.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row);
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, row);
            break;
        case Gesture::Return:
        case Gesture::KeypadEnter:
            // No click comes first, so the key acts on the entry that is already selected.
            table->setFocus();
            QTest::keyClick(table, gesture == Gesture::Return ? Qt::Key_Return : Qt::Key_Enter,
                            gesture == Gesture::Return ? Qt::NoModifier : Qt::KeypadModifier);
            break;
        case Gesture::SingleClick:
            table->setStyle(new SingleClickStyle);
            // QWidget::setStyle() does not take ownership; with the table as parent, the style is
            // deleted along with it.
            table->style()->setParent(table);
            // The clipboard gets a text that neither entry has. Had it kept "the clipping", a
            // paste-back of that clipping would leave no trace there.
            clipboard->offerText(QStringLiteral("something else"));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
            // The click's activation is sent while the click is handled: by now
            // a paste-back would have put the entry on the clipboard.
            QCOMPARE(clipboard->text(), QStringLiteral("something else"));
            QCOMPARE(keys->sequences(), 0);
            QVERIFY(ui.window().isVisible());
            // This case returns early, so it ends the program's run itself, as the last line does
            // for the other gestures.
            d.applicationWillTerminate();
            return;
        }
        QCOMPARE(clipboard->text(), tab == 0 ? QStringLiteral("the clipping") : QStringLiteral("the snippet"));
        // The clipboard is filled while the gesture is handled and can be compared at once; the
        // keys are typed later, so this check retries while events are processed.
        QTRY_COMPARE(keys->sequences(), 1);
        QVERIFY(!ui.window().isVisible());
        d.applicationWillTerminate();
    }
};

QTEST_MAIN(TestPasteBackGestures)
#include "test_paste_back_gestures.moc"
