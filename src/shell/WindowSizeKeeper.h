#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vellumo {

class Defaults;

// Keeps the size the user gave the main window in the settings, so that the
// next start opens it as large as it was left. Only the size: where it opens
// is the presenter's business ("prefsDontCenter").
class WindowSizeKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *widthKey = "mainWindowWidth";
    static constexpr const char *heightKey = "mainWindowHeight";

    // Gives the window the kept size at once, when there is one.
    WindowSizeKeeper(Defaults &defaults, QWidget *window, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restore();

    Defaults &m_defaults;
    QPointer<QWidget> m_window;
};

} // namespace vellumo
