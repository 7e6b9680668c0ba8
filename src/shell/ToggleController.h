#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QSystemTrayIcon;
class QWidget;

namespace vellumo {

class ActivationPort;
class Defaults;
class ZoomAnimator;

// Shows and hides one window with the zoom animation, and brings up the
// inspector panel, a drawer and the preferences window for whichever window it
// is placed beside. Unlike the main window's own presenter it has no setting to
// switch the animation off and never hides the program.
class ToggleController final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget *window = nullptr;               // the window it toggles
        QAbstractButton *toggleButton = nullptr; // clicking it toggles that window
        QWidget *inspector = nullptr;
        QWidget *drawer = nullptr;
        QWidget *preferences = nullptr;
        QWidget *templates = nullptr;
        QWidget *about = nullptr;
        QSystemTrayIcon *statusItem = nullptr;
    };

    ToggleController(Defaults &defaults, ZoomAnimator &zoom, ActivationPort &activation, const Outlets &outlets,
                     QObject *parent = nullptr);

    // Zooms the window off into the sender and takes the inspector away, or
    // zooms it on out of the sender, centred unless "prefsDontCenter", above
    // other windows when "level1".
    void toggle(QObject *sender);
    void toggleWindow(QObject *sender);
    // Closes the first of the window, the inspector, the templates and the
    // about window that has the focus; the window through its toggle control.
    void close(QObject *sender);
    void openDrawer(QObject *sender);
    // Hides the inspector when it is shown, else brings it up; then writes
    // "inspectorShown" 1 or 0.
    void toggleInspector(QObject *sender);
    // Above other windows, in front and with the focus.
    void showPreferences(QObject *sender);

private:
    static bool isKey(const QWidget *window);
    static void bringUp(QWidget *window);

    Defaults &m_defaults;
    ZoomAnimator &m_zoom;
    ActivationPort &m_activation;
    QPointer<QWidget> m_window;
    QPointer<QAbstractButton> m_toggleButton;
    QPointer<QWidget> m_inspector;
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_preferences;
    QPointer<QWidget> m_templates;
    QPointer<QWidget> m_about;
    QPointer<QSystemTrayIcon> m_statusItem;
};

} // namespace vellumo
