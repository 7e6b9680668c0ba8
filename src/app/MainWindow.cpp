#include "MainWindow.h"

namespace vellumo {

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
}

} // namespace vellumo
