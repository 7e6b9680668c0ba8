#pragma once

#include "AppPorts.h"
#include "MainViews.h"
#include "Value.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vellumo {

class Defaults;
class DocumentController;
class ListController;
class MainWindow;
class PlinkettAppDelegate;
class ServicesInterface;

// What the main interface description does at load time: it creates the main
// window and builds its views with the list controllers, makes the delegate and
// the subsystems and connects them (tables, search fields, detail views, the tab
// view), and then runs the start-up.
class MainInterface final : public QObject {
    Q_OBJECT
public:
    // With the real ports, or the doubles a test has put in their place.
    explicit MainInterface(Defaults &defaults, QObject *parent = nullptr);
    MainInterface(Defaults &defaults, const AppPorts &ports, QObject *parent = nullptr);
    ~MainInterface() override;

    // awakeFromNib now, the launch steps once the event loop runs, and the
    // shut-down steps when the application is about to quit.
    void load();

    PlinkettAppDelegate &delegate() const { return *m_delegate; }
    MainWindow &window() const { return *m_window; }
    // The window's views, built once from its form; every subsystem is handed its part.
    const MainViews &views() const { return m_views; }
    DocumentController &documents() const { return *m_documents; }

private:
    MainViews buildViews();
    void bindTables();
    void bindSearchFields();
    void bindDetailViews();
    // What a detail view shows now, so that a rearrangement that keeps the same
    // entry selected costs nothing.
    struct ShownText {
        ObjectRef record;
        QString body;
    };
    void bindTabView();
    void bindCollections();
    void bindLibrary();
    void bindFiles();
    void bindRecents();
    void bindCommands();
    void bindServices();
    void bindDocumentToolbars();

    Defaults &m_defaults;
    const AppPorts m_ports;
    std::unique_ptr<MainWindow> m_window;
    const MainViews m_views;
    PlinkettAppDelegate *m_delegate = nullptr;
    ServicesInterface *m_services = nullptr;
    DocumentController *m_documents = nullptr;
};

} // namespace vellumo
