/*
 * Builds the window's widgets from its form; the destructor sits where the form's type is
 * complete.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

namespace vellumo {

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Ui::MainWindow>())
{
    m_form->setupUi(this);
}

MainWindow::~MainWindow() = default;

} // namespace vellumo
