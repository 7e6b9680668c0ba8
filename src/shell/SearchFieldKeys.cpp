#include "SearchFieldKeys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace vellumo {

namespace {

bool withoutModifiers(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Typing, not a command: text that shows, without Ctrl, Alt or Meta held.
// Space stays the list's: it marks a shelf entry kept and checks a check box.
bool isTyping(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || key->key() == Qt::Key_Space)
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

} // namespace

SearchFieldKeys::SearchFieldKeys(const QList<Tab> &tabs, std::function<void(QObject *sender)> pasteBack,
                                 QObject *parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_pasteBack(std::move(pasteBack))
{
    for (const Tab &tab : std::as_const(m_tabs)) {
        if (!tab.searchField)
            continue;
        tab.searchField->installEventFilter(this);
        if (tab.list)
            tab.list->installEventFilter(this);
        for (QAbstractItemView *list : tab.otherLists)
            if (list)
                list->installEventFilter(this);
    }
}

bool SearchFieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    for (const Tab &tab : std::as_const(m_tabs)) {
        if (!tab.searchField)
            continue;
        if (watched == tab.searchField)
            return fieldKey(tab, key->key(), key->modifiers());
        const bool ownList = watched == tab.list || tab.otherLists.contains(watched);
        if (!ownList)
            continue;
        if (!isTyping(key))
            return false;
        // The field takes over with the character added at the end of what the
        // user searched for so far.
        tab.searchField->setFocus(Qt::ShortcutFocusReason);
        tab.searchField->deselect();
        tab.searchField->end(false);
        tab.searchField->insert(key->text());
        return true;
    }
    return false;
}

bool SearchFieldKeys::fieldKey(const Tab &tab, int key, Qt::KeyboardModifiers modifiers)
{
    if (!tab.list || !withoutModifiers(modifiers))
        return false;
    if (key == Qt::Key_Down) {
        selectSomething(tab.list);
        tab.list->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tab.returnPastesBack) {
        // Nothing shown, nothing sent: an empty search result is not the last
        // entry that happened to be selected before.
        if (!selectSomething(tab.list))
            return true;
        if (m_pasteBack)
            m_pasteBack(tab.list);
        return true;
    }
    return false;
}

bool SearchFieldKeys::selectSomething(QAbstractItemView *list)
{
    QAbstractItemModel *model = list->model();
    QItemSelectionModel *selection = list->selectionModel();
    if (!model || !selection || model->rowCount() == 0)
        return false;
    if (selection->hasSelection())
        return true;
    const QModelIndex first = model->index(0, 0);
    selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace vellumo
