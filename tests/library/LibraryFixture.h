/*
 * Starts the program for a test inside a temporary home and gives access to its delegate,
 * commands, settings and dialog doubles. The constructor redirects the data and config folders and
 * installs the doubles before it builds and loads the interface. The destructor drops the
 * interface before it empties the ports. Tests set up state through the delegate or the defaults
 * and fire commands by name.
 */
#pragma once

#include "Defaults.h"
#include "LibraryCommands.h"
#include "LibraryInterface.h"
#include "MainInterface.h"
#include "Platform.h"
#include "PlinkettAppDelegate.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "TestRecords.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace vellumo {

// A started program in a temporary home, past its launch steps, with alerts and
// panels answered by the doubles.
class LibraryFixture {
public:
    LibraryFixture()
    {
        registerRecordClasses();
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        auto alertPort = std::make_unique<ScriptedAlertPort>();
        auto panelPort = std::make_unique<ScriptedPanelPort>();
        // The ports own the doubles after the moves below; these plain pointers are good until the
        // destructor empties the ports.
        alerts = alertPort.get();
        panels = panelPort.get();
        Platform::setAlerts(std::move(alertPort));
        Platform::setPanels(std::move(panelPort));

        defaults = std::make_unique<Defaults>(home.filePath(QStringLiteral("config/Vellumo/Vellumo.plist")));
        defaults->set(QStringLiteral("firstStartEver"), 1);
        interface = std::make_unique<MainInterface>(*defaults);
        interface->load();
        QCoreApplication::processEvents();
    }

    ~LibraryFixture()
    {
        // Goes first, while the defaults it was built on and the doubles still exist.
        interface.reset();
        Platform::ports() = {};
    }

    PlinkettAppDelegate &delegate() const { return interface->delegate(); }
    LibraryCommands &commands() const { return delegate().library->commands(); }
    qint64 tab() const { return defaults->integer(QStringLiteral("selectedTabIndex")); }
    void setTab(int tab) { defaults->set(QStringLiteral("selectedTabIndex"), tab); }
    QString path(const QString &name) const { return home.filePath(name); }

    // Sends the action as a menu entry would: by name, to the delegate.
    bool send(const char *action)
    {
        // A direct call: the command has finished when this returns. False means the delegate has
        // no such method.
        return QMetaObject::invokeMethod(&delegate(), action, Qt::DirectConnection, Q_ARG(QObject *, nullptr));
    }

    QTemporaryDir home;
    ScriptedAlertPort *alerts = nullptr;
    ScriptedPanelPort *panels = nullptr;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<MainInterface> interface;
};

} // namespace vellumo
