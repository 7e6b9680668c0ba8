#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenuBar;
class QToolButton;

namespace vellumo {

struct LibraryOutlets;

// The library's menus, tab buttons and list keys. Each of them sends a named
// action to the target (the application delegate), as a control of the
// interface does; an action the target does not have leaves its entry disabled.
class LibraryMenus final : public QObject {
    Q_OBJECT
public:
    LibraryMenus(const LibraryOutlets &outlets, QObject *target, QObject *parent = nullptr);

    QMenuBar *menuBar() const { return m_menuBar; }
    // The entry or button that sends action ("newItem"); null when there is none.
    QAction *action(const char *name) const;

    // Connects a control's action by name; false when the target lacks it.
    static bool connectAction(QAction *action, QObject *target, const char *name);

private:
    QAction *add(QWidget *menu, const QString &text, const char *name, const QKeySequence &shortcut = {});
    void addTabButtons(const LibraryOutlets &outlets);
    void addListKeys(const LibraryOutlets &outlets);

    QObject *m_target;
    QMenuBar *m_menuBar = nullptr;
};

} // namespace vellumo
