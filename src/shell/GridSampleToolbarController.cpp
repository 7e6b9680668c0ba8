/*
 * Builds a toolbar from an ordered list of identifiers and keeps that list in the settings. The
 * constructor loads the list, rebuild turns it into actions and gaps, and connectItem ties an item
 * to the command registered under its identifier. setCommand and setItemIdentifiers change the
 * state and call rebuild, which throws the old items away, so a pointer from shownItem lasts until
 * the next rebuild. Lists from the settings or a caller pass through cleaned first.
 */
#include "GridSampleToolbarController.h"

#include "Defaults.h"
#include "GridSampleToolbarCustomizationDialog.h"
#include "Localized.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace vellumo {

// Serves as the toolbar's object name and as the settings key of the stored arrangement; with
// another value an arrangement already saved would no longer be found.
const QString GridSampleToolbarController::toolbarIdentifier = QStringLiteral("com.dunmere.Quirnel.toolbar");
const QString GridSampleToolbarController::separatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");
const QString GridSampleToolbarController::spaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
const QString GridSampleToolbarController::flexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString GridSampleToolbarController::itemIdentifiersKey = QStringLiteral("TB Item Identifiers");

namespace {

struct Item {
    const char *identifier;
    const char *label;
    const char *image;     // the program's own picture, when it has one
    const char *themeIcon; // else the desktop's
    QStyle::StandardPixmap fallback;
};

const Item items[] = {
    {"NewEntryItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "New"), "NewDocument", "document-new",
     QStyle::SP_FileIcon},
    {"PrintItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Print"), "Printer", "document-print",
     QStyle::SP_DialogSaveButton},
    {"RulerItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Ruler"), "Ruler", "format-justify-left",
     QStyle::SP_FileDialogListView},
    {"InspectorItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Inspector"), "Inspector", "document-properties",
     QStyle::SP_FileDialogInfoView},
    {"ColorsItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Colors"), "Colors", "preferences-desktop-color",
     QStyle::SP_DesktopIcon},
    {"FontsItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Fonts"), "Fonts", "preferences-desktop-font",
     QStyle::SP_FileDialogDetailedView},
    {"OpenItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Documents"), "Open", "document-open",
     QStyle::SP_DirOpenIcon},
};

const Item *find(const QString &identifier)
{
    for (const Item &item : items)
        if (identifier == QLatin1String(item.identifier))
            return &item;
    // The three gap identifiers also end up here, as they have no entry in items; labelFor and
    // rebuild deal with them before they look an item up.
    return nullptr;
}

QIcon iconFor(const Item &item)
{
    const QString own = QStringLiteral(":/images/%1.png").arg(QLatin1String(item.image));
    // The program's own picture wins, then the desktop theme's; the style's standard icon covers a
    // theme that lacks the name.
    if (QFile::exists(own))
        return QIcon(own);
    const QIcon themed = QIcon::fromTheme(QLatin1String(item.themeIcon));
    return themed.isNull() ? QApplication::style()->standardIcon(item.fallback) : themed;
}

// The gap a space item leaves.
constexpr int spaceWidth = 16;

} // namespace

GridSampleToolbarController::GridSampleToolbarController(Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_toolbar(new QToolBar)
{
    m_toolbar->setObjectName(toolbarIdentifier);
    m_toolbar->setWindowTitle(localized("Toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // exec blocks until the menu closes, so the menu can live on the stack. The position
        // arrives in toolbar coordinates, while exec needs screen coordinates.
        QMenu menu;
        menu.addAction(localized("Customize Toolbar\u2026"), this,
                       &GridSampleToolbarController::runCustomizationPalette);
        menu.exec(m_toolbar->mapToGlobal(at));
    });
    m_identifiers = storedIdentifiers();
    rebuild();
}

// After attach the window is the toolbar's parent and deletes it, so it is left alone here.
GridSampleToolbarController::~GridSampleToolbarController()
{
    // A toolbar never given to a window is still ours.
    if (m_toolbar && !m_toolbar->parent())
        delete m_toolbar;
}

void GridSampleToolbarController::attach(QMainWindow *window)
{
    window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

QStringList GridSampleToolbarController::toolbarDefaultItemIdentifiers()
{
    // The plain space appears twice, which cleaned permits for gaps. The documents item is in this
    // list but not in the allowed one, hence the rule for it in cleaned.
    return {QStringLiteral("NewEntryItemIdentifier"), separatorItemIdentifier,
            QStringLiteral("OpenItemIdentifier"),     spaceItemIdentifier,
            QStringLiteral("FontsItemIdentifier"),    QStringLiteral("ColorsItemIdentifier"),
            QStringLiteral("RulerItemIdentifier"),    spaceItemIdentifier,
            QStringLiteral("InspectorItemIdentifier"), flexibleSpaceItemIdentifier,
            QStringLiteral("PrintItemIdentifier")};
}

QStringList GridSampleToolbarController::toolbarAllowedItemIdentifiers()
{
    return {QStringLiteral("NewEntryItemIdentifier"), QStringLiteral("PrintItemIdentifier"),
            QStringLiteral("RulerItemIdentifier"),    QStringLiteral("InspectorItemIdentifier"),
            QStringLiteral("ColorsItemIdentifier"),   QStringLiteral("FontsItemIdentifier"),
            separatorItemIdentifier,                  spaceItemIdentifier,
            flexibleSpaceItemIdentifier};
}

bool GridSampleToolbarController::isStandIn(const QString &identifier)
{
    // These carry no command and may appear repeatedly, unlike the items in the table.
    return identifier == separatorItemIdentifier || identifier == spaceItemIdentifier
        || identifier == flexibleSpaceItemIdentifier;
}

QString GridSampleToolbarController::labelFor(const QString &identifier)
{
    if (identifier == separatorItemIdentifier)
        return localized("Separator");
    if (identifier == spaceItemIdentifier)
        return localized("Space");
    if (identifier == flexibleSpaceItemIdentifier)
        return localized("Flexible Space");
    const Item *item = find(identifier);
    return item ? localized(item->label) : QString();
}

QAction *GridSampleToolbarController::itemForItemIdentifier(const QString &identifier, QObject *parent) const
{
    const Item *item = find(identifier);
    if (!item)
        return nullptr;
    // The parent owns the action; rebuild passes the toolbar and later goes by that parent to tell
    // which actions to delete.
    auto *action = new QAction(iconFor(*item), localized(item->label), parent);
    action->setObjectName(identifier);
    action->setIconText(localized(item->label));
    action->setToolTip(localized(item->label));
    return action;
}

void GridSampleToolbarController::setCommand(const QString &identifier, QAction *command)
{
    // Replaces an earlier command for the identifier. It is kept even while the item is not on the
    // toolbar and gets connected when a rebuild creates the item.
    m_commands[identifier] = Command{command, {}};
    rebuild();
}

void GridSampleToolbarController::setCommand(const QString &identifier, std::function<void()> command)
{
    m_commands[identifier] = Command{nullptr, std::move(command)};
    rebuild();
}

QStringList GridSampleToolbarController::storedIdentifiers() const
{
    const Value stored = m_defaults.object(toolbarIdentifier);
    const DictionaryRef configuration = stored.dictionary();
    // A missing level gives a null list and so the default arrangement. A stored empty list is not
    // null and gives an empty toolbar.
    const ArrayRef list = configuration ? configuration->value(itemIdentifiersKey).array() : ArrayRef();
    if (!list)
        return toolbarDefaultItemIdentifiers();
    QStringList identifiers;
    for (qsizetype i = 0; i < list->size(); ++i)
        identifiers << list->at(i).toText();
    return cleaned(identifiers, true);
}

// Known identifiers only, and each item once. The documents item stays where
// the first arrangement put it, but only there: it may only be kept, not added.
QStringList GridSampleToolbarController::cleaned(const QStringList &identifiers, bool keepDocuments) const
{
    const QStringList allowed = toolbarAllowedItemIdentifiers();
    const QString documents = QStringLiteral("OpenItemIdentifier");
    QStringList result;
    for (const QString &identifier : identifiers) {
        // Gaps skip the duplicate test: New, Space, Space, New becomes New, Space, Space.
        if (isStandIn(identifier)) {
            result << identifier;
            continue;
        }
        if (result.contains(identifier))
            continue;
        if (allowed.contains(identifier) || (identifier == documents && keepDocuments))
            result << identifier;
    }
    return result;
}

void GridSampleToolbarController::setItemIdentifiers(const QStringList &identifiers)
{
    // The documents item passes if the current list still has it; once removed, it cannot come
    // back this way.
    const QStringList next = cleaned(identifiers, m_identifiers.contains(QStringLiteral("OpenItemIdentifier")));
    if (next == m_identifiers)
        return;
    m_identifiers = next;
    rebuild();
    auto list = ArrayObject::make();
    for (const QString &identifier : std::as_const(m_identifiers))
        list->append(Value(identifier));
    m_defaults.set(toolbarIdentifier, Value(DictionaryObject::make({{itemIdentifiersKey, Value(list)}})));
    // Emitted last, with the toolbar rebuilt and the setting handed over, so receivers find the
    // new state. An unchanged list has returned above without writing or emitting.
    emit itemIdentifiersChanged(m_identifiers);
}

QAction *GridSampleToolbarController::shownItem(const QString &identifier) const
{
    return m_shown.value(identifier);
}

void GridSampleToolbarController::rebuild()
{
    if (!m_toolbar)
        return;
    // clear() takes the actions off the toolbar without deleting them, so the list is saved first.
    // Those the toolbar owns are then deleted: items, separators and the widget actions around the
    // gaps, which take their widgets with them.
    const QList<QAction *> old = m_toolbar->actions();
    m_toolbar->clear();
    for (QAction *action : old)
        if (action->parent() == m_toolbar)
            delete action;
    m_shown.clear();
    for (const QString &identifier : std::as_const(m_identifiers)) {
        if (identifier == separatorItemIdentifier) {
            m_toolbar->addSeparator();
        } else if (identifier == spaceItemIdentifier || identifier == flexibleSpaceItemIdentifier) {
            auto *gap = new QWidget(m_toolbar);
            // A plain space is 16 pixels wide; a flexible one takes the room left over and pushes
            // what follows towards the far end.
            if (identifier == spaceItemIdentifier)
                gap->setFixedWidth(spaceWidth);
            else
                gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_toolbar->addWidget(gap);
        } else if (QAction *item = itemForItemIdentifier(identifier, m_toolbar)) {
            connectItem(item, identifier);
            m_toolbar->addAction(item);
            m_shown.insert(identifier, item);
        }
    }
}

void GridSampleToolbarController::connectItem(QAction *item, const QString &identifier)
{
    const Command command = m_commands.value(identifier);
    if (QAction *action = command.action) {
        // Copies the command's state to the item. The item is the context object of both
        // connections, so they end when rebuild deletes it and the captured pointer is not used
        // afterwards.
        const auto follow = [item, action] {
            item->setEnabled(action->isEnabled());
            item->setCheckable(action->isCheckable());
            item->setChecked(action->isChecked());
        };
        connect(action, &QAction::changed, item, follow);
        connect(action, &QAction::toggled, item, follow);
        follow();
        // The command's own state decides; the item's click only asks for it.
        connect(item, &QAction::triggered, action, [item, action] {
            // A click has already flipped a checkable item. For an unchecked command the item goes
            // back to unchecked, trigger() checks the command, and follow then checks the item; if
            // the command keeps its state, the item is right as well.
            item->setChecked(action->isChecked());
            action->trigger();
        });
    } else if (command.callback) {
        // The connection holds its own copy of the callback. The controller is the context, so
        // nothing is called once it is gone, even if a window still shows the toolbar.
        connect(item, &QAction::triggered, this, [callback = command.callback] { callback(); });
    } else {
        // Stays disabled until setCommand supplies a command and rebuilds.
        item->setEnabled(false);
    }
}

void GridSampleToolbarController::runCustomizationPalette()
{
    // open() returns at once, so the dialog lives on the heap and deletes itself on closing.
    // Without a toolbar it gets no parent window.
    auto *dialog = new GridSampleToolbarCustomizationDialog(*this, m_toolbar ? m_toolbar->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace vellumo
