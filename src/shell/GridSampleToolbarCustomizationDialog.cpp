/*
 * Edits the controller's arrangement through two lists, a palette to take from and the arrangement
 * itself. The button commands copy the controller's identifiers, change the copy and pass it to
 * apply; a drag changes the list widget first, and a queued read then sends the result to apply as
 * well. Since the controller may clean what it is given, the arrangement list is redrawn from it
 * after each apply. The redraw blocks the list model's signals, so it is not taken for another
 * edit.
 */
#include "GridSampleToolbarCustomizationDialog.h"

#include "GridSampleToolbarController.h"
#include "Localized.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vellumo {

namespace {
// The visible text is a localized label, so the identifier travels in the user role. Dragging a
// list item carries its data roles along, which lets identifiersOf read a dropped row like one
// made here.
QListWidgetItem *makeItem(const QString &identifier)
{
    auto *item = new QListWidgetItem(GridSampleToolbarController::labelFor(identifier));
    item->setData(Qt::UserRole, identifier);
    return item;
}

QStringList identifiersOf(const QListWidget *list)
{
    QStringList identifiers;
    for (int row = 0; row < list->count(); ++row)
        identifiers << list->item(row)->data(Qt::UserRole).toString();
    return identifiers;
}
} // namespace

GridSampleToolbarCustomizationDialog::GridSampleToolbarCustomizationDialog(GridSampleToolbarController &controller,
                                                                           QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("toolbarCustomization"));
    setWindowTitle(localized("Customize Toolbar"));

    m_palette = new QListWidget(this);
    m_palette->setObjectName(QStringLiteral("palette"));
    m_palette->setDragDropMode(QAbstractItemView::DragOnly);
    m_palette->setDefaultDropAction(Qt::CopyAction);
    m_arrangement = new QListWidget(this);
    m_arrangement->setObjectName(QStringLiteral("arrangement"));
    m_arrangement->setDragDropMode(QAbstractItemView::DragDrop);
    m_arrangement->setDefaultDropAction(Qt::MoveAction);
    // Key presses go to the focused list, not to the dialog, so Delete and Backspace have to be
    // caught on their way in.
    m_arrangement->installEventFilter(this);

    m_add = new QPushButton(localized("&Add \u2192"), this);
    m_remove = new QPushButton(localized("\u2190 &Remove"), this);
    m_up = new QPushButton(localized("Move &Up"), this);
    m_down = new QPushButton(localized("Move &Down"), this);
    auto *defaults = new QPushButton(localized("Default &Set"), this);
    connect(m_add, &QPushButton::clicked, this, &GridSampleToolbarCustomizationDialog::addSelected);
    connect(m_remove, &QPushButton::clicked, this, &GridSampleToolbarCustomizationDialog::removeSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(defaults, &QPushButton::clicked, this, &GridSampleToolbarCustomizationDialog::restoreDefaultSet);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_add, m_remove, m_up, m_down, defaults}) {
        // Push buttons in a dialog are auto-default, so Return could otherwise press one of these
        // and change the toolbar.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *paletteLabel = new QLabel(localized("&Items you can add:"), this);
    paletteLabel->setBuddy(m_palette);
    auto *arrangementLabel = new QLabel(localized("&On the toolbar:"), this);
    arrangementLabel->setBuddy(m_arrangement);
    auto *done = new QDialogButtonBox(QDialogButtonBox::Close, this);
    done->button(QDialogButtonBox::Close)->setText(localized("Done"));
    // A Close button has the reject role, hence this signal. There is nothing to cancel, since the
    // edits have already been applied, so the dialog ends as accepted.
    connect(done, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(paletteLabel, 0, 0);
    grid->addWidget(arrangementLabel, 0, 2);
    grid->addWidget(m_palette, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_arrangement, 1, 2);
    grid->addWidget(done, 2, 0, 1, 3);

    // The lists are filled only after the buttons exist, because showArrangement ends in
    // updateButtons, which uses all four of them.
    fillPalette();
    showArrangement();
    // A drag out of the palette may try to move its item away; the palette
    // always offers the same items.
    connect(m_palette->model(), &QAbstractItemModel::rowsRemoved, this,
            [this] { QTimer::singleShot(0, this, &GridSampleToolbarCustomizationDialog::fillPalette); });
    // A drop or an inner move arrives as separate removals and insertions; the
    // arrangement is read once they are all in.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_arrangement->model(), signal, this, &GridSampleToolbarCustomizationDialog::arrangementEdited);
    connect(m_arrangement->model(), &QAbstractItemModel::rowsMoved, this,
            &GridSampleToolbarCustomizationDialog::arrangementEdited);
    connect(m_palette, &QListWidget::currentRowChanged, this, &GridSampleToolbarCustomizationDialog::updateButtons);
    connect(m_arrangement, &QListWidget::currentRowChanged, this,
            &GridSampleToolbarCustomizationDialog::updateButtons);
    // Keeps the list in step when the arrangement is changed by another route than this dialog.
    connect(&m_controller, &GridSampleToolbarController::itemIdentifiersChanged, this,
            &GridSampleToolbarCustomizationDialog::showArrangement);
    m_palette->setCurrentRow(0);
    updateButtons();
}

void GridSampleToolbarCustomizationDialog::fillPalette()
{
    const int row = m_palette->currentRow();
    const QSignalBlocker blocker(m_palette->model());
    m_palette->clear();
    for (const QString &identifier : GridSampleToolbarController::paletteItemIdentifiers())
        m_palette->addItem(makeItem(identifier));
    // The first fill finds no current row, -1, which becomes 0; a later one puts back the row that
    // was current before the clear.
    m_palette->setCurrentRow(qBound(0, row, m_palette->count() - 1));
}

void GridSampleToolbarCustomizationDialog::showArrangement()
{
    const int row = m_arrangement->currentRow();
    {
        // Unblocked, each addItem would reach arrangementEdited, which would queue an apply, which
        // would redraw the list again, without end.
        const QSignalBlocker blocker(m_arrangement->model());
        m_arrangement->clear();
        for (const QString &identifier : m_controller.itemIdentifiers())
            m_arrangement->addItem(makeItem(identifier));
    }
    // The list was rebuilt under the view's feet.
    m_arrangement->reset();
    // The reset dropped the current row. Row 4 in a list that now has three items becomes 2, while
    // -1 stays -1, as does any row once the list is empty.
    m_arrangement->setCurrentRow(qMin(row, m_arrangement->count() - 1));
    // Called directly because Move Down also depends on the row count, which can change while the
    // current row stays the same.
    updateButtons();
}

// One drop can raise several of the connected signals. The flag folds them into a single read on a
// later pass of the event loop.
void GridSampleToolbarCustomizationDialog::arrangementEdited()
{
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        apply(identifiersOf(m_arrangement), m_arrangement->currentRow());
    });
}

// Every edit made in this dialog ends here. The controller may drop unknown or repeated
// identifiers, so the list can come back shorter than what was sent and the wanted row is bounded
// again: row 5 of four remaining items becomes 3, and -1 selects nothing.
void GridSampleToolbarCustomizationDialog::apply(const QStringList &identifiers, int selectRow)
{
    m_controller.setItemIdentifiers(identifiers);
    showArrangement();
    m_arrangement->setCurrentRow(qBound(-1, selectRow, m_arrangement->count() - 1));
}

void GridSampleToolbarCustomizationDialog::addSelected()
{
    QListWidgetItem *chosen = m_palette->currentItem();
    if (!chosen)
        return;
    const QString identifier = chosen->data(Qt::UserRole).toString();
    QStringList identifiers = m_controller.itemIdentifiers();
    int at = m_arrangement->currentRow() >= 0 ? m_arrangement->currentRow() + 1 : int(identifiers.size());
    // An item is on the toolbar once: adding one already there moves it.
    if (const int old = int(identifiers.indexOf(identifier)); old >= 0 && !GridSampleToolbarController::isStandIn(identifier)) {
        // Taking out an earlier item shifts the insertion point. With New, Print, Ruler and Ruler
        // selected, adding New gives at 3 and old 0; after the removal at is 2, and the result is
        // Print, Ruler, New. With New selected, adding Ruler gives at 1 and old 2, so at stays 1:
        // New, Ruler, Print.
        identifiers.removeAt(old);
        if (old < at)
            --at;
    }
    identifiers.insert(at, identifier);
    apply(identifiers, at);
}

void GridSampleToolbarCustomizationDialog::removeSelected()
{
    const int row = m_arrangement->currentRow();
    if (row < 0)
        return;
    QStringList identifiers = m_controller.itemIdentifiers();
    identifiers.removeAt(row);
    // The selection stays on the same row, now the next item, so Delete can be pressed repeatedly.
    // Removing row 3 of four selects row 2; removing the last one left gives -1.
    apply(identifiers, qMin(row, int(identifiers.size()) - 1));
}

void GridSampleToolbarCustomizationDialog::moveSelected(int by)
{
    const int row = m_arrangement->currentRow();
    QStringList identifiers = m_controller.itemIdentifiers();
    // Both ends of the move must be existing rows: row 0 with -1, or the last row with 1, does
    // nothing.
    if (row < 0 || row + by < 0 || row + by >= identifiers.size())
        return;
    identifiers.move(row, row + by);
    apply(identifiers, row + by);
}

void GridSampleToolbarCustomizationDialog::restoreDefaultSet()
{
    apply(GridSampleToolbarController::toolbarDefaultItemIdentifiers(), 0);
}

// With no row selected, Remove and both moves are off. On row 3 of four, Up is on and Down is off,
// since 3 + 1 is not below 4.
void GridSampleToolbarCustomizationDialog::updateButtons()
{
    const int row = m_arrangement->currentRow();
    m_add->setEnabled(m_palette->currentItem());
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_arrangement->count());
}

bool GridSampleToolbarCustomizationDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_arrangement && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Modifiers are not looked at, and the key is used up even when no row is selected.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vellumo
