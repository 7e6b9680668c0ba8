/*
 * Creates the window's shortcuts once, at construction, and turns each key into a button click or
 * a call of a function it was given. The shortcuts are children of the window, but their
 * connections end with this object, so it must live as long as the keys should work.
 */
#include "WindowShortcuts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace vellumo {

WindowShortcuts::WindowShortcuts(QWidget *window, QAbstractButton *closeButton, std::function<void()> find,
                                 std::function<void(int)> showTab, QObject *parent)
    : QObject(parent)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("closeShortcut"));
    QPointer<QAbstractButton> close = closeButton;
    connect(escape, &QShortcut::activated, this, [close] {
        if (close)
            close->click();
    });

    auto *search = new QShortcut(QKeySequence::Find, window);
    search->setObjectName(QStringLiteral("findShortcut"));
    // Called unchecked, like showTab below: an empty std::function would throw.
    connect(search, &QShortcut::activated, this, [find] { find(); });

    for (int tab = 0; tab < 4; ++tab) {
        // Tab 0 gets Ctrl+1 and the name tabShortcut1, tab 3 gets Ctrl+4.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tab)), window);
        shortcut->setObjectName(QStringLiteral("tabShortcut%1").arg(tab + 1));
        connect(shortcut, &QShortcut::activated, this, [showTab, tab] { showTab(tab); });
    }
}

} // namespace vellumo
