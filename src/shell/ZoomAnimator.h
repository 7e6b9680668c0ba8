#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QVariantAnimation;
class QWidget;

namespace vellumo {

class ZoomSnapshot;

// The window zoom effect: a frameless picture of the window grows out of a
// control's screen rectangle before the real window appears, or shrinks into it
// after the real window went away. The real window is only ever shown or hidden
// whole, in its final state, so an interrupted animation never leaves a half-shown
// window; the picture takes no input, so it never eats a click.
class ZoomAnimator final : public QObject {
    Q_OBJECT
public:
    // From the request to the window's final state, picture taking included.
    static constexpr int defaultDurationMs = 160;

    explicit ZoomAnimator(QObject *parent = nullptr);
    ~ZoomAnimator() override;

    void setDuration(int msec) { m_duration = msec; }
    int duration() const { return m_duration; }

    // A window that is not on the screen grows from `from` (screen coordinates)
    // to its own frame and is then shown, raised and activated. Nothing when it
    // is visible already. A running animation is finished first.
    void zoomOn(QWidget *window, const QRect &from);
    // A visible window is taken off the screen at once and its picture shrinks
    // into `into`. Nothing when it is not visible. A running animation is
    // finished first.
    void zoomOff(QWidget *window, const QRect &into);
    // Brings a running animation to its end at once.
    void finish();
    bool isRunning() const;
    // A window is on its way onto the screen.
    bool isGrowing() const { return isRunning() && m_direction == Direction::On; }

signals:
    void finished();

private:
    enum class Direction { On, Off };
    void start(Direction direction, QWidget *window, const QRect &from, const QRect &to, qint64 spentMs);
    void complete();

    int m_duration = defaultDurationMs;
    QVariantAnimation *m_animation = nullptr;
    QTimer m_deadline;
    // How long showing the real window took the last time.
    qint64 m_showCostMs = 10;
    ZoomSnapshot *m_snapshot = nullptr;
    QPointer<QWidget> m_window;
    Direction m_direction = Direction::On;
};

} // namespace vellumo
