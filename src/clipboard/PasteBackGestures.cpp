/*
 * Turns a double-click, or Return or Enter, on one of several lists into a call of a single
 * callback, which is handed the list concerned. Double-clicks arrive by signal, key presses
 * through an event filter installed on each list; null lists are skipped.
 */
#include "PasteBackGestures.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace vellumo {

PasteBackGestures::PasteBackGestures(const QList<QAbstractItemView *> &lists,
                                     std::function<void(QObject *list)> pasteBack, QObject *parent)
    : QObject(parent)
    , m_pasteBack(std::move(pasteBack))
{
    for (QAbstractItemView *list : lists) {
        if (!list)
            continue;
        connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex &index) {
            if (index.isValid() && m_pasteBack)
                m_pasteBack(list);
        });
        list->installEventFilter(this);
    }
}

bool PasteBackGestures::isPasteKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out before the comparison;
    // Shift+Return keeps its Shift bit and is refused.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool PasteBackGestures::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isPasteKey(key->key(), key->modifiers()))
        return false;
    // Taken here, so that the view does not also activate the entry.
    if (m_pasteBack)
        m_pasteBack(watched);
    return true;
}

} // namespace vellumo
