/*
 * Starts the real main interface over settings in a temporary folder, opens the key help sheet
 * through its menu action and checks the text it shows. The order matters: the environment is
 * redirected first, then the settings are filled, then the interface is built and loaded, and the
 * sheet is looked for only after the launch steps have run.
 */
#include "Defaults.h"
#include "LibraryCommands.h"
#include "LibraryInterface.h"
#include "LibrarySheet.h"
#include "MainInterface.h"
#include "MainWindow.h"
#include "Platform.h"
#include "PlinkettAppDelegate.h"
#include "RecordClasses.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vellumo;

// The Keyboard Commands help of the real program names every key the user can
// reach the window's work with: the menus' keys, the window's own and the hot key.
class TestKeyboardHelp : public QObject {
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        registerRecordClasses();
        // Both variables are set before a Defaults or MainInterface exists, so lookups through
        // them stay out of the user's own folders.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }

    void everyKeyIsListed()
    {
        Defaults defaults(home.filePath(QStringLiteral("config/Vellumo/Vellumo.plist")));
        defaults.setWriteDelay(0);
        // Points the version list at the local machine, so a fetch through this setting does not
        // go out to the network.
        defaults.set(QStringLiteral("UPDATE_PLIST_URL"), QStringLiteral("http://127.0.0.1:9/versions.plist"));
        // Ctrl+Shift+V, as the settings keep it.
        defaults.set(QStringLiteral("hotKeyKeyCode"), 9);
        // The pair has to be stored before the interface is built: the Ctrl+Shift+V expected in
        // the sheet rests on it.
        defaults.set(QStringLiteral("hotKeyModifiers"), 768);
        MainInterface ui(defaults);
        ui.load();
        PlinkettAppDelegate &d = ui.delegate();
        QTRY_VERIFY(d.jcPasteboard()); // the launch steps ran

        auto *open = ui.window().findChild<QAction *>(QStringLiteral("openSheet"));
        QVERIFY(open);
        open->trigger();
        LibrarySheet *sheet = d.library->commands().sheet();
        QTRY_VERIFY(sheet->isVisible());
        const QString text = sheet->shownText();
        const auto key = [](QKeyCombination k) { return QKeySequence(k).toString(QKeySequence::NativeText); };
        for (const QString &keys : {key(Qt::CTRL | Qt::Key_F), key(Qt::CTRL | Qt::Key_1), key(Qt::CTRL | Qt::Key_4),
                                    key(QKeyCombination(Qt::Key_Escape)), key(QKeyCombination(Qt::Key_Return)),
                                    key(Qt::CTRL | Qt::SHIFT | Qt::Key_C), key(Qt::CTRL | Qt::SHIFT | Qt::Key_V)})
            QVERIFY2(text.contains(keys), qPrintable(keys + QStringLiteral(" in ") + text));
        // No entry without its key.
        QVERIFY2(!text.contains(QStringLiteral("<b></b>")), qPrintable(text));
        sheet->closeButton->click();
        d.applicationWillTerminate();
    }
};

QTEST_MAIN(TestKeyboardHelp)
#include "test_keyboard_help.moc"
