#pragma once

#include <functional>

#include <QList>
#include <QObject>

class QAbstractItemView;
class QLineEdit;

namespace vellumo {

// The keys between a tab's search field and its lists, so that the keyboard
// alone goes from typing a few letters to the entry sent back: Down in the
// field moves into the list, Return in the field sends the selected entry back
// (the first shown one when none is selected), and a character typed into a
// list goes on in the search field (Space stays the list's).
class SearchFieldKeys final : public QObject {
    Q_OBJECT
public:
    struct Tab {
        QLineEdit *searchField = nullptr;
        // The list Down moves into and Return sends from.
        QAbstractItemView *list = nullptr;
        // The other lists of the tab whose typing goes into the field too.
        QList<QAbstractItemView *> otherLists;
        // Whether Return in the field sends the list's entry back.
        bool returnPastesBack = false;
    };

    SearchFieldKeys(const QList<Tab> &tabs, std::function<void(QObject *sender)> pasteBack,
                    QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fieldKey(const Tab &tab, int key, Qt::KeyboardModifiers modifiers);
    // Makes the first shown row current and selected when nothing is selected.
    static bool selectSomething(QAbstractItemView *list);

    QList<Tab> m_tabs;
    std::function<void(QObject *)> m_pasteBack;
};

} // namespace vellumo
