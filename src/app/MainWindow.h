#pragma once

#include "ui_MainWindow.h"

#include <QWidget>

namespace vellumo {

// The one main window with its four tabs; its widgets are the interface's outlets.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    Ui::MainWindow ui;
};

} // namespace vellumo
