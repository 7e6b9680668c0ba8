/*
 * Builds the menu bar, the small buttons beside the search fields and the delete keys of the
 * tables, and ties each to a method of the target by name. Every control goes through
 * connectAction, which looks the name up at run time, so this code needs no knowledge of the
 * target's class. A misspelt name therefore shows up as a disabled entry, not as a compile error.
 * The method name also serves as the action's object name, by which a menu entry is found again.
 */
#include "LibraryMenus.h"

#include "LibraryOutlets.h"

#include <QAction>
#include <QBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QTableView>
#include <QToolButton>

namespace vellumo {

namespace {

// Kept with the action so that a test or a later menu finds an entry by what it sends.
const char *const actionProperty = "vellumoAction";

} // namespace

// Looks in the target's meta-object for a method taking one QObject pointer: "newItem" is searched
// as "newItem(QObject*)". The signature must be in Qt's normalised form, with no space before the
// star, and the method must be known to moc, for instance as a slot. When the lookup fails the
// action is disabled and gets neither the property nor a connection.
bool LibraryMenus::connectAction(QAction *action, QObject *target, const char *name)
{
    const QByteArray signature = QByteArray(name) + "(QObject*)";
    if (!target || target->metaObject()->indexOfMethod(signature.constData()) < 0) {
        action->setEnabled(false);
        return false;
    }
    action->setProperty(actionProperty, QByteArray(name));
    const QByteArray method(name);
    // The name is captured as a byte array, so the lambda does not depend on the caller's pointer.
    // The direct call finishes the command before the trigger returns, and the command receives
    // the action as its sender.
    connect(action, &QAction::triggered, target, [target, action, method] {
        QMetaObject::invokeMethod(target, method.constData(), Qt::DirectConnection, Q_ARG(QObject *, action));
    });
    return true;
}

LibraryMenus::LibraryMenus(const LibraryOutlets &outlets, QObject *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
    // With a window, the bar belongs to it and is handed to its layout, which keeps room for it
    // above the content. Without one, the bar has no parent, so its deletion is tied to the end of
    // this object.
    if (outlets.window) {
        m_menuBar = new QMenuBar(outlets.window);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        if (QLayout *layout = outlets.window->layout())
            layout->setMenuBar(m_menuBar);
    } else {
        m_menuBar = new QMenuBar;
        connect(this, &QObject::destroyed, m_menuBar, &QObject::deleteLater);
    }

    QMenu *file = m_menuBar->addMenu(tr("&File"));
    add(file, tr("New &Snippet"), "newItem", QKeySequence(Qt::CTRL | Qt::Key_N));
    add(file, tr("New &Group…"), "openGroupsPanel", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    add(file, tr("&Add Clipping to Group…"), "openAddArchivePanl", QKeySequence(Qt::CTRL | Qt::Key_G));
    add(file, tr("Put on the &File Shelf"), "addToFiles");
    file->addSeparator();
    add(file, tr("&Export Text…"), "exportText", QKeySequence(Qt::CTRL | Qt::Key_E));
    add(file, tr("Export Groups…"), "exportArchive");
    add(file, tr("&Import Groups…"), "importArchive");
    file->addSeparator();
    add(file, tr("&Print…"), "print", QKeySequence(Qt::CTRL | Qt::Key_P));
    // Also here, not only in the tray menu: a desktop without a tray, or a
    // keyboard, must still reach them.
    file->addSeparator();
    add(file, tr("Pr&eferences…"), "openPrefs", QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add(file, tr("&Quit Vellumo"), "terminateApp", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *edit = m_menuBar->addMenu(tr("&Edit"));
    // Return is the lists' own key (a table's activation); the menu only shows it.
    add(edit, tr("Paste &Back") + QStringLiteral("\t") + tr("Return"), "insertItem");
    // Shift is part of the key, which leaves plain Ctrl+C to the text fields.
    add(edit, tr("&Copy"), "copyItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    edit->addSeparator();
    // Delete belongs to each list (a key of the focused table), so that it keeps
    // deleting characters in the search fields and the editor.
    add(edit, tr("&Delete") + QStringLiteral("\t") + QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText),
        "deleteShown");
    add(edit, tr("Delete Group"), "deleteGroup", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    add(edit, tr("Clear Clippings"), "clearClippingList", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    add(edit, tr("Clear Recent Documents"), "clearRecentList");
    edit->addSeparator();
    // Ctrl+F is the window's own key for the shown tab's search field.
    add(edit, tr("&Find") + QStringLiteral("\t") + QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText),
        "searchItem");
    add(edit, tr("Select &Next"), "selectNext", QKeySequence(Qt::CTRL | Qt::Key_Down));
    add(edit, tr("Select P&revious"), "selectPrevious", QKeySequence(Qt::CTRL | Qt::Key_Up));

    QMenu *help = m_menuBar->addMenu(tr("&Help"));
    add(help, tr("&Keyboard Commands"), "openSheet");
    add(help, tr("&About Vellumo"), "showAbout");

    addTabButtons(outlets);
    addListKeys(outlets);
}

// The menu owns the action. The object name is set before connecting, so an entry can be found by
// action() even when the target lacks the method and it is disabled.
QAction *LibraryMenus::add(QWidget *menu, const QString &text, const char *name, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, menu);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    menu->addAction(action);
    connectAction(action, m_target, name);
    return action;
}

// Searches the menu bar and, through it, its menus, and returns the first entry whose object name
// matches.
QAction *LibraryMenus::action(const char *name) const
{
    const QString objectName = QString::fromLatin1(name);
    for (QAction *action : m_menuBar->findChildren<QAction *>(objectName))
        return action;
    return nullptr;
}

// Small buttons beside each tab's search field for the commands of that tab.
void LibraryMenus::addTabButtons(const LibraryOutlets &outlets)
{
    if (!outlets.window)
        return;
    // Finds a tab's top row by its object name and does nothing when the window has no such
    // layout. The position rises with each button, so they keep the order of the list: on the
    // clippings tab "Add to Group…" goes to 1 and "Clear" to 2.
    const auto place = [&](const char *layoutName, QList<std::pair<QString, const char *>> buttons) {
        auto *layout = outlets.window->findChild<QBoxLayout *>(QString::fromLatin1(layoutName));
        if (!layout)
            return;
        int at = 1; // after the search field
        for (const auto &[text, name] : buttons) {
            auto *button = new QToolButton(outlets.window);
            // The button shows its default action, so an action that connectAction disables also
            // greys out the button. The action belongs to the button and has no shortcut, which
            // keeps it from competing with the menu entry of the same name.
            auto *action = new QAction(text, button);
            action->setObjectName(QString::fromLatin1(name));
            action->setToolTip(text);
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            button->setObjectName(QStringLiteral("button_") + QString::fromLatin1(name));
            connectAction(action, m_target, name);
            layout->insertWidget(at++, button);
        }
    };
    place("clippingsTop", {{tr("Add to Group…"), "openAddArchivePanl"}, {tr("Clear"), "clearClippingList"}});
    place("snippetsTop", {{tr("New Group…"), "openGroupsPanel"},
                          {tr("Delete Group"), "deleteGroup"},
                          {tr("New Snippet"), "newItem"},
                          {tr("Delete Snippet"), "deleteItem"}});
    place("recentsTop", {{tr("Put on Shelf"), "addToFiles"}, {tr("Clear"), "clearRecentList"}});
}

void LibraryMenus::addListKeys(const LibraryOutlets &outlets)
{
    const QList<std::pair<QTableView *, const char *>> lists{{outlets.tabs.clippings.clippingsTable, "deleteClipping"},
                                                              {outlets.tabs.snippets.archivsTable, "deleteGroup"},
                                                              {outlets.tabs.snippets.itemsTable, "deleteItem"},
                                                              {outlets.tabs.recents.recentsTable, "deleteRecent"}};
    for (const auto &[table, name] : lists) {
        if (!table)
            continue;
        auto *action = new QAction(table);
        action->setObjectName(QString::fromLatin1(name));
        // Both keys delete, for keyboards where Backspace is the handier one.
        action->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
        // The key works only while the table itself has the focus. With Qt's default window-wide
        // context, the same keys on several tables would be ambiguous and none of the actions
        // would trigger.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Being the action's parent is not enough: a shortcut is active only once its action has
        // been added to a widget.
        table->addAction(action);
        connectAction(action, m_target, name);
    }
}

} // namespace vellumo
