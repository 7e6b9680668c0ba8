#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QPushButton;

namespace vellumo {

// The sheet the library shows on the main window: the keyboard commands of the
// lists, at hand. Its button sends closeSheet.
class LibrarySheet final : public QDialog {
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>; // keys, what they do

    explicit LibrarySheet(QWidget *parent = nullptr);

    // Where the rows come from, asked at each opening so that a changed hot key
    // shows; without it the sheet lists the lists' own keys.
    void setRows(std::function<QList<Row>()> rows) { m_rows = std::move(rows); }
    QString shownText() const;

    QPushButton *closeButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRows(const QList<Row> &rows);

    QLabel *m_label = nullptr;
    std::function<QList<Row>()> m_rows;
};

} // namespace vellumo
