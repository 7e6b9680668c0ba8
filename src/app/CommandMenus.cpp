/*
 * Turns the rows of CommandTable into the main window's menus, tab buttons, keyboard shortcuts and
 * status menu. The constructor builds everything once, from widgets that must already exist. Most
 * entries go through actionFor, which names the action and connects it to the command's run
 * function; window keys and the checkable status entry make that connection themselves. Whichever
 * way a command is given, run receives the shared targets and the object that sent it. The widgets
 * and actions belong to the window or its children, while the connections end with this object.
 */
#include "CommandMenus.h"

#include "Defaults.h"
#include "Localized.h"
#include "MainViews.h"
#include "PlinkettAppDelegate.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>

namespace vellumo {

namespace {

// Kept with the action so that a test or a later menu finds an entry by what it sends.
const char *const actionProperty = "vellumoAction";

// The table holds untranslated text, looked up under the "Commands" context; without a translation
// the text comes back as it is.
QString commandText(const char *text) { return QCoreApplication::translate("Commands", text); }

} // namespace

CommandMenus::CommandMenus(const CommandTargets &targets, const MainViews &views, Defaults &defaults,
                           QObject *parent)
    : QObject(parent)
    , m_targets(targets)
    , m_views(views)
    , m_defaults(defaults)
{
    buildMenuBar();
    addTabButtons();
    addListKeys();
    addWindowKeys();
    buildStatusMenu();
}

QAction *CommandMenus::actionFor(const Command &command, const QString &text, QObject *owner)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(command.name));
    action->setProperty(actionProperty, QByteArray(command.name));
    // The run function is copied into the handler, so the connection does not hold on to the
    // command passed in. The targets are read when the action fires.
    connect(action, &QAction::triggered, this, [this, action, run = command.run] { run(m_targets, action); });
    return action;
}

QAction *CommandMenus::actionFor(const char *name, const QString &text, QObject *owner)
{
    const Command *command = CommandTable::find(name);
    // An unknown name stops a debug build here. With assertions off, the branch below returns a
    // disabled action, so callers need no null check.
    Q_ASSERT_X(command, "CommandMenus", name);
    if (!command) {
        // Shown, so that the gap is seen, but it does nothing.
        auto *action = new QAction(text, owner);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
        return action;
    }
    return actionFor(*command, text, owner);
}

void CommandMenus::buildMenuBar()
{
    QWidget *window = m_views.frame.window;
    m_menuBar = new QMenuBar(window);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    if (QLayout *layout = window->layout())
        layout->setMenuBar(m_menuBar);

    // By CommandMenu: none, File, Edit, Help, and none for the window's own keys.
    QMenu *const menus[] = {nullptr, m_menuBar->addMenu(tr("&File")), m_menuBar->addMenu(tr("&Edit")),
                            m_menuBar->addMenu(tr("&Help")), nullptr};
    for (const Command &command : CommandTable::commands()) {
        // The menu value is used directly as an index, so the array above must keep the order of
        // CommandMenu and grow with it. Commands without a menu are skipped; addWindowKeys picks
        // up the Window ones.
        QMenu *menu = menus[int(command.menu)];
        if (!menu)
            continue;
        if (command.separatorBefore)
            menu->addSeparator();
        QString text = commandText(command.text);
        // Text after a tab is drawn in the menu's shortcut column but registers no key. This shows
        // a key that is handled elsewhere, whereas command.key below is really bound.
        if (command.shownKey != QKeyCombination())
            text += QLatin1Char('\t') + QKeySequence(command.shownKey).toString(QKeySequence::NativeText);
        QAction *action = actionFor(command, text, menu);
        if (command.key != QKeyCombination())
            action->setShortcut(QKeySequence(command.key));
        menu->addAction(action);
    }
}

// Small buttons beside each tab's search field for the commands of that tab.
void CommandMenus::addTabButtons()
{
    QWidget *window = m_views.frame.window;
    QBoxLayout *row = nullptr;
    int at = 0;
    for (const TabButton &entry : CommandTable::tabButtons()) {
        // The row is found by object name, and an entry whose row is not in the window is left
        // out.
        auto *layout = window->findChild<QBoxLayout *>(QString::fromLatin1(entry.row));
        if (!layout)
            continue;
        // The position restarts whenever the row changes, so entries of one row must stand
        // together in the table. Rows A, A, B give positions 1, 2, 1; with A, B, A the third
        // button would land in front of the first.
        if (layout != row) {
            row = layout;
            at = 1; // after the search field
        }
        auto *button = new QToolButton(window);
        const QString text = commandText(entry.text);
        QAction *action = actionFor(entry.command, text, button);
        action->setToolTip(text);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // The prefix keeps the button apart from its action, which bears the plain command name.
        button->setObjectName(QStringLiteral("button_") + QString::fromLatin1(entry.command));
        layout->insertWidget(at++, button);
    }
}

void CommandMenus::addListKeys()
{
    const TabViews &tabs = m_views.tabs;
    // ListKey::list indexes this array, so its order must match the numbers used in the table.
    QTableView *const tables[] = {tabs.clippings.clippingsTable, tabs.snippets.archivsTable,
                                  tabs.snippets.itemsTable, tabs.recents.recentsTable};
    for (const ListKey &key : CommandTable::listKeys()) {
        QTableView *table = tables[key.list];
        QAction *action = actionFor(key.command, QString(), table);
        action->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
        // The keys work only while the table itself has the focus. That lets several tables share
        // them without ambiguity and leaves Backspace to the text fields.
        action->setShortcutContext(Qt::WidgetShortcut);
        table->addAction(action);
    }
}

void CommandMenus::addWindowKeys()
{
    for (const Command &command : CommandTable::commands()) {
        if (command.menu != CommandMenu::Window)
            continue;
        // These commands have no menu entry to carry a key, so a shortcut on the window does it,
        // and run gets the shortcut as its sender.
        auto *shortcut = new QShortcut(QKeySequence(command.key), m_views.frame.window);
        shortcut->setObjectName(QString::fromLatin1(command.name));
        connect(shortcut, &QShortcut::activated, this,
                [this, shortcut, run = command.run] { run(m_targets, shortcut); });
    }
}

void CommandMenus::buildStatusMenu()
{
    QWidget *window = m_views.frame.window;
    m_statusMenu = new QMenu(window);
    m_statusMenu->setObjectName(QStringLiteral("statusMenu"));
    for (const TrayEntry &entry : CommandTable::trayEntries()) {
        if (entry.kind == TrayEntry::Separator) {
            m_statusMenu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (entry.kind == TrayEntry::Plain) {
            action = actionFor(entry.command, localized(entry.text), m_statusMenu);
        } else if (entry.kind == TrayEntry::ShowsWindow) {
            action = actionFor(entry.command, localized(entry.text), m_statusMenu);
            // After the command has run: a tab entry brings the window up on that tab.
            PlinkettAppDelegate &d = m_targets.delegate;
            // Handlers run in the order they were connected, and actionFor connected the command
            // first. A window the command has already shown is left alone, as toggling is meant
            // only for one still hidden.
            connect(action, &QAction::triggered, this, [&d, window] {
                if (!window->isVisible())
                    d.toggleWindow();
            });
        } else {
            // The setting first, then the command, which follows the setting.
            action = new QAction(localized(entry.text), m_statusMenu);
            // Made by hand because actionFor would connect the command ahead of the handler that
            // stores the setting.
            action->setObjectName(QString::fromLatin1(entry.command));
            action->setCheckable(true);
            // The tick is the reverse of the setting: useMenubar false shows as checked. It is set
            // once now and again whenever the setting changes.
            const auto showTray = [this, action] { action->setChecked(!m_defaults.boolean(QStringLiteral("useMenubar"))); };
            m_defaults.observe(QStringLiteral("useMenubar"), action, showTray);
            showTray();
            const Command *command = CommandTable::find(entry.command);
            // Listens to triggered, which setChecked() does not emit, so updating the tick from
            // the setting cannot write the setting back. If the command is not found, the setting
            // still changes and nothing is run.
            connect(action, &QAction::triggered, this, [this, command, action](bool checked) {
                m_defaults.set(QStringLiteral("useMenubar"), !checked);
                if (command)
                    command->run(m_targets, action);
            });
        }
        m_statusMenu->addAction(action);
    }
}

} // namespace vellumo
