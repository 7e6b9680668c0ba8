#pragma once

#include <QAction>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

#include <functional>

class QMainWindow;

namespace vellumo {

class Defaults;

// The document windows' customisable toolbar. Its items are New, Print, Ruler,
// Inspector, Colors, Fonts and Documents; the window that shows it hands in the
// command each item reaches, as an action or a callback. An item whose command
// was not handed in is shown disabled, so no button ever does nothing. The
// user's arrangement is kept in the settings under the toolbar's identifier and
// comes back on the next window and the next run. The Documents item is in the
// first arrangement only: once the user takes it off, nothing offers it again.
class GridSampleToolbarController final : public QObject {
    Q_OBJECT
public:
    static const QString toolbarIdentifier;
    // Stand-ins that may appear any number of times.
    static const QString separatorItemIdentifier;
    static const QString spaceItemIdentifier;
    static const QString flexibleSpaceItemIdentifier;
    // The key of the arrangement inside the stored configuration.
    static const QString itemIdentifiersKey;

    explicit GridSampleToolbarController(Defaults &defaults, QObject *parent = nullptr);
    ~GridSampleToolbarController() override;

    QToolBar *toolbar() const { return m_toolbar; }
    // Puts the toolbar at the top of the window, which then owns it.
    void attach(QMainWindow *window);

    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    static bool isStandIn(const QString &identifier);
    // The label, palette label and tool tip of an item; empty for other identifiers.
    static QString labelFor(const QString &identifier);
    // A new item for one of the seven identifiers, owned by `parent`; nullptr for
    // any other identifier.
    QAction *itemForItemIdentifier(const QString &identifier, QObject *parent) const;

    // The command an item reaches. An action lends its enabled and checked state
    // to the item; a callback keeps it enabled. Handing in nothing disables it.
    void setCommand(const QString &identifier, QAction *command);
    void setCommand(const QString &identifier, std::function<void()> command);

    // The arrangement shown now, stand-ins included.
    QStringList itemIdentifiers() const { return m_identifiers; }
    // Shows an arrangement and stores it. Identifiers the toolbar does not know
    // are dropped, and an item appears once.
    void setItemIdentifiers(const QStringList &identifiers);
    // The toolbar's item for an identifier, when it is shown.
    QAction *shownItem(const QString &identifier) const;
    // What the customisation palette offers: the allowed items.
    static QStringList paletteItemIdentifiers() { return toolbarAllowedItemIdentifiers(); }

    // Opens the customisation dialog over the toolbar's window.
    void runCustomizationPalette();

signals:
    void itemIdentifiersChanged(const QStringList &identifiers);

private:
    struct Command {
        QPointer<QAction> action;
        std::function<void()> callback;
    };
    QStringList storedIdentifiers() const;
    QStringList cleaned(const QStringList &identifiers, bool keepDocuments) const;
    void rebuild();
    void connectItem(QAction *item, const QString &identifier);

    Defaults &m_defaults;
    QPointer<QToolBar> m_toolbar;
    QStringList m_identifiers;
    QHash<QString, Command> m_commands;
    QHash<QString, QPointer<QAction>> m_shown;
};

} // namespace vellumo
