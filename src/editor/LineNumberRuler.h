#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vellumo {

// The line numbers beside a document's text, shown or hidden from the window's
// toolbar and View menu. It follows the text's scrolling and editing; the
// numbers are those goToLine: counts (the first line is 1).
class LineNumberRuler final : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberRuler(QPlainTextEdit *text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The number of the line whose top is nearest the top of the view.
    int firstShownLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPlainTextEdit *m_text;
};

} // namespace vellumo
