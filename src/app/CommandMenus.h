#pragma once

#include "CommandTable.h"

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace vellumo {

class Defaults;
struct Command;
struct MainViews;

// The menus, the tab buttons, the lists' Delete keys, the window's own keys
// and the tray menu, all made from the command table: each entry calls its command's function
// directly, so there is nothing to look up when the user chooses it.
class CommandMenus final : public QObject {
    Q_OBJECT
public:
    CommandMenus(const CommandTargets &targets, const MainViews &views, Defaults &defaults, QObject *parent = nullptr);

    QMenuBar *menuBar() const { return m_menuBar; }
    QMenu *statusMenu() const { return m_statusMenu; }

private:
    void buildMenuBar();
    void addTabButtons();
    void addListKeys();
    void addWindowKeys();
    void buildStatusMenu();
    // An action that runs the command with itself as the sender.
    QAction *actionFor(const Command &command, const QString &text, QObject *owner);
    QAction *actionFor(const char *command, const QString &text, QObject *owner);

    CommandTargets m_targets;
    const MainViews &m_views;
    Defaults &m_defaults;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_statusMenu = nullptr;
};

} // namespace vellumo
