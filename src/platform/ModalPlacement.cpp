/*
 * Picks the window a dialog belongs to and readies the dialog to appear above the program's other
 * windows with the focus. What must be settled before showing is done in prepare, and an event
 * filter does the rest when the Show event arrives.
 */
#include "ModalPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace vellumo::ModalPlacement {

namespace {

bool staysOnTop(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

bool shownWindow(const QWidget *w) { return w->isWindow() && w->isVisible() && !w->isMinimized(); }

// Raises and focuses the dialog the moment it is shown: some window managers
// refuse the focus to a new window that did not ask for it.
class ActivateWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QWidget *>(watched);
            dialog->raise();
            dialog->activateWindow();
        }
        // False lets the dialog handle its own Show event.
        return false;
    }
};

} // namespace

QWidget *owner(QWidget *requested)
{
    if (requested)
        return requested->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (shownWindow(w) && staysOnTop(w))
            return w;
    return nullptr;
}

void prepare(QDialog &dialog)
{
    const auto windows = QApplication::topLevelWidgets();
    // The dialog itself is left out, so that its own flag does not count as another window's.
    const bool anyOnTop = std::any_of(windows.cbegin(), windows.cend(), [&dialog](const QWidget *w) {
        return w != &dialog && shownWindow(w) && staysOnTop(w);
    });
    // Set before showing, because changing window flags hides a widget that is already visible.
    if (anyOnTop)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The dialog is the filter's parent and deletes it.
    dialog.installEventFilter(new ActivateWhenShown(&dialog));
}

} // namespace vellumo::ModalPlacement
