#pragma once

#include <QObject>

#include <memory>

namespace vellumo {

class Defaults;
class ListController;
class MainWindow;
class PlinkettAppDelegate;

// What the main interface description does at load time: it creates the main
// window, the delegate and the list controllers, connects them (fields, tables,
// search fields, detail views, the tab view), and then runs the start-up.
class MainInterface final : public QObject {
    Q_OBJECT
public:
    explicit MainInterface(Defaults &defaults, QObject *parent = nullptr);
    ~MainInterface() override;

    // awakeFromNib now, the launch steps once the event loop runs, and the
    // shut-down steps when the application is about to quit.
    void load();

    PlinkettAppDelegate &delegate() const { return *m_delegate; }
    MainWindow &window() const { return *m_window; }

private:
    void createControllers();
    void bindTables();
    void bindSearchFields();
    void bindDetailViews();
    void bindTabView();
    void bindCollections();
    void bindLibrary();
    void bindFiles();

    Defaults &m_defaults;
    std::unique_ptr<MainWindow> m_window;
    PlinkettAppDelegate *m_delegate = nullptr;
};

} // namespace vellumo
