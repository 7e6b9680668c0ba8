#include "CommandTable.h"
#include "DocumentController.h"
#include "DocumentWindow.h"
#include "GridSampleToolbarController.h"
#include "LineNumberRuler.h"
#include "Defaults.h"
#include "MainInterface.h"
#include "MainWindow.h"
#include "Platform.h"
#include "PlinkettAppDelegate.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace vellumo;

namespace {

// The delegate's actions: its public slots that take the sender.
QSet<QString> delegateActions()
{
    QSet<QString> names;
    const QMetaObject &meta = PlinkettAppDelegate::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public
            && method.parameterTypes() == QList<QByteArray>{"QObject*"})
            names << QString::fromLatin1(method.name());
    }
    return names;
}

} // namespace

// The command table against the delegate's named actions, and the menus made from it.
class CommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    ScriptedAlertPort *alerts = nullptr;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<MainInterface> interface;

private slots:
    void init()
    {
        registerRecordClasses();
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        auto port = std::make_unique<ScriptedAlertPort>();
        alerts = port.get();
        Platform::setAlerts(std::move(port));
        defaults = std::make_unique<Defaults>(home.filePath(QStringLiteral("config/Vellumo/Vellumo.plist")));
        defaults->set(QStringLiteral("firstStartEver"), 1);
        interface = std::make_unique<MainInterface>(*defaults);
    }

    void cleanup()
    {
        interface.reset();
        Platform::ports() = {};
    }

    // Other programs, panels and tests address the delegate by these names: each
    // command of the table is one of its actions, and each of its actions is a
    // command or one of the few that only a panel or a control sends.
    void everyCommandIsADelegateActionAndBack()
    {
        const QSet<QString> actions = delegateActions();
        QSet<QString> commands;
        for (const Command &command : CommandTable::commands()) {
            QVERIFY2(!commands.contains(QString::fromLatin1(command.name)), command.name);
            commands << QString::fromLatin1(command.name);
            QVERIFY2(actions.contains(QString::fromLatin1(command.name)), command.name);
        }
        const QSet<QString> sentByControls{
            "allowCopy",        "toggleWindowAction", "controlClick", "toggleFloating",     "addToLoginItems",
            "openSysPrefs",     "newGroup",           "closeGroupsPanel", "closeAddArchivePanl", "addToArchive",
            "closeSheet"};
        QCOMPARE(actions - commands - sentByControls, QSet<QString>());

        for (const TabButton &button : CommandTable::tabButtons())
            QVERIFY2(CommandTable::find(button.command), button.command);
        for (const ListKey &key : CommandTable::listKeys())
            QVERIFY2(CommandTable::find(key.command), key.command);
        for (const TrayEntry &entry : CommandTable::trayEntries())
            QVERIFY2(entry.kind == TrayEntry::Separator || CommandTable::find(entry.command), entry.text);
    }

    // A menu entry and the delegate's action of the same name do the same thing.
    void menuEntryAndDelegateActionAgree_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("alert");
        QTest::newRow("delete on the shown list") << "deleteShown" << "Delete clipping";
        QTest::newRow("clear the clippings") << "clearClippingList" << "Clear all clippings";
        QTest::newRow("add a clipping to a group") << "openAddArchivePanl" << "No group available!";
    }

    void menuEntryAndDelegateActionAgree()
    {
        QFETCH(QString, command);
        QFETCH(QString, alert);
        const Value clipping = interface->views().tabs.clippings.clippingsController->newObject();
        interface->views().tabs.clippings.clippingsController->addObject(clipping);
        alerts->answer(QStringLiteral("Cancel"));

        auto *menuBar = interface->window().findChild<QMenuBar *>(QStringLiteral("menuBar"));
        QVERIFY(menuBar);
        QAction *entry = menuBar->findChild<QAction *>(command);
        QVERIFY(entry);
        entry->trigger();
        QVERIFY(!alerts->shown().isEmpty());
        QCOMPARE(alerts->shown().first().title, alert);

        const qsizetype before = alerts->shown().size();
        QVERIFY(QMetaObject::invokeMethod(&interface->delegate(), command.toLatin1().constData(), Qt::DirectConnection,
                                          Q_ARG(QObject *, nullptr)));
        QCOMPARE(alerts->shown().size(), before * 2);
        QCOMPARE(alerts->shown().at(before).title, alert);
    }

    // Edit ▸ Delete on the Files tab is the shelf's delete: it asks about the
    // selected file, and a cancel keeps both the entry and the file.
    void deleteOnTheFilesTabAsksAboutTheSelectedFile()
    {
        const QString path = home.filePath(QStringLiteral("kept.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ListController *shelf = interface->views().tabs.files.documentsController;
        const Value entry = shelf->newObject();
        entry.valueForKeyPath(QStringLiteral("properties")).dictionary()->set(QStringLiteral("path"), path);
        shelf->addObject(entry);
        defaults->set(QStringLiteral("selectedTabIndex"), 3);
        alerts->answer(QStringLiteral("Cancel"));

        auto *menuBar = interface->window().findChild<QMenuBar *>(QStringLiteral("menuBar"));
        menuBar->findChild<QAction *>(QStringLiteral("deleteShown"))->trigger();
        QCOMPARE(alerts->shown().size(), 1);
        QVERIFY(QFile::exists(path));
        QCOMPARE(shelf->arrangedObjects().size(), 1);
    }

    // The window's own keys: Ctrl+1 to Ctrl+4 switch tabs, Ctrl+F goes to the
    // shown tab's search field, Escape closes the window and empties the fields.
    void windowKeys()
    {
        MainWindow &window = interface->window();
        QLineEdit *recentSearch = interface->views().tabs.recents.recentSearch;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(defaults->integer(QStringLiteral("selectedTabIndex")), 2);
        recentSearch->setText(QStringLiteral("abc"));
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), recentSearch);
        QCOMPARE(recentSearch->selectedText(), QStringLiteral("abc"));
        QTest::keyClick(recentSearch, Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(recentSearch->text(), QString());
    }

    // A document window carries the toolbar, and none of its items is a dead
    // button: each one shown reaches a command, and the ruler item shows and
    // hides the line numbers.
    void documentWindowsHaveTheToolbarWithEveryItemWorking()
    {
        const QString path = home.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\nthree\n");
        file.close();
        DocumentWindow *window = interface->documents().openPath(path);
        QVERIFY(window);
        auto *bar = window->findChild<GridSampleToolbarController *>();
        QVERIFY(bar);
        QVERIFY(window->findChildren<QToolBar *>().contains(bar->toolbar()));
        int shown = 0;
        for (const QString &id : GridSampleToolbarController::toolbarAllowedItemIdentifiers())
            if (QAction *item = bar->shownItem(id)) {
                ++shown;
                QVERIFY2(item->isEnabled(), qPrintable(id));
            }
        QVERIFY(shown >= 5);
        QAction *ruler = bar->shownItem(QStringLiteral("RulerItemIdentifier"));
        QVERIFY(ruler);
        QVERIFY(!window->ruler()->isVisibleTo(window));
        ruler->trigger();
        QVERIFY(window->ruler()->isVisibleTo(window));
        QVERIFY(window->rulerAction()->isChecked());
        ruler->trigger();
        QVERIFY(!window->ruler()->isVisibleTo(window));
        window->close();
    }
};

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
