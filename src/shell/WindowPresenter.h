#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace vellumo {

class ActivationPort;
class Defaults;
class ListController;
class ZoomAnimator;

// Shows, brings forward and hides the main window, with the zoom animation out
// of and back into the control that asked, and opens it on the tab, field and
// selection the settings ask for. Every path goes through the toggle and close
// controls, whose actions land here.
class WindowPresenter final : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget *window = nullptr;
        QAbstractButton *closeButton = nullptr;
        // The search fields of tabs 0 to 3, in tab order.
        QList<QLineEdit *> searchFields;
        // The lists whose first entry each opening selects unless "prefsSelectLast":
        // the file shelf, the clippings, the snippets and the recent documents.
        QList<ListController *> openingLists;
        // The list of each tab, tabs 0 to 3, which has the keyboard at an
        // opening unless the search field is asked for.
        QList<QWidget *> tabLists;
    };

    WindowPresenter(Defaults &defaults, ZoomAnimator &zoom, ActivationPort &activation, Outlets outlets,
                    QObject *parent = nullptr);

    // The control's rectangle on the screen; empty for anything but a widget.
    static QRect zoomRect(const QObject *sender);

    // Hides the window when it is shown and in front, brings it forward when it
    // is shown behind others, opens it otherwise.
    void toggleWindowAction(QObject *sender);
    // Hides the window (zooming into the sender) and empties the search fields;
    // the program stays in front.
    void closeWindow(QObject *sender);
    // The program lost the focus: the window closes through the close control
    // unless "prefsAutoHide" keeps it open.
    void applicationWillResignActive();

    // Brings the program in front of the others: the windows that hiding the
    // program put away come back, and the main window, when shown, gets the focus.
    void activateIgnoringOtherApps();
    // Puts all the program's windows away and hands the focus back to the program
    // used before. Modal alerts stay.
    void hideApplication();

    // The search field of the tab that "selectedTabIndex" names, focused with its
    // text selected; nothing for an index outside 0..3.
    void focusSearchField();
    // The list of the tab that "selectedTabIndex" names, focused, so that Down,
    // Up and Return act on the entries at once.
    void focusShownList();

    // Shown and holding the keyboard focus, as the display server has it.
    bool isWindowKey() const;

private:
    void open(const QRect &zoomFrom);
    void bringForward();
    void takeOff(const QRect &zoomInto);
    void clearSearchFields();
    void centre();
    bool animate() const;

    Defaults &m_defaults;
    ZoomAnimator &m_zoom;
    ActivationPort &m_activation;
    Outlets m_outlets;
    QList<QPointer<QWidget>> m_putAway;
    bool m_focusWhenShown = false;
    // Each bringing forward counts, so that a report of a lost focus can tell
    // whether it came before or after the program last asked for the focus.
    quint64 m_focusRequests = 0;
    quint64 m_requestsAtLoss = 0;
};

} // namespace vellumo
