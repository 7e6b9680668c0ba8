#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace Ui {
class Vozavidadi;
}

namespace vellumo {

class AlertPort;
class Defaults;
class Mailer;

// Loads the feedback window ("Vozavidadi") and keeps it, hidden between uses,
// for the rest of the run.
class FeedbackController final : public QObject {
    Q_OBJECT
public:
    FeedbackController(Defaults &defaults, AlertPort &alerts, QObject *parent = nullptr);
    ~FeedbackController() override;

    QWidget *window() const { return m_window.get(); }
    Mailer &mailer() const { return *m_mailer; }
    Ui::Vozavidadi &ui() const { return *m_ui; }

    // Shows the window, in front, with the form as it was left.
    void showWindow();

private:
    void windowDidLoad();

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::Vozavidadi> m_ui;
    Mailer *m_mailer = nullptr;
};

} // namespace vellumo
