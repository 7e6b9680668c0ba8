#pragma once

class QDialog;
class QWidget;

namespace vellumo {

// Where an alert, sheet or panel of ours opens. The main window and the
// preferences stay on top of every other window, so a dialog that is merely
// modal would open underneath them, grab the keyboard and leave the program
// looking frozen. A dialog placed here belongs to the window it was asked for
// (or the one in use), stays on top whenever one of our windows does, and takes
// the focus once it is shown, whatever the window manager's focus rules.
namespace ModalPlacement {

// The window a dialog belongs to: the one asked for, else the modal dialog or
// window in use, else a shown window of ours that stays on top.
QWidget *owner(QWidget *requested);

// Call before exec(); the dialog must not be shown yet.
void prepare(QDialog &dialog);

} // namespace ModalPlacement
} // namespace vellumo
