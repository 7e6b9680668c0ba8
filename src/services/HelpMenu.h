#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QWidget;

namespace vellumo {

class AlertPort;
class Defaults;
class FeedbackController;

// The Help menu's commands: the feedback window and the maker's web pages,
// opened in the user's browser.
class HelpMenu final : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    struct Outlets {
        std::function<void()> hideMainWindow; // when the feedback window opens
        QWidget *aboutWindow = nullptr; // put away by the home and acknowledgements pages
    };

    // Without an opener, pages open through the desktop's default browser.
    HelpMenu(Defaults &defaults, AlertPort &alerts, Outlets outlets, UrlOpener openUrl = {}, QObject *parent = nullptr);
    ~HelpMenu() override;

    // "Send Feedback…", then the four pages, ready for a menu.
    const QList<QAction *> &actions() const { return m_actions; }
    // Made on the first showFeedback.
    FeedbackController *feedbackController() const { return m_feedback; }

public slots:
    void showFeedback(QObject *sender = nullptr);
    void openOrlith(QObject *sender = nullptr);
    void openACK(QObject *sender = nullptr);
    void openSupport(QObject *sender = nullptr);
    void openManual(QObject *sender = nullptr);

private:
    Defaults &m_defaults;
    AlertPort &m_alerts;
    Outlets m_outlets;
    UrlOpener m_openUrl;
    FeedbackController *m_feedback = nullptr;
    QList<QAction *> m_actions;
};

} // namespace vellumo
