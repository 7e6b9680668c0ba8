#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace vellumo {

// The one main window with its four tabs. Its form is its own: the interface
// reads the form once to build the views it hands out, and nothing else sees it.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    const Ui::MainWindow &form() const { return *m_form; }

private:
    std::unique_ptr<Ui::MainWindow> m_form;
};

} // namespace vellumo
