#include "ZoomAnimator.h"

#include "ZoomSnapshot.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace vellumo {

namespace {

// The end comes from a precise timer a little before the deadline, not from the
// animation's own ticks, which come a frame apart and late under load.
constexpr qint64 marginMs = 8;

// Without a control to start from, the picture grows from the window's middle.
QRect orDefault(const QRect &rect, const QRect &frame)
{
    if (rect.isValid() && !rect.isEmpty())
        return rect;
    return QRect(frame.center(), QSize(1, 1));
}

// A picture of the window as it will look, taken without putting it on screen.
QPixmap pictureOf(QWidget *window)
{
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    return window->grab();
}

} // namespace

ZoomAnimator::ZoomAnimator(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &ZoomAnimator::finish);
}

ZoomAnimator::~ZoomAnimator()
{
    finish();
    delete m_snapshot;
}

bool ZoomAnimator::isRunning() const { return m_animation != nullptr; }

void ZoomAnimator::zoomOn(QWidget *window, const QRect &from)
{
    QElapsedTimer clock;
    clock.start();
    finish();
    if (!window || window->isVisible())
        return;
    const QRect frame = window->geometry();
    if (m_duration <= 0) {
        m_window = window;
        m_direction = Direction::On;
        complete();
        return;
    }
    start(Direction::On, window, orDefault(from, frame), frame, clock.elapsed());
}

void ZoomAnimator::zoomOff(QWidget *window, const QRect &into)
{
    QElapsedTimer clock;
    clock.start();
    finish();
    if (!window || !window->isVisible())
        return;
    const QRect frame = window->geometry();
    if (m_duration <= 0) {
        window->hide();
        emit finished();
        return;
    }
    start(Direction::Off, window, frame, orDefault(into, frame), clock.elapsed());
}

void ZoomAnimator::start(Direction direction, QWidget *window, const QRect &from, const QRect &to, qint64 spentMs)
{
    QElapsedTimer clock;
    clock.start();
    m_window = window;
    m_direction = direction;
    if (!m_snapshot)
        m_snapshot = new ZoomSnapshot;
    m_snapshot->setPicture(pictureOf(window));
    m_snapshot->setGeometry(from);
    // The real window leaves the screen before its picture moves.
    if (direction == Direction::Off)
        window->hide();
    m_snapshot->show();

    m_animation = new QVariantAnimation(this);
    // Taking the picture counts against the duration, and so does showing the
    // real window at the end (as long as that took the last time).
    const qint64 atEnd = direction == Direction::On ? m_showCostMs : 0;
    const int remaining = int(qMax<qint64>(1, m_duration - spentMs - clock.elapsed() - marginMs - atEnd));
    m_animation->setDuration(remaining);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->setEasingCurve(direction == Direction::On ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, m_snapshot,
            [this](const QVariant &value) { m_snapshot->setGeometry(value.toRect()); });
    connect(m_animation, &QVariantAnimation::finished, this, &ZoomAnimator::complete);
    m_deadline.start(remaining);
    m_animation->start();
}

void ZoomAnimator::finish()
{
    if (m_animation)
        complete();
}

void ZoomAnimator::complete()
{
    m_deadline.stop();
    if (m_animation) {
        QVariantAnimation *animation = m_animation;
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
    // The window appears before its picture goes, so nothing flickers between.
    if (m_direction == Direction::On && m_window) {
        QElapsedTimer clock;
        clock.start();
        QWidget *window = m_window;
        window->show();
        window->raise();
        window->activateWindow();
        m_showCostMs = qMin<qint64>(clock.elapsed(), m_duration / 2);
    }
    if (m_snapshot)
        m_snapshot->hide();
    m_window = nullptr;
    emit finished();
}

} // namespace vellumo
