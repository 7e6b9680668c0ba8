/*
 * Starts the program. It turns the command line into one command string and offers that to an
 * instance already running; only when this process becomes the running one does it go on to load
 * the string tables, build the interface and enter the event loop. Commands from later starts then
 * arrive through commandReceived in the same form, and are passed to the delegate or the document
 * controller.
 */
#include "CrashHandler.h"
#include "DataStore.h"
#include "Defaults.h"
#include "DocumentController.h"
#include "MainInterface.h"
#include "MainWindow.h"
#include "PlinkettAppDelegate.h"
#include "QuitOnSignals.h"
#include "RecordClasses.h"
#include "SingleInstance.h"
#include "StringTables.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    vellumo::CrashHandler::install();
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellumo"));
    QApplication::setOrganizationDomain(QStringLiteral("orlith.com"));
    QApplication::setDesktopFileName(QStringLiteral("vellumo"));
    // A tray utility: hiding or closing its window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Clipboard history, snippets and files at hand."));
    parser.addHelpOption();
    const QCommandLineOption toggle(QStringLiteral("toggle"), QStringLiteral("Show or hide the window of the running Vellumo."));
    const QCommandLineOption quit(QStringLiteral("quit"), QStringLiteral("Quit the running Vellumo."));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Open FILE at line N."), QStringLiteral("N"));
    const QCommandLineOption range(QStringLiteral("range"), QStringLiteral("Open FILE with characters A to B selected."),
                                   QStringLiteral("A-B"));
    parser.addOptions({toggle, quit, line, range});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A text file to open."));
    // Ends the process itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);
    if ((parser.isSet(line) || parser.isSet(range)) && parser.positionalArguments().isEmpty()) {
        std::fputs("vellumo: --line and --range need a FILE to open.\n", stderr);
        return 2;
    }
    const QStringList open = vellumo::DocumentController::commandFor(parser.positionalArguments().value(0),
                                                                     parser.value(line), parser.value(range));
    // Quit wins over toggle, and both win over a file: --quit with --toggle sends "quit". The
    // parts of an open command are joined with tabs, and the receiver below splits them at the
    // tabs again.
    const QString command = parser.isSet(quit) ? QStringLiteral("quit")
                            : parser.isSet(toggle) ? QStringLiteral("toggle")
                            : !open.isEmpty()      ? open.join(u'\t')
                                                   : QStringLiteral("show");
    // One Vellumo per data file: a later start hands its wish to the running one
    // and never runs beside it, even when that one is slow to answer.
    vellumo::SingleInstance instance;
    // Every outcome but Running ends the process here: with 0 when the command was handed over,
    // with 1 otherwise.
    switch (instance.start(command, command != QLatin1String("quit"))) {
    case vellumo::SingleInstance::Outcome::HandedOver:
        return 0;
    case vellumo::SingleInstance::Outcome::NotRunning:
        std::fputs("Vellumo is not running.\n", stderr);
        return 1;
    case vellumo::SingleInstance::Outcome::Busy:
        std::fprintf(stderr, "%s\n", qPrintable(instance.busyMessage()));
        return 1;
    case vellumo::SingleInstance::Outcome::Running:
        break;
    }
    // Must wait for the instance check, since another running Vellumo could be in the middle of a
    // save.
    vellumo::DataStore::removeLeftoversOfInterruptedSaves(vellumo::Defaults::defaultPath());

    vellumo::StringTables::install(app);
    vellumo::registerRecordClasses();
    vellumo::QuitOnSignals quitOnSignals;

    // Declared after instance and quitOnSignals, so it is destroyed before them when main returns.
    vellumo::MainInterface interface(vellumo::Defaults::standard());
    interface.load();
    // The delegate is the context object, so the connection ends with it. Text that matches no
    // other branch is treated like "show".
    QObject::connect(&instance, &vellumo::SingleInstance::commandReceived, &interface.delegate(),
                     [&d = interface.delegate(), &window = interface.window(), &interface](const QString &asked) {
                         if (asked.startsWith(QLatin1String("open\t")))
                             interface.documents().openCommand(asked.split(u'\t'));
                         else if (asked == QLatin1String("quit"))
                             d.terminateApp();
                         else if (asked == QLatin1String("toggle"))
                             d.toggleWindow();
                         // "show": opened, or brought forward; a window in front stays.
                         else if (!(window.isVisible() && window.isActiveWindow()))
                             d.toggleWindow();
                     });
    // The zero timer holds the opening back until exec() runs the event loop; the list is captured
    // by value.
    if (!open.isEmpty())
        QTimer::singleShot(0, &interface, [&interface, open] { interface.documents().openCommand(open); });
    return QApplication::exec();
}
