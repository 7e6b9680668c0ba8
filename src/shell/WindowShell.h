#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace vellumo {

class AboutWindow;
class ActivationPort;
class AlertPort;
class Defaults;
class GeneralPreferencesPane;
class HotKeyPort;
class KeepOpenToggles;
class KeyComboRecorder;
class ListController;
class ShortcutActivateDemo;
class StatusItemController;
class TabSwitcher;
class WindowPresenter;
class ZoomAnimator;
class ZyPreferencePanel;

// The window shell put together: the presenter of the main window with its
// zoom animation, the keep-open toggles, the tab switcher, the tray item, the
// hot-key owner with its recorder, the preferences and about windows, and the
// small window commands. It takes the main window's controls and the ports it
// needs; the application delegate's actions forward to it.
class WindowShell final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget *window = nullptr;
        QAbstractButton *toggleButton = nullptr;
        QAbstractButton *closeButton = nullptr;
        QList<QAbstractButton *> keepOpenToggles; // floatButt1..4
        QList<QLineEdit *> searchFields;          // tabs 0..3
        // documentsController, clippingsController, itemsController, recentController
        QList<ListController *> openingLists;
        // The list each tab opens with the keyboard in, tabs 0..3.
        QList<QWidget *> tabLists;
    };
    struct Ports {
        AlertPort &alerts;
        HotKeyPort &hotKeys;
        ActivationPort &activation;
    };

    WindowShell(Defaults &defaults, const Outlets &outlets, Ports ports, QObject *parent = nullptr);
    ~WindowShell() override;

    WindowPresenter &presenter() const { return *m_presenter; }
    ZoomAnimator &zoom() const { return *m_zoom; }
    KeepOpenToggles &keepOpenToggles() const { return *m_keepOpen; }
    TabSwitcher &tabs() const { return *m_tabs; }
    StatusItemController &statusItems() const { return *m_statusItems; }
    ShortcutActivateDemo &hotKeyOwner() const { return *m_hotKeyOwner; }
    ZyPreferencePanel &preferencePanel() const { return *m_preferences; }
    GeneralPreferencesPane &generalPane() const { return *m_generalPane; }
    QWidget *preferencesWindow() const;
    QWidget *aboutWindow() const;

    // What the interface loading runs once the controls are connected.
    void awakeFromNib();

    // Centres the window, raises it to level 1 and brings it to the front with
    // the focus.
    void openPrefs();
    void showAbout();
    // Closes the window through its close control and ends the program (which
    // saves on the way out); the caller saved already.
    void terminateApp();
    // Writes the autostart entry for the running binary and says how it went.
    void addToLoginItems();
    void openSysPrefs();

private:
    void present(QWidget *window);

    Defaults &m_defaults;
    Ports m_ports;
    Outlets m_outlets;
    std::unique_ptr<ZoomAnimator> m_zoom;
    std::unique_ptr<WindowPresenter> m_presenter;
    std::unique_ptr<KeepOpenToggles> m_keepOpen;
    std::unique_ptr<TabSwitcher> m_tabs;
    std::unique_ptr<StatusItemController> m_statusItems;
    std::unique_ptr<ShortcutActivateDemo> m_hotKeyOwner;
    KeyComboRecorder *m_recorder = nullptr;
    GeneralPreferencesPane *m_generalPane = nullptr;
    std::unique_ptr<ZyPreferencePanel> m_preferences;
    std::unique_ptr<AboutWindow> m_about;
};

} // namespace vellumo
