#pragma once

#include <functional>

#include <QList>
#include <QObject>

class QAbstractItemView;

namespace vellumo {

// The gestures on a list that send its entry back: a double-click on an entry,
// and Return or Enter while the list has the focus. Not the view's activation,
// which many desktops give to a single click: one click only selects, and a
// selection must never type into another program.
class PasteBackGestures final : public QObject {
    Q_OBJECT
public:
    PasteBackGestures(const QList<QAbstractItemView *> &lists, std::function<void(QObject *list)> pasteBack,
                      QObject *parent = nullptr);

    // Return and Enter, with no modifier but the keypad's.
    static bool isPasteKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QObject *)> m_pasteBack;
};

} // namespace vellumo
