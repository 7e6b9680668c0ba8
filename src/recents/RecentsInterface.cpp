/*
 * Wires the Recent tab together: the constructor takes over the two owned ports, builds a tracker
 * and a command object on the same list controller, then makes one action per row of a table.
 * Buttons, keys and the context menu all trigger the same QAction, whose handler forwards to the
 * tracker or the commands. Following starts with awakeFromNib(), which the constructor does not
 * call. writeUsedDocuments() goes the other way, from the controller's entries to a file of paths.
 */
#include "RecentsInterface.h"

#include "DNDArrayControllerRecent.h"
#include "Defaults.h"
#include "ListController.h"
#include "RecentCommands.h"
#include "RecentDocumentFiles.h"
#include "RecentListPort.h"
#include "UsedDocuments.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace vellumo {

RecentsInterface::RecentsInterface(RecentsOutlets outlets, RecentsPorts ports, QObject *parent)
    : QObject(parent)
    , m_recentList(std::move(ports.recentList))
    , m_documents(std::move(ports.documents))
    , m_list(outlets.recentController)
    , m_usedDocumentsPath(outlets.usedDocumentsPath)
{
    Q_ASSERT(outlets.defaults && m_recentList && m_documents);
    // The tracker gets references through the members, because the moves above have left the
    // pointers in ports empty.
    m_tracker = new DNDArrayControllerRecent(outlets.recentController, outlets.recentsTable, outlets.window,
                                             *outlets.defaults,
                                             {*m_recentList, ports.alerts, ports.panels, *m_documents},
                                             m_usedDocumentsPath, this);
    m_commands = new RecentCommands(outlets.recentController, *outlets.defaults, ports.alerts, outlets.window,
                                    outlets.activateIgnoringOtherApps, this);
    addControls(outlets);
}

// Defined here because the header only forward-declares the port types, and unique_ptr needs them
// complete to delete them.
RecentsInterface::~RecentsInterface() = default;

void RecentsInterface::addControls(const RecentsOutlets &outlets)
{
    struct Control {
        const char *name;
        QString text;
        QKeySequence key;
        std::function<void(QObject *)> run;
        bool button;
    };
    const QList<Control> controls{
        {"addFile", tr("Add…"), QKeySequence(Qt::CTRL | Qt::Key_O), [this](QObject *s) { m_tracker->addFile(s); }, true},
        {"handleTimer", tr("Refresh"), QKeySequence(QKeySequence::Refresh),
         [this](QObject *s) { m_tracker->handleTimer(s); }, true},
        {"handleTimerDemo", tr("Refresh with Documents Not Taken Before"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
         [this](QObject *s) { m_tracker->handleTimerDemo(s); }, false},
        {"remove", tr("Delete File…"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
         [this](QObject *s) { m_tracker->remove(s); }, true},
        // Clearing and removing from the list keep the keys and menu entries
        // the window gives them; here they are only in the table's menu.
        {"deleteRecent", tr("Remove from List"), {}, [this](QObject *s) { m_commands->deleteRecent(s); }, false},
        {"clearRecentList", tr("Clear List"), {}, [this](QObject *s) { m_commands->clearRecentList(s); }, false},
    };
    QTableView *table = outlets.recentsTable;
    if (table) {
        // A menu of our own: the table also carries the window's key actions,
        // which have no text to show.
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the position in the viewport's coordinates, so the viewport maps it.
        // m_actions is read when the menu opens, after the loop below has filled it. exec()
        // returns once the menu closes, so the menu can live on the stack; it does not own the
        // actions.
        connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &at) {
            QMenu menu(table);
            menu.addActions(m_actions);
            menu.exec(table->viewport()->mapToGlobal(at));
        });
    }
    for (const Control &control : controls) {
        auto *action = new QAction(control.text, table ? static_cast<QObject *>(table) : this);
        action->setObjectName(QString::fromLatin1(control.name));
        action->setToolTip(control.text);
        if (!control.key.isEmpty()) {
            action->setShortcut(control.key);
            // Keys of the list: while the table has the focus, so that they
            // never take a key from the search field or another tab.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // Copied into the handler, since controls is gone when addControls() returns. The action
        // passes itself as the sender.
        const auto run = control.run;
        connect(action, &QAction::triggered, this, [run, action] { run(action); });
        if (table)
            table->addAction(action);
        m_actions.append(action);
        // The button takes its text and tooltip from the action and triggers it when clicked. The
        // first row gives an action named "addFile" and a button named "button_addFile".
        if (control.button && outlets.recentsTop && outlets.window) {
            auto *button = new QToolButton(outlets.window);
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            button->setObjectName(QStringLiteral("button_") + QString::fromLatin1(control.name));
            outlets.recentsTop->addWidget(button);
        }
    }
}

// Compares the object names set in addControls(); an unknown name gives null, which the caller has
// to check.
QAction *RecentsInterface::action(const char *name) const
{
    for (QAction *action : m_actions)
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

void RecentsInterface::awakeFromNib() { m_tracker->awakeFromNib(); }

// Without a controller the list is empty, and write() then stores an empty list in place of the
// old one.
bool RecentsInterface::writeUsedDocuments() const
{
    return UsedDocuments::write(m_usedDocumentsPath,
                                UsedDocuments::pathsOf(m_list ? m_list->arrangedObjects() : QList<Value>()));
}

} // namespace vellumo
