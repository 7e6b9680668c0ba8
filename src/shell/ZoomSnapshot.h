#pragma once

#include <QPixmap>
#include <QWidget>

namespace vellumo {

// The picture that the zoom animation moves: an undecorated window above the
// others that takes neither the focus nor any input.
class ZoomSnapshot final : public QWidget {
    Q_OBJECT
public:
    ZoomSnapshot();

    void setPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace vellumo
