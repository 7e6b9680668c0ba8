#pragma once

#include <QColor>
#include <QToolButton>

namespace vellumo {

// A button that shows a colour and lets the user choose another one.
class ColorWell final : public QToolButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows the colour; announces nothing.
    void setColor(const QColor &color);

signals:
    // The user chose a colour.
    void activated(vellumo::ColorWell *well);

private:
    void chooseColor();
    void updateSwatch();

    QColor m_color = Qt::black;
};

} // namespace vellumo
