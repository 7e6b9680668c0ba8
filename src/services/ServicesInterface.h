#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QWidget;

namespace vellumo {

class AlertPort;
class CrashReporter;
class Defaults;
class HelpMenu;
class WqUpdateChecker;

// The outbound services put together for the main interface: the Help menu's
// commands, the crash reporter, the update checker and its preferences pane.
// Creating it runs the update checker's start-up decision.
class ServicesInterface final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        Defaults *defaults = nullptr;
        AlertPort *alerts = nullptr;
        std::function<void()> hideMainWindow;
        QWidget *aboutWindow = nullptr;
        // Takes the Update pane's widget.
        std::function<void(QWidget *)> setUpdatePane;
    };

    explicit ServicesInterface(Outlets outlets, QObject *parent = nullptr);
    ~ServicesInterface() override;

    // "Send Feedback…" and the web pages, for the Help menu.
    QList<QAction *> helpActions() const;
    // The first launch step: offers a crash report left by the last run.
    void applicationDidFinishLaunching();

    HelpMenu &helpMenu() const { return *m_help; }
    CrashReporter &crashReporter() const { return *m_crashReporter; }
    WqUpdateChecker &updateChecker() const { return *m_updateChecker; }

private:
    HelpMenu *m_help = nullptr;
    CrashReporter *m_crashReporter = nullptr;
    WqUpdateChecker *m_updateChecker = nullptr;
};

} // namespace vellumo
