/*
 * Builds a preferences window and moves its panes between a hidden store widget and the visible
 * content layout. A toolbar click goes to changePanes, which picks the pane by the action's tag
 * and hands it to showPane; that parks the old pane, works out the target frame and sets it at
 * once or animates towards it. Both ways end in placePane, which puts m_shown into the layout, so
 * during a glide m_shown is already ahead of what the layout holds. awakeFromNib builds the
 * toolbar before it shows the first pane, because frameFor counts the toolbar's height.
 */
#include "ZyPreferencePanel.h"

#include "Localized.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vellumo {

namespace {

struct Item {
    const char *identifier;
    const char *label;
    const char *image;
    const char *themeIcon;
    int tag;
};

// changePanes takes its titles from here by row (0, 1, 2) while the tags are 0, 1 and 3, so moving
// a row means changing its switch too. The labels are only marked for translation here;
// localized() looks them up on use.
const Item items[] = {
    {"View1ItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "General"), "PrefsGeneral", "preferences-system",
     ZyPreferencePanel::generalTag},
    {"View2ItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Syntax"), "PrefsSyntax", "preferences-desktop-font",
     ZyPreferencePanel::syntaxTag},
    {"View4ItemIdentifier", QT_TRANSLATE_NOOP("Localizable", "Update"), "PrefsUpdate", "system-software-update",
     ZyPreferencePanel::updateTag},
};

QIcon itemIcon(const Item &item)
{
    // An image built into the program wins over the desktop theme's icon.
    const QString own = QStringLiteral(":/images/%1.png").arg(QLatin1String(item.image));
    if (QFile::exists(own))
        return QIcon(own);
    return QIcon::fromTheme(QLatin1String(item.themeIcon));
}

} // namespace

ZyPreferencePanel::ZyPreferencePanel(QWidget *generalPane, QObject *parent)
    : QObject(parent)
{
    m_window = new QMainWindow;
    m_window->setObjectName(QStringLiteral("preferencesWindow"));
    // Closing must only hide the window: the panel keeps using m_window and deletes it in its own
    // destructor.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_contentView = new QWidget(m_window);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentLayout = new QVBoxLayout(m_contentView);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_window->setCentralWidget(m_contentView);
    m_store = new QWidget(m_window);
    m_store->hide();

    m_view1 = generalPane ? generalPane : placeholder(QString());
    // setParent hides the pane and hands its ownership to the store, so it dies with the window.
    m_view1->setParent(m_store);
    m_view2 = placeholder(localized("The colours of the snippet editor are set here."));
    m_view4 = placeholder(localized("Update checks are set here."));

    m_resize = new QVariantAnimation(this);
    m_resize->setDuration(resizeDurationMs);
    m_resize->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &frame) { setFrame(frame.toRect()); });
    // A glide stopped partway does not emit finished, so a pane overtaken by a newer choice is not
    // placed.
    connect(m_resize, &QVariantAnimation::finished, this, &ZyPreferencePanel::placePane);
    m_window->installEventFilter(this);
}

bool ZyPreferencePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop's title bar and borders are known only once the window is on
    // the screen; the frame is fitted to the pane again with them.
    if (watched == m_window && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] {
            // A running glide is left alone, as setting the frame here would make the window jump
            // ahead of it.
            if (m_shown && !isResizing())
                setFrame(frameFor(m_shown));
        });
    return QObject::eventFilter(watched, event);
}

// The window has no parent, so it is deleted by hand; the store, the toolbar and the panes held in
// it go with it.
ZyPreferencePanel::~ZyPreferencePanel() { delete m_window; }

QWidget *ZyPreferencePanel::placeholder(const QString &text)
{
    auto *pane = new QLabel(text, m_store);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumSize(420, 120);
    return pane;
}

// The slot is a reference to m_view2 or m_view4, so it holds the new pane before showPane runs.
// The old pane is deleted last: m_shown is a QPointer and would turn null on an earlier delete,
// the comparison would fail and the new pane would not come up. Null is ignored, and so is the
// pane already in the slot, which would otherwise be deleted while in use.
void ZyPreferencePanel::replacePane(QWidget *&slot, QWidget *pane)
{
    if (!pane || pane == slot)
        return;
    QWidget *old = slot;
    slot = pane;
    if (m_shown == old)
        showPane(pane);
    else
        pane->setParent(m_store);
    delete old;
}

void ZyPreferencePanel::setSyntaxPane(QWidget *pane) { replacePane(m_view2, pane); }

void ZyPreferencePanel::setUpdatePane(QWidget *pane) { replacePane(m_view4, pane); }

// Centring comes last because it needs the size that the first pane gives the window. On a free
// area of 1920 by 1040 at the origin, with its centre at (959, 519), a frame of 420 by 198 lands
// at (749, 420).
void ZyPreferencePanel::awakeFromNib()
{
    mapViewsToToolbar();
    firstPane();
    if (QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize frame = m_window->frameGeometry().size();
        m_window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void ZyPreferencePanel::mapViewsToToolbar()
{
    // A second call keeps the toolbar and its actions, so no button appears twice; the settings,
    // the title and the checked item below are applied again.
    if (!m_toolbar) {
        m_toolbar = new QToolBar(QStringLiteral("Ternwick.zypreferencepanel.toolbar"), m_window);
        m_toolbar->setObjectName(QStringLiteral("Ternwick.zypreferencepanel.toolbar"));
        m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
        m_items = new QActionGroup(this);
        m_items->setExclusive(true);
        for (const Item &item : items) {
            auto *action = new QAction(itemIcon(item), localized(item.label), m_toolbar);
            action->setObjectName(QLatin1String(item.identifier));
            action->setData(item.tag);
            action->setCheckable(true);
            action->setToolTip(localized(""));
            m_items->addAction(action);
            m_toolbar->addAction(action);
            connect(action, &QAction::triggered, this, [this, action] { changePanes(action); });
        }
    }
    // Not customisable, nothing saved.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_window->setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_window->setWindowTitle(localized("General"));
    // setChecked does not emit triggered, so this marks the button without running changePanes;
    // firstPane brings in the pane.
    if (QAction *first = itemForItemIdentifier(QStringLiteral("View1ItemIdentifier")))
        first->setChecked(true);
}

void ZyPreferencePanel::firstPane() { showPane(m_view1); }

void ZyPreferencePanel::changePanes(QAction *sender)
{
    if (!sender)
        return;
    QWidget *pane = nullptr;
    const char *title = nullptr;
    switch (sender->data().toInt()) {
    case generalTag: pane = m_view1; title = items[0].label; break;
    case syntaxTag: pane = m_view2; title = items[1].label; break;
    case updateTag: pane = m_view4; title = items[2].label; break;
    default: return;
    }
    m_window->setWindowTitle(localized(title));
    // A click has checked the button already; this covers callers that pass an action themselves,
    // and the exclusive group unchecks the others.
    sender->setChecked(true);
    showPane(pane);
}

void ZyPreferencePanel::showPane(QWidget *pane)
{
    // The pane shown goes before the window changes size, the chosen one comes
    // in after, so neither is squeezed on the way.
    if (m_shown && m_shown != pane && m_shown->parentWidget() == m_contentView) {
        m_contentLayout->removeWidget(m_shown);
        m_shown->hide();
        m_shown->setParent(m_store);
    }
    m_shown = pane;
    // Stopped before the target is computed, so a new glide starts from the size the window has
    // reached.
    m_resize->stop();
    const QRect target = frameFor(pane);
    // A hidden window, or one that has the right frame already, has nothing to animate, so the
    // pane goes in without the wait.
    if (!m_window->isVisible() || m_window->frameGeometry() == target) {
        setFrame(target);
        placePane();
        return;
    }
    m_resize->setStartValue(m_window->frameGeometry());
    m_resize->setEndValue(target);
    m_resize->start();
}

bool ZyPreferencePanel::isResizing() const { return m_resize->state() == QAbstractAnimation::Running; }

// Takes the largest of the pane's size hint, minimum hint and set minimum, then adds the room
// around it. A pane of 420 by 120 under a title bar of 30 and a toolbar of 40 needs 70, less than
// chromeHeight, so the frame is 198 high; with a toolbar of 60 it needs 90 and becomes 210 high.
QRect ZyPreferencePanel::frameFor(const QWidget *pane) const
{
    const QSize size = pane->sizeHint().expandedTo(pane->minimumSizeHint()).expandedTo(pane->minimumSize());
    const QRect frame = m_window->frameGeometry();
    const QRect inside = m_window->geometry();
    const int sides = frame.width() - inside.width();
    const int titleBar = frame.height() - inside.height();
    const int toolbar = m_toolbar && !m_toolbar->isHidden() ? m_toolbar->sizeHint().height() : 0;
    const int chrome = std::max(chromeHeight, titleBar + toolbar);
    return QRect(frame.left(), frame.top(), size.width() + sides, size.height() + chrome);
}

// The frame as the desktop draws it; the window itself is what lies inside.
void ZyPreferencePanel::setFrame(const QRect &frame)
{
    // setFixedSize measures the inside of the window while move places its frame, so the
    // decorations come off the size only: a frame 198 high with a title bar of 30 leaves 168. The
    // fixed size also keeps the user from resizing the window.
    const QSize decorations = m_window->frameGeometry().size() - m_window->geometry().size();
    m_window->setFixedSize(frame.size() - decorations);
    m_window->move(frame.topLeft());
}

void ZyPreferencePanel::placePane()
{
    QWidget *pane = m_shown;
    if (!pane)
        return;
    // A pane that is in place already is not added to the layout twice.
    if (pane->parentWidget() != m_contentView) {
        pane->setParent(m_contentView);
        m_contentLayout->addWidget(pane);
    }
    // Needed after setParent, which leaves a widget hidden.
    pane->show();
}

QStringList ZyPreferencePanel::toolbarDefaultItemIdentifiers()
{
    QStringList identifiers;
    for (const Item &item : items)
        identifiers << QLatin1String(item.identifier);
    return identifiers;
}

// Works because mapViewsToToolbar gives each action its identifier as object name and the toolbar
// as parent. Before that call there is no toolbar and the result is null.
QAction *ZyPreferencePanel::itemForItemIdentifier(const QString &identifier) const
{
    if (!m_toolbar || !toolbarDefaultItemIdentifiers().contains(identifier))
        return nullptr;
    return m_toolbar->findChild<QAction *>(identifier, Qt::FindDirectChildrenOnly);
}

} // namespace vellumo
