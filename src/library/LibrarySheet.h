#pragma once

#include <QDialog>

class QPushButton;

namespace vellumo {

// The sheet the library shows on the main window: the keyboard commands of the
// lists, at hand. Its button sends closeSheet.
class LibrarySheet final : public QDialog {
    Q_OBJECT
public:
    explicit LibrarySheet(QWidget *parent = nullptr);

    QPushButton *closeButton;
};

} // namespace vellumo
