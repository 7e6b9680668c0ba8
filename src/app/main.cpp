#include "Defaults.h"
#include "MainInterface.h"
#include "QuitOnSignals.h"
#include "RecordClasses.h"
#include "StringTables.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellumo"));
    QApplication::setOrganizationDomain(QStringLiteral("orlith.com"));
    QApplication::setDesktopFileName(QStringLiteral("vellumo"));
    // A tray utility: hiding or closing its window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    vellumo::StringTables::install(app);
    vellumo::registerRecordClasses();
    vellumo::QuitOnSignals quitOnSignals;

    vellumo::MainInterface interface(vellumo::Defaults::standard());
    interface.load();
    return QApplication::exec();
}
