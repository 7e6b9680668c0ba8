/*
 * Exercises the shell's commands: the tray icon, the login item, the system settings, the about
 * and preferences windows, the kept window size and the hot key, and also the hand-over between
 * two starts of the program. Most tests build a ShellFixture, whose scripted ports stand in for
 * alerts, hot keys and activation; a test prepares an answer, works a control and then reads the
 * recorded alerts and calls and the stored settings. Changes to the environment go through
 * ScopedEnv, which undoes them at the end of its scope.
 */
#include "AboutWindow.h"
#include "DesktopEntry.h"
#include "GeneralPreferencesPane.h"
#include "LoginItem.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"
#include "ScriptedHotKeyPort.h"
#include "ShortcutActivateDemo.h"
#include "SingleInstance.h"
#include "StatusItemController.h"
#include "WindowSizeKeeper.h"
#include "SystemSettingsLauncher.h"
#include "WindowFixture.h"
#include "WindowShell.h"
#include "ZyPreferencePanel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QThread>
#include <QToolBar>

using namespace vellumo;

namespace {

// Compared as a whole with the tray warning, so a change of wording in the program has to be made
// here too.
const QString warningMessage = QStringLiteral(
    "Vellumo is a Menu bar application. You will not be able to access the window, the menu or to quit the app "
    "without Hotkey. Do you really want to disable the Menu bar icon?");

// The shell put together over the small window of the fixture, with doubles
// for every port.
struct ShellFixture : WindowFixture {
    // The base class is built first, so the settings, the window and its controls exist when the
    // shell receives them.
    ShellFixture()
        : shell(defaults,
                WindowShell::Outlets{&window, toggleButton, closeButton, keepOpen, searchFields, lists},
                {alerts, hotKeys, activation})
    {
        shell.awakeFromNib();
    }
    // The ports declared here stand before the shell, so they are built before it receives them
    // and destroyed after it.
    ScriptedAlertPort alerts;
    ScriptedHotKeyPort hotKeys;
    WindowShell shell;
};

// Sets an environment variable for one test and puts it back afterwards.
struct ScopedEnv {
    // The old value is read in the initialisers, before the body overwrites it. An unset variable
    // and an empty one both read as an empty array, so m_had keeps them apart. Only the pointer to
    // the name is held, so the name has to outlive the object, as a string literal does.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // A variable that was not set before is removed again rather than left empty. Two objects for
    // the same name may be nested: the inner one goes first and restores the outer one's value,
    // then the outer one restores the original.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

void writeScript(const QString &path, const QString &marker)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The absolute /bin/sh and the shell's built-in echo let the script run even while PATH holds
    // nothing but the test's own folder.
    f.write(QStringLiteral("#!/bin/sh\necho \"$0\" > '%1'\n").arg(marker).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestShellCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void trayWarningCancelKeepsTheItem();
    void trayWarningDisableRemovesIt();
    void trayOptionOnMakesANewItem();
    void trayClickTogglesTheWindow();
    void execEscaping_data();
    void execEscaping();
    void loginItemWritesTheAutostartEntry();
    void loginItemFailureIsNotASuccess();
    void systemSettingsStartsTheFirstFound();
    void aboutShowsTheBundleVersion();
    void windowsOpenAtLevelOne();
    void escapeClosesTheAboutWindow();
    void windowSizeIsKeptForTheNextStart();
    void generalPaneBindings();
    void hotKeyThroughTheShellTogglesTheWindow();
    void singleInstanceHandsOver();
};

void TestShellCommands::initTestCase()
{
    // The tray pictures live with the list icons.
    registerRecordClasses();
}

void TestShellCommands::trayWarningCancelKeepsTheItem()
{
    ShellFixture f;
    auto &items = f.shell.statusItems();
    items.createStatusItem();
    QSystemTrayIcon *item = items.statusItem();
    QVERIFY(item);
    QVERIFY(!item->icon().isNull());

    // The user unticks the tray option: it writes the setting, then the command runs.
    QCheckBox *option = f.shell.generalPane().trayOption();
    QVERIFY(option->isChecked());
    // The answer has to be ready before the click, since the warning is asked and answered within
    // it: the checks follow without waiting.
    f.alerts.answer(QStringLiteral("Cancel"));
    option->click();
    QCOMPARE(f.alerts.shown().size(), 1);
    const Alert warning = f.alerts.last();
    QCOMPARE(warning.title, QStringLiteral("WARNING!"));
    QCOMPARE(warning.message, warningMessage);
    QCOMPARE(warning.buttons, (QStringList{QStringLiteral("Disable"), QStringLiteral("Cancel")}));
    // The program came to the front before asking.
    QCOMPARE(f.activation.calls(), QStringList{QStringLiteral("remember")});

    // The same object as before the click, so the item was neither removed nor replaced.
    QCOMPARE(items.statusItem(), item);
    // The key has to be in the store as an explicit false, not merely be absent. The setting runs
    // against its name: false goes with a ticked option and an icon in the tray.
    QVERIFY(f.defaults.isStored(QStringLiteral("useMenubar")));
    QCOMPARE(f.defaults.boolean(QStringLiteral("useMenubar")), false);
    QVERIFY(option->isChecked());
}

// The click opens and hides the window, as the hot key does; the menu stays
// for the other button.
void TestShellCommands::trayClickTogglesTheWindow()
{
    ShellFixture f;
    // Without the animation the window's visibility can be checked directly after each click.
    f.defaults.set(QStringLiteral("prefsDisableAnimation"), true);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit Vellumo"));
    auto &items = f.shell.statusItems();
    items.setStatusMenu(&menu);
    items.createStatusItem();
    QSystemTrayIcon *item = items.statusItem();
    QVERIFY(item);
    QCOMPARE(item->contextMenu(), &menu);
    QVERIFY(!f.window.isVisible());
    // Trigger is the plain click on a tray icon. Emitting the signal by hand makes the test
    // independent of a tray on the desktop.
    emit item->activated(QSystemTrayIcon::Trigger);
    QVERIFY(f.window.isVisible());
    QVERIFY(!menu.isVisible());
    // The second click should meet a window that is already in front, not one still being opened.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    emit item->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!f.window.isVisible());
    QVERIFY(!menu.isVisible());
}

void TestShellCommands::trayWarningDisableRemovesIt()
{
    ShellFixture f;
    auto &items = f.shell.statusItems();
    items.createStatusItem();
    // Watching starts after the item was made, so the single change counted below is its removal.
    QSignalSpy changes(&items, &StatusItemController::statusItemChanged);
    f.alerts.answer(QStringLiteral("Disable"));
    f.shell.generalPane().trayOption()->click();
    QVERIFY(!items.statusItem());
    QCOMPARE(changes.size(), 1);
    // True means that the icon is off, so the option below is unticked.
    QCOMPARE(f.defaults.boolean(QStringLiteral("useMenubar")), true);
    QVERIFY(!f.shell.generalPane().trayOption()->isChecked());
}

void TestShellCommands::trayOptionOnMakesANewItem()
{
    ShellFixture f;
    // True stands for no icon, so the click further down switches the option on. That direction
    // asks no question, which is why no answer is prepared.
    f.defaults.set(QStringLiteral("useMenubar"), true);
    auto &items = f.shell.statusItems();
    QVERIFY(!items.statusItem());
    f.shell.generalPane().trayOption()->click();
    QVERIFY(f.alerts.shown().isEmpty());
    QVERIFY(items.statusItem());
    QCOMPARE(f.defaults.boolean(QStringLiteral("useMenubar")), false);
}

void TestShellCommands::execEscaping_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain path") << "/usr/bin/vellumo" << "/usr/bin/vellumo";
    QTest::newRow("space quotes") << "/opt/My Apps/vellumo" << "\"/opt/My Apps/vellumo\"";
    QTest::newRow("single quote quotes") << "/home/it's/vellumo" << "\"/home/it's/vellumo\"";
    // Two rules apply in turn. Quoting puts a backslash before the dollar sign, and the string
    // rule of desktop files then doubles that backslash, so the file holds two backslashes and the
    // dollar sign. The C++ literal doubles each of them once more.
    QTest::newRow("dollar escaped in quotes") << "/home/a$b/vellumo" << "\"/home/a\\\\$b/vellumo\"";
    QTest::newRow("double quote") << "/x\"y/vellumo" << "\"/x\\\\\"y/vellumo\"";
    QTest::newRow("backquote") << "/x`y/vellumo" << "\"/x\\\\`y/vellumo\"";
    // Quoting turns the one backslash into two, and the string rule doubles each of those, which
    // makes four.
    QTest::newRow("backslash becomes four") << "/x\\y/vellumo" << "\"/x\\\\\\\\y/vellumo\"";
    // A percent sign starts a field code in an Exec line, so a literal one is doubled. This alone
    // does not call for quotes.
    QTest::newRow("percent doubled, no quotes") << "/opt/100%/vellumo" << "/opt/100%%/vellumo";
    QTest::newRow("percent doubled in quotes") << "/opt/a b%/vellumo" << "\"/opt/a b%%/vellumo\"";
    QTest::newRow("reserved shell characters") << "/o/a&b;c|d(e)*?#~<>" << "\"/o/a&b;c|d(e)*?#~<>\"";
    // Here only the string rule adds a backslash, so the file holds one before the n and one
    // before the t, inside quotes.
    QTest::newRow("newline and tab as string escapes") << "/a\nb\tc" << "\"/a\\nb\\tc\"";
    QTest::newRow("equals sign needs nothing") << "/opt/a=b/vellumo" << "/opt/a=b/vellumo";
    QTest::newRow("non-ASCII stays") << QString::fromUtf8("/home/zoë/vellumo") << QString::fromUtf8("/home/zoë/vellumo");
    // Without the quotes an empty argument would vanish from the command line.
    QTest::newRow("empty argument") << "" << "\"\"";
}

void TestShellCommands::execEscaping()
{
    QFETCH(QString, argument);
    QFETCH(QString, written);
    QCOMPARE(DesktopEntry::execArgument(argument), written);
}

void TestShellCommands::loginItemWritesTheAutostartEntry()
{
    QTemporaryDir config;
    // Set before the command runs, so that the entry lands in the temporary folder and not among
    // the user's own autostart entries.
    ScopedEnv env("XDG_CONFIG_HOME", config.path().toUtf8());
    ShellFixture f;
    f.shell.addToLoginItems();
    const QString path = config.filePath(QStringLiteral("autostart/vellumo.desktop"));
    QCOMPARE(LoginItem::autostartPath(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searching a list of lines compares whole lines, so a key with anything more behind its value
    // does not pass.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Hidden=false")));
    // The expected line is built with the same escaping function as the table above tests, so this
    // checks the key and the program's path, whatever folder the test runs from.
    QVERIFY(lines.contains(QStringLiteral("Exec=") + DesktopEntry::execArgument(QCoreApplication::applicationFilePath())));
    QCOMPARE(f.alerts.last().title, QStringLiteral("Success!"));
    QCOMPARE(f.alerts.last().message, QStringLiteral("Vellumo will now automatically open when you log in."));
    QCOMPARE(f.alerts.last().buttons, QStringList{QStringLiteral("OK")});

    // An odd install path still starts the program.
    QVERIFY(LoginItem::entryText(QStringLiteral("/opt/My $Apps/vellumo"))
                .contains(QStringLiteral("\nExec=\"/opt/My \\\\$Apps/vellumo\"\n")));
}

void TestShellCommands::loginItemFailureIsNotASuccess()
{
    QTemporaryDir config;
    const QString blocker = config.filePath(QStringLiteral("blocked"));
    QFile(blocker).open(QIODevice::WriteOnly); // a file where the folder would go
    ScopedEnv env("XDG_CONFIG_HOME", blocker.toUtf8());
    ShellFixture f;
    // The warning has to be announced before the command that causes it. Qt Test also fails the
    // test if the announced message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("autostart entry .* could not be written")));
    f.shell.addToLoginItems();
    QCOMPARE(f.alerts.shown().size(), 1);
    QVERIFY(f.alerts.last().title != QStringLiteral("Success!"));
}

void TestShellCommands::systemSettingsStartsTheFirstFound()
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    // Both scripts share one marker, which tells only that one of them ran; which one was chosen
    // comes from the path that open() reports. The expected program is the one written second, so
    // the order of creation does not decide.
    writeScript(bin.filePath(QStringLiteral("xfce4-settings-manager")), marker);
    writeScript(bin.filePath(QStringLiteral("systemsettings")), marker);
    ScopedEnv path("PATH", bin.path().toUtf8());
    QString started;
    QVERIFY(SystemSettingsLauncher::open(&started));
    QCOMPARE(started, bin.filePath(QStringLiteral("systemsettings")));
    // The script runs in a process of its own and may write the marker after open() has returned.
    QTRY_VERIFY(QFile::exists(marker));

    // None installed: the command only beeps.
    QTemporaryDir empty;
    ScopedEnv none("PATH", empty.path().toUtf8());
    ShellFixture f;
    f.shell.openSysPrefs();
    QCOMPARE(f.alerts.beeps(), 1);
}

void TestShellCommands::aboutShowsTheBundleVersion()
{
    ShellFixture f;
    auto *about = qobject_cast<AboutWindow *>(f.shell.aboutWindow());
    QVERIFY(about);
    // The version macro set by the build is the reference for both the function and the text in
    // the window.
    QCOMPARE(AboutWindow::bundleVersion(), QStringLiteral(VELLUMO_VERSION));
    QVERIFY(about->versionText().contains(QStringLiteral(VELLUMO_VERSION)));
}

void TestShellCommands::windowsOpenAtLevelOne()
{
    ShellFixture f;
    f.shell.openPrefs();
    f.shell.showAbout();
    for (QWidget *w : {f.shell.preferencesWindow(), f.shell.aboutWindow()}) {
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    // Once the about window is active, the preferences are shown but not in front, which is the
    // state in which they are opened again.
    QVERIFY(QTest::qWaitForWindowActive(f.shell.aboutWindow()));
    // Opening the preferences again on a shown window keeps it shown.
    f.shell.openPrefs();
    QVERIFY(f.shell.preferencesWindow()->isVisible());
}

void TestShellCommands::escapeClosesTheAboutWindow()
{
    ShellFixture f;
    f.shell.showAbout();
    QWidget *about = f.shell.aboutWindow();
    // Qt matches shortcuts only in an active window, so the key waits until this one is.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
}

void TestShellCommands::windowSizeIsKeptForTheNextStart()
{
    ShellFixture f;
    const QString width = QLatin1String(WindowSizeKeeper::widthKey);
    const QString height = QLatin1String(WindowSizeKeeper::heightKey);
    // Sizes the program gives the hidden window are not the user's.
    f.window.resize(300, 200);
    QVERIFY(!f.defaults.isStored(width));
    QVERIFY(f.showInFront());
    // Derived from the size the window really got, so the resize changes both width and height.
    const QSize chosen = f.window.size() + QSize(80, 60);
    f.window.resize(chosen);
    // The size may reach the store a little after the resize, hence the waiting. The height is
    // then read without waiting, so it has to be stored by the time the width is.
    QTRY_COMPARE(f.defaults.integer(width), qint64(chosen.width()));
    QCOMPARE(f.defaults.integer(height), qint64(chosen.height()));

    // The next start: the window, still hidden, takes the kept size.
    f.defaults.synchronize();
    // A second store on the same file sees only what has been written there, so the first one is
    // synchronised before it.
    Defaults again(f.defaults.path());
    QWidget next;
    next.resize(400, 300);
    // The constructor itself applies the kept size: nothing else runs between it and the check,
    // and 400 by 300 was set only to be replaced.
    WindowSizeKeeper keeper(again, &next);
    QCOMPARE(next.size(), chosen);
}

void TestShellCommands::generalPaneBindings()
{
    ShellFixture f;
    GeneralPreferencesPane &pane = f.shell.generalPane();
    QCheckBox *search = pane.openingOption(QStringLiteral("prefsSelectSearch"));
    QVERIFY(search && !search->isChecked());
    search->click();
    // Stored as the integer the window's opening reads.
    QCOMPARE(f.defaults.object(QStringLiteral("prefsSelectSearch")), Value(1));
    search->click();
    // Switching off stores an explicit 0 and does not take the key out.
    QCOMPARE(f.defaults.object(QStringLiteral("prefsSelectSearch")), Value(0));
    for (const char *key : {"prefsShowClippings", "prefsSelectLast", "prefsDontCenter", "prefsDisableAnimation",
                            "prefsEnableFloating"})
        QVERIFY2(pane.openingOption(QLatin1String(key)), key);

    QComboBox *history = pane.historyLength();
    QCOMPARE(history->count(), 5);
    QCOMPARE(history->currentData().toInt(), 0);
    history->setCurrentIndex(3);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit history->activated(3);
    QCOMPARE(f.defaults.integer(QStringLiteral("prefsSelectedRememberTag")), 3);
    // A value set in the store reaches the popup at once, without a reload. No choice carries tag
    // 5, so the popup shows tag 4.
    f.defaults.set(QStringLiteral("prefsSelectedRememberTag"), 5); // keeps as many as 4
    QCOMPARE(history->currentData().toInt(), 4);
    f.defaults.set(QStringLiteral("prefsSelectedRememberTag"), 1);
    QCOMPARE(history->currentData().toInt(), 1);
}

// The hot key, the toggle control and the presenter as the program joins them.
void TestShellCommands::hotKeyThroughTheShellTogglesTheWindow()
{
    ShellFixture f;
    f.defaults.set(QStringLiteral("prefsDisableAnimation"), true);
    // The recorder reports Qt modifiers, while the hot key port is addressed in the stored form:
    // key code 9 with Ctrl and Shift is pressed below as {9, 768}.
    f.shell.hotKeyOwner().keyComboDidChange(f.shell.hotKeyOwner().recorderControl(),
                                             {9, Qt::ControlModifier | Qt::ShiftModifier});
    f.hotKeys.press({9, 768});
    QTRY_VERIFY(f.window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.hotKeys.press({9, 768});
    QTRY_VERIFY(!f.window.isVisible());
    // The whole record of both presses in order, so an extra or missing activation call fails too.
    QCOMPARE(f.activation.calls(),
             (QStringList{QStringLiteral("remember"), QStringLiteral("activate"), QStringLiteral("handBack")}));
}

void TestShellCommands::singleInstanceHandsOver()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("vellumo-test"));
    // A socket file left by a program that died does not stop the next one.
    QFile(path).open(QIODevice::WriteOnly);

    SingleInstance first(path);
    QCOMPARE(first.start(QStringLiteral("show")), SingleInstance::Outcome::Running);
    QVERIFY(first.isListening());
    QSignalSpy received(&first, &SingleInstance::commandReceived);

    // Later starts run in their own processes; a thread stands in for one here,
    // since the running program answers from its event loop.
    const auto later = [&path](const QString &command) {
        bool handedOver = false;
        bool listening = false;
        // The thread writes to local variables by reference. They are read only after the loop
        // below has seen the thread finish, so they outlive its use of them.
        QThread *thread = QThread::create([&] {
            SingleInstance second(path);
            second.setPatience(3000);
            handedOver = second.start(command, false) == SingleInstance::Outcome::HandedOver;
            listening = second.isListening();
        });
        thread->start();
        // Waiting in short turns keeps this thread's event loop running, which the first instance
        // needs in order to answer. A blocking wait would hold up the very reply the second one is
        // waiting for.
        while (!thread->isFinished())
            QTest::qWait(5);
        delete thread;
        return std::pair{handedOver, listening};
    };
    // The pair reads "handed over, not listening": a later start passes its command on and does
    // not become a listener itself.
    QCOMPARE(later(QStringLiteral("toggle")), std::pair(true, false));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("toggle"));
    QCOMPARE(later(QStringLiteral("quit")), std::pair(true, false));
    QTRY_COMPARE(received.size(), 2);
    // Anything else is not taken. Commands arrive in the order they were sent,
    // so once the toggle after it is in, the refused one has had its chance.
    QCOMPARE(later(QStringLiteral("rm -rf")), std::pair(false, false));
    QCOMPARE(later(QStringLiteral("toggle")), std::pair(true, false));
    QTRY_COMPARE(received.size(), 3);
    // Index 2 is the third command received. Had the refused one been passed on, it would stand
    // here, ahead of the toggle sent after it.
    QCOMPARE(received.at(2).at(0).toString(), QStringLiteral("toggle"));
}

QTEST_MAIN(TestShellCommands)
#include "test_shell_commands.moc"
