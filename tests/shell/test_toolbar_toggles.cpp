/*
 * Drives a toolbar controller with its customization dialog, then a toggle controller that shows,
 * hides and closes a set of windows. The tests build one of two fixtures for themselves, with a
 * settings file in a temporary directory, so no arrangement or setting carries over between them.
 * The toolbar tests change the arrangement through the dialog, simulated drags or direct calls,
 * and read the result back from the controller or the stored settings. The window tests call the
 * toggle controller or click its button, then wait where an animation or the window system answers
 * later.
 */
#include "Defaults.h"
#include "GridSampleToolbarController.h"
#include "GridSampleToolbarCustomizationDialog.h"
#include "ScriptedActivationPort.h"
#include "ToggleController.h"
#include "ZoomAnimator.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vellumo;

namespace {

// In the default set but not in the palette, so once removed there is no entry to drag it back
// from.
const QString documents = QStringLiteral("OpenItemIdentifier");

// A document window as the editor makes one, with a toolbar controller on it.
struct ToolbarFixture {
    ToolbarFixture()
        : defaults(dir.filePath(QStringLiteral("Vellumo.plist")))
    {
        defaults.setWriteDelay(0);
    }
    // Call this once per fixture: a second call would destroy the first controller and leave the
    // reference already returned dangling.
    GridSampleToolbarController &attach()
    {
        controller = std::make_unique<GridSampleToolbarController>(defaults);
        controller->attach(&window);
        return *controller;
    }
    // Reads the identifier stored under Qt::UserRole in each row, top to bottom, so callers can
    // compare order as well as content.
    QStringList paletteOf(GridSampleToolbarCustomizationDialog &dialog)
    {
        QStringList identifiers;
        for (int row = 0; row < dialog.palette()->count(); ++row)
            identifiers << dialog.palette()->item(row)->data(Qt::UserRole).toString();
        return identifiers;
    }
    // Declared first because `defaults` takes its path from it. Members are destroyed in reverse
    // order, so the controller goes first, then the window and the settings, and the directory is
    // removed last.
    QTemporaryDir dir;
    Defaults defaults;
    QMainWindow window;
    std::unique_ptr<GridSampleToolbarController> controller;
};

} // namespace

class TestToolbarToggles : public QObject {
    Q_OBJECT
private slots:
    void defaultSetAndPalette();
    void itemsReachTheirCommands();
    void documentsItemRemovedForGood();
    void dragFromThePaletteAddsAndMoves();
    void arrangementKeptUnderTheIdentifier();
    void toggleInspectorWritesShownThenHidden();
    void toggleZoomsTheWindowOnAndOff();
    void closeTakesTheKeyWindowInOrder();
    void showPreferencesAboveOthers();
};

void TestToolbarToggles::defaultSetAndPalette()
{
    ToolbarFixture f;
    GridSampleToolbarController &toolbar = f.attach();
    // Finding the controller's own toolbar among the window's children shows that attach() put it
    // there.
    QCOMPARE(f.window.findChild<QToolBar *>(), toolbar.toolbar());
    QCOMPARE(toolbar.itemIdentifiers(), GridSampleToolbarController::toolbarDefaultItemIdentifiers());
    const QList<QAction *> entries = toolbar.toolbar()->actions();
    // Checked before the loop because a failed QCOMPARE leaves the test, which keeps labels.at(i)
    // within its 11 entries.
    QCOMPARE(entries.size(), 11);
    const QStringList labels = {"New", "", "Documents", "", "Fonts", "Colors", "Ruler", "", "Inspector", "", "Print"};
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(entries.at(i)->text(), labels.at(i));
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(8)->toolTip(), QStringLiteral("Inspector"));

    GridSampleToolbarCustomizationDialog dialog(toolbar);
    QCOMPARE(f.paletteOf(dialog), GridSampleToolbarController::toolbarAllowedItemIdentifiers());
    QCOMPARE(dialog.palette()->count(), 9);
    QVERIFY(!f.paletteOf(dialog).contains(documents));

    // The separator yields no item here either, although entry 1 of the default toolbar is one.
    for (const QString &other : {QStringLiteral("View1ItemIdentifier"), QStringLiteral(""),
                                 GridSampleToolbarController::separatorItemIdentifier})
        QVERIFY(!toolbar.itemForItemIdentifier(other, nullptr));
    // Held in a unique_ptr so that this action, which is not on the toolbar, is deleted when the
    // test ends.
    std::unique_ptr<QAction> fonts(toolbar.itemForItemIdentifier(QStringLiteral("FontsItemIdentifier"), nullptr));
    QCOMPARE(fonts->text(), QStringLiteral("Fonts"));
}

void TestToolbarToggles::itemsReachTheirCommands()
{
    ToolbarFixture f;
    GridSampleToolbarController &toolbar = f.attach();
    // Nothing handed in: nothing to press.
    for (const QString &identifier : toolbar.itemIdentifiers())
        if (QAction *item = toolbar.shownItem(identifier))
            QVERIFY2(!item->isEnabled(), qPrintable(identifier));

    int snippets = 0;
    // A command can be a plain callable, as here, or a QAction, as for the ruler and print below.
    // The locals they use are declared after the fixture, so they are destroyed before the
    // controller is.
    toolbar.setCommand(QStringLiteral("NewEntryItemIdentifier"), [&snippets] { ++snippets; });
    QAction ruler(QStringLiteral("Show Ruler"));
    ruler.setCheckable(true);
    toolbar.setCommand(QStringLiteral("RulerItemIdentifier"), &ruler);
    QAction print(QStringLiteral("Print"));
    // The print item was already disabled while it had no command, so it is the later switch to
    // enabled that shows it follows this action.
    print.setEnabled(false);
    toolbar.setCommand(QStringLiteral("PrintItemIdentifier"), &print);

    toolbar.shownItem(QStringLiteral("NewEntryItemIdentifier"))->trigger();
    QCOMPARE(snippets, 1);
    QAction *rulerItem = toolbar.shownItem(QStringLiteral("RulerItemIdentifier"));
    QVERIFY(rulerItem->isEnabled() && rulerItem->isCheckable());
    // Checks both directions: triggering the item checks the command, and unchecking the command
    // then unchecks the item.
    rulerItem->trigger();
    QVERIFY(ruler.isChecked());
    QVERIFY(rulerItem->isChecked());
    ruler.setChecked(false); // from the menu, say
    QVERIFY(!rulerItem->isChecked());
    // The item follows its command's state.
    QAction *printItem = toolbar.shownItem(QStringLiteral("PrintItemIdentifier"));
    QVERIFY(!printItem->isEnabled());
    print.setEnabled(true);
    QVERIFY(printItem->isEnabled());
    // A rearranged toolbar keeps its commands.
    toolbar.setItemIdentifiers({QStringLiteral("PrintItemIdentifier"), QStringLiteral("NewEntryItemIdentifier")});
    toolbar.shownItem(QStringLiteral("NewEntryItemIdentifier"))->trigger();
    // Going from 1 to exactly 2 also shows that rearranging did not connect the command a second
    // time.
    QCOMPARE(snippets, 2);
    QVERIFY(toolbar.shownItem(QStringLiteral("PrintItemIdentifier"))->isEnabled());
}

void TestToolbarToggles::documentsItemRemovedForGood()
{
    ToolbarFixture f;
    GridSampleToolbarController &toolbar = f.attach();
    GridSampleToolbarCustomizationDialog dialog(toolbar);
    // Row 2, not 1, because the separator after New takes a row of its own.
    dialog.arrangement()->setCurrentRow(2);
    QCOMPARE(dialog.arrangement()->currentItem()->text(), QStringLiteral("Documents"));
    QTest::keyClick(dialog.arrangement(), Qt::Key_Delete);
    QVERIFY(!toolbar.itemIdentifiers().contains(documents));
    QCOMPARE(toolbar.toolbar()->actions().size(), 10);

    QVERIFY(!f.paletteOf(dialog).contains(documents));
    // Three ways back are tried: setting the identifier directly, restoring the default set, and
    // building a new controller on the same settings. All must leave it out, so the removal has to
    // be remembered in the settings and not just in this controller.
    toolbar.setItemIdentifiers(QStringList{documents} + toolbar.itemIdentifiers());
    QVERIFY(!toolbar.itemIdentifiers().contains(documents));
    dialog.restoreDefaultSet();
    QStringList withoutDocuments = GridSampleToolbarController::toolbarDefaultItemIdentifiers();
    withoutDocuments.removeAll(documents);
    QCOMPARE(toolbar.itemIdentifiers(), withoutDocuments);
    // Nor on the next run.
    GridSampleToolbarController again(f.defaults);
    QVERIFY(!again.itemIdentifiers().contains(documents));
}

// The palette's own drag: its item data dropped on the arrangement.
void TestToolbarToggles::dragFromThePaletteAddsAndMoves()
{
    ToolbarFixture f;
    GridSampleToolbarController &toolbar = f.attach();
    toolbar.setItemIdentifiers({QStringLiteral("NewEntryItemIdentifier"), QStringLiteral("FontsItemIdentifier")});
    GridSampleToolbarCustomizationDialog dialog(toolbar);
    dialog.show();
    // The drop points come from visualItemRect(), so the list has to be laid out on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Dropped just inside the top edge of the entry at `row`, so it goes before it.
    const auto drop = [&dialog](const QString &identifier, int row) {
        // Plays a whole drag by hand. The identifier's place in paletteItemIdentifiers() is taken
        // as its palette row, the palette's model makes the item data for that row, and enter,
        // move and drop go to the arrangement's viewport, where item views receive them. `data`
        // must outlive all three events, which only point to it.
        const QStringList palette = GridSampleToolbarController::paletteItemIdentifiers();
        QAbstractItemModel *from = dialog.palette()->model();
        std::unique_ptr<QMimeData> data(from->mimeData({from->index(int(palette.indexOf(identifier)), 0)}));
        QListWidget *to = dialog.arrangement();
        const QPoint at = to->visualItemRect(to->item(row)).topLeft() + QPoint(4, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Cleared so that the check after sending sees the list's own answer and not the event's
        // initial state.
        event.setAccepted(false);
        QApplication::sendEvent(to->viewport(), &event);
        QVERIFY(event.isAccepted());
    };
    // From New, Fonts: a drop at row 1 gives New, flexible space, Fonts; a drop at row 0 then
    // gives flexible space, New, flexible space, Fonts. A space may thus appear more than once.
    drop(GridSampleToolbarController::flexibleSpaceItemIdentifier, 1);
    drop(GridSampleToolbarController::flexibleSpaceItemIdentifier, 0);
    const QStringList expected = {GridSampleToolbarController::flexibleSpaceItemIdentifier,
                                  QStringLiteral("NewEntryItemIdentifier"),
                                  GridSampleToolbarController::flexibleSpaceItemIdentifier,
                                  QStringLiteral("FontsItemIdentifier")};
    QTRY_COMPARE(toolbar.itemIdentifiers(), expected);
    // An item already there moves to where it was dropped.
    drop(QStringLiteral("FontsItemIdentifier"), 0);
    QTRY_COMPARE(toolbar.itemIdentifiers().first(), QStringLiteral("FontsItemIdentifier"));
    QCOMPARE(toolbar.itemIdentifiers().count(QStringLiteral("FontsItemIdentifier")), 1);
    // Still four entries, since Fonts was moved and not copied; the palette keeps its nine because
    // dragging from it takes nothing away.
    QCOMPARE(dialog.arrangement()->count(), 4);
    QCOMPARE(dialog.palette()->count(), 9);

    // The buttons do the same from the keyboard.
    dialog.palette()->setCurrentRow(1); // Print
    // Row 3 is the last of four, so Print lands after it at index 4. The new entry must become the
    // selected one, because moveSelected(-1) then takes it to index 3.
    dialog.arrangement()->setCurrentRow(3);
    dialog.addSelected();
    QCOMPARE(toolbar.itemIdentifiers().last(), QStringLiteral("PrintItemIdentifier"));
    dialog.moveSelected(-1);
    QCOMPARE(toolbar.itemIdentifiers().at(3), QStringLiteral("PrintItemIdentifier"));
}

void TestToolbarToggles::arrangementKeptUnderTheIdentifier()
{
    ToolbarFixture f;
    f.attach().setItemIdentifiers({QStringLiteral("PrintItemIdentifier"),
                                   GridSampleToolbarController::spaceItemIdentifier,
                                   QStringLiteral("InspectorItemIdentifier")});
    // Writes the arrangement out before a second Defaults opens the same path; what `reread` sees
    // therefore comes from the file.
    f.defaults.synchronize();
    Defaults reread(f.defaults.path());
    const DictionaryRef stored = reread.object(GridSampleToolbarController::toolbarIdentifier).dictionary();
    QVERIFY(stored);
    const ArrayRef list = stored->value(GridSampleToolbarController::itemIdentifiersKey).array();
    QVERIFY(list);
    QCOMPARE(list->size(), 3);
    QCOMPARE(list->at(1).toText(), QStringLiteral("NSToolbarSpaceItem"));

    // The next window shows it; unknown and repeated entries from the file are dropped.
    auto odd = ArrayObject::make({Value("InspectorItemIdentifier"), Value("MadeUpItem"), Value(7),
                                  Value("InspectorItemIdentifier"), Value("NSToolbarSpaceItem"),
                                  Value("NSToolbarSpaceItem")});
    reread.set(GridSampleToolbarController::toolbarIdentifier,
               Value(DictionaryObject::make({{GridSampleToolbarController::itemIdentifiersKey, Value(odd)}})));
    GridSampleToolbarController next(reread);
    // Six entries become three: the made-up name and the number 7 are unknown, and the second
    // Inspector is a repeat. Both spaces stay, as spaces may repeat.
    QCOMPARE(next.itemIdentifiers(), (QStringList{"InspectorItemIdentifier", "NSToolbarSpaceItem",
                                                 "NSToolbarSpaceItem"}));
    // A configuration of another shape gives the default set.
    reread.set(GridSampleToolbarController::toolbarIdentifier, Value("yes"));
    QCOMPARE(GridSampleToolbarController(reread).itemIdentifiers(),
             GridSampleToolbarController::toolbarDefaultItemIdentifiers());
}

namespace {
struct ToggleFixture {
    ToggleFixture()
        : defaults(dir.filePath(QStringLiteral("Vellumo.plist")))
    {
        window.setWindowTitle(QStringLiteral("Snippet"));
        window.resize(300, 200);
        toggleButton = new QPushButton(QStringLiteral("Toggle"), &window);
        inspector.resize(200, 150);
        templates.resize(200, 150);
        preferences.resize(200, 150);
        // Short enough to keep the tests quick, yet not zero, so opening and closing still run as
        // animations that have to be waited for.
        zoom.setDuration(60);
        // Outlets is filled by position, and the last five are all plain QWidget pointers, so
        // swapping two would compile and quietly test the wrong window.
        controller = std::make_unique<ToggleController>(
            defaults, zoom, activation,
            ToggleController::Outlets{&window, toggleButton, &inspector, &drawer, &preferences, &templates, &about});
        // Lets a click reach toggle() with the button as sender. The lambda captures `this`, so
        // the fixture must stay where it was built.
        QObject::connect(toggleButton, &QPushButton::clicked, [this] { controller->toggle(toggleButton); });
    }
    QTemporaryDir dir;
    Defaults defaults;
    ZoomAnimator zoom;
    // Records what the controller asks of it as strings, such as "remember", which tests read
    // through calls().
    ScriptedActivationPort activation;
    QWidget window;
    QPushButton *toggleButton = nullptr;
    QWidget inspector, drawer, preferences, templates, about;
    // Declared last so it is destroyed first, while the windows, the zoom and the settings it was
    // given still exist.
    std::unique_ptr<ToggleController> controller;
};
} // namespace

void TestToolbarToggles::toggleInspectorWritesShownThenHidden()
{
    ToggleFixture f;
    // The key must be absent at the start, so that the 1 found later can only have been written by
    // the toggle.
    QVERIFY(!f.defaults.contains(QStringLiteral("inspectorShown")));
    f.controller->toggleInspector(nullptr);
    QVERIFY(f.inspector.isVisible());
    QCOMPARE(f.defaults.object(QStringLiteral("inspectorShown")), Value(1));
    f.controller->toggleInspector(nullptr);
    QVERIFY(!f.inspector.isVisible());
    QCOMPARE(f.defaults.object(QStringLiteral("inspectorShown")), Value(0));
}

void TestToolbarToggles::toggleZoomsTheWindowOnAndOff()
{
    ToggleFixture f;
    f.defaults.set(QStringLiteral("level1"), true);
    // Puts the window well away from the middle, so the check below can tell that opening centred
    // it.
    f.window.move(5, 5);
    f.toggleButton->click();
    QTRY_VERIFY(f.window.isVisible());
    QVERIFY(f.window.windowFlags() & Qt::WindowStaysOnTopHint);
    const QPoint off = f.window.frameGeometry().center() - f.window.screen()->availableGeometry().center();
    // Two pixels either way allow for rounding when centres are computed; a failure prints the
    // actual offset.
    QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    QCOMPARE(f.activation.calls(), QStringList{QStringLiteral("remember")});

    // Opened so that toggling the main window off can be seen to take the inspector with it.
    f.controller->toggleInspector(nullptr);
    f.controller->toggle(f.toggleButton);
    QTRY_VERIFY(!f.window.isVisible());
    QVERIFY(!f.inspector.isVisible());
    // Lets the closing animation end before the next toggle, which would otherwise arrive in the
    // middle of it.
    QTRY_VERIFY(!f.zoom.isRunning());

    // Left where it was when it should not be centred.
    f.defaults.set(QStringLiteral("prefsDontCenter"), true);
    f.window.move(7, 9);
    f.controller->toggleWindow(nullptr);
    QTRY_VERIFY(f.window.isVisible());
    QCOMPARE(f.window.pos(), QPoint(7, 9));
}

void TestToolbarToggles::closeTakesTheKeyWindowInOrder()
{
    ToggleFixture f;
    f.zoom.setDuration(0);
    f.window.show();
    f.inspector.show();
    f.templates.show();
    f.templates.activateWindow();
    // Activation is granted by the window system some time after the request, and close() chooses
    // by the active window, so it must not be called earlier.
    QVERIFY(QTest::qWaitForWindowActive(&f.templates));
    f.controller->close(nullptr);
    QVERIFY(!f.templates.isVisible());
    QVERIFY(f.window.isVisible() && f.inspector.isVisible());

    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.controller->close(nullptr);
    // Through its toggle control, so it zooms away.
    QTRY_VERIFY(!f.window.isVisible());
    // The inspector goes with the main window, whereas closing the templates window above left
    // both open.
    QVERIFY(!f.inspector.isVisible());

    // Nothing of its own has the focus: nothing happens.
    QWidget stranger;
    stranger.show();
    stranger.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stranger));
    f.about.show();
    // `about` is one of the controller's outlets, so a close that took just any open window would
    // hide it here.
    f.controller->close(nullptr);
    QVERIFY(f.about.isVisible() && stranger.isVisible());
}

void TestToolbarToggles::showPreferencesAboveOthers()
{
    ToggleFixture f;
    f.controller->showPreferences(nullptr);
    QVERIFY(f.preferences.isVisible());
    QVERIFY(f.preferences.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(QTest::qWaitForWindowActive(&f.preferences));
    f.controller->openDrawer(nullptr);
    QVERIFY(f.drawer.isVisible());
}

// Runs the tests under a QApplication, which widgets need. The .moc include has to follow because
// a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestToolbarToggles)
#include "test_toolbar_toggles.moc"
