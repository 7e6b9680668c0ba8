/*
 * Carries out the commands of the library window: clearing, deleting, adding, searching, stepping,
 * printing, exporting and importing. The tab number kept in the defaults ties them together: some
 * commands set it to the tab they work on, others read it to pick the list, table or search field
 * they act on. Records are changed through the list controllers, and the lists are rearranged
 * before a row is looked up, because sorting and searching decide where a record stands. Removals
 * ask first and hold on to the records asked about, since the lists can change while a dialog is
 * up.
 */
#include "LibraryCommands.h"

#include "AddArchivesPanel.h"
#include "Archiv.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "Defaults.h"
#include "DetailTextPrinter.h"
#include "Email.h"
#include "KeyedArchiver.h"
#include "LibrarySheet.h"
#include "ListController.h"
#include "ListTableModel.h"
#include "Localized.h"
#include "ModalPlacement.h"
#include "NewGroupPanel.h"
#include "AlertPort.h"
#include "PanelPort.h"
#include "Record.h"
#include "TagTokenField.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace vellumo {

namespace {

// The values are 0 for clippings, 1 for snippets and their groups, 2 for recents and 3 for files;
// the switches below depend on these numbers.
const QString tabKey = QStringLiteral("selectedTabIndex");


QModelIndex rowIndex(QTableView *table, qsizetype row, int column = 0)
{
    // Turns away the -1 of a record that is not shown and the row past the last that step() asks
    // for. Staying below rowCount() also means the row fits the int that index() takes.
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount())
        return {};
    return table->model()->index(int(row), column);
}

// Does nothing for a row the table does not have, so callers may pass one too few or one too many.
void scrollToRow(QTableView *table, qsizetype row)
{
    const QModelIndex index = rowIndex(table, row);
    if (index.isValid())
        table->scrollTo(index);
}

// The dialog works on the caller's own printer, so the accepted settings are already in it when
// printing starts. False means the user cancelled and nothing should be printed.
bool showPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, ModalPlacement::owner(parent));
    ModalPlacement::prepare(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// The panels and the sheet are made once and shown again and again; they are
// placed above the window the first time, when the window is up and on top
// (and it stays on top from then on).
void placeAboveWindow(QDialog &dialog)
{
    // The mark is a property of the dialog itself, so it lasts exactly as long as the dialog and
    // needs no separate bookkeeping.
    static const char *const placed = "vellumoPlacedAboveWindow";
    if (dialog.property(placed).toBool())
        return;
    ModalPlacement::prepare(dialog);
    dialog.setProperty(placed, true);
}

} // namespace

// The panels take their window from the outlets member, because the parameter has been moved from
// by then; outlets therefore has to be initialised before them.
LibraryCommands::LibraryCommands(LibraryOutlets outlets_, Ports ports, QObject *parent)
    : QObject(parent)
    , outlets(std::move(outlets_))
    , m_ports(ports)
    , m_newGroupPanel(new NewGroupPanel(outlets.window))
    , m_addArchivesPanel(new AddArchivesPanel(outlets.window))
    , m_sheet(new LibrarySheet(outlets.window))
    , m_printPanel(showPrintDialog)
{
    // QDialog emits finished for every result, so the sheet ends up in didEndSheet() whether
    // closeSheet() or the user dismisses it.
    connect(m_sheet, &QDialog::finished, this, [this](int result) { didEndSheet(m_sheet, result); });
}

// The panels belong to the window when there is one; without one they are ours.
LibraryCommands::~LibraryCommands()
{
    if (!outlets.window) {
        delete m_newGroupPanel;
        delete m_addArchivesPanel;
        delete m_sheet;
    }
}

QLineEdit *LibraryCommands::groupTitleField() const { return m_newGroupPanel->groupTitleField; }
QLineEdit *LibraryCommands::itemTitleField() const { return m_addArchivesPanel->itemTitleField; }
TagTokenField *LibraryCommands::tagsFieldAddSnippet() const { return m_addArchivesPanel->tagsFieldAddSnippet; }

// Helpers ---------------------------------------------------------------------

qint64 LibraryCommands::selectedTab() const { return outlets.defaults ? outlets.defaults->integer(tabKey) : 0; }

// Without defaults the choice is dropped, and selectedTab() goes on answering 0.
void LibraryCommands::setSelectedTab(int tab)
{
    if (outlets.defaults)
        outlets.defaults->set(tabKey, tab);
}

void LibraryCommands::bringToFront()
{
    if (outlets.activateIgnoringOtherApps)
        outlets.activateIgnoringOtherApps();
}

void LibraryCommands::beep() { m_ports.alerts.beep(); }

// The alert answers with the position of the pressed button in the list. The action comes first,
// so 0 means yes and Cancel is 1; swapping the two would turn a refusal into consent.
bool LibraryCommands::confirm(const QString &title, const QString &message, const QString &button)
{
    bringToFront();
    return m_ports.alerts.show(title, message, {button, QStringLiteral("Cancel")}, outlets.window) == 0;
}

void LibraryCommands::showNoGroupAlert()
{
    m_ports.alerts.show(localized(QT_TRANSLATE_NOOP("Localizable", "No group available!")),
                            localized(QT_TRANSLATE_NOOP("Localizable", "You have to create at least one group first.")),
                            {QStringLiteral("OK")}, outlets.window);
}

// Has to succeed before anything is added to a group. Callers then use itemsController without a
// check of their own, which is valid only because a missing controller already fails here.
bool LibraryCommands::prepareSelectedGroup()
{
    if (!outlets.tabs.snippets.archivsController || !outlets.tabs.snippets.itemsController)
        return false;
    const Value selected = outlets.tabs.snippets.archivsController->selectedObject();
    if (selected.isNone())
        return false;
    // A group read from a file without a snippet list would swallow what is added.
    if (const auto group = selected.objectAs<Archiv>(); group && !group->emails()) {
        // The new list is set on the group first and then read back for the controller, so that
        // the controller is given the group's list and not one the group knows nothing of.
        group->setEmails(ArrayObject::make());
        outlets.tabs.snippets.itemsController->setContent(group->emails());
    }
    return true;
}

// Shared by both panels. Callers fill the fields beforehand, because the text is selected at the
// end so that typing replaces the suggestion.
void LibraryCommands::presentPanel(QDialog *panel, QLineEdit *field)
{
    // The size has to be settled before centring, which works from the frame's width and height.
    panel->adjustSize();
    const QScreen *screen = outlets.window ? outlets.window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = panel->frameGeometry();
        // With 1920 by 1040 pixels free from the origin, a frame of 400 by 200 gets its top left
        // corner at 760, 420. The available geometry leaves out task bars and docks.
        frame.moveCenter(screen->availableGeometry().center());
        // move() positions a window by its frame, which is why the frame was measured and not the
        // contents.
        panel->move(frame.topLeft());
    }
    placeAboveWindow(*panel);
    panel->show();
    panel->raise();
    panel->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// Clear and delete -----------------------------------------------------------------

// The clipboard keeps being watched while the question is up: a copy made then
// adds a clipping and selects it. What is removed is what the user was asked
// about, taken before asking; whatever went meanwhile is simply not there to remove.
void LibraryCommands::clearList(int tab, ListController *list, const QString &title, const QString &message)
{
    // Switched before the check, so that the tab changes even when the list turns out to be empty.
    setSelectedTab(tab);
    // The count is of the shown rows, so a search that finds nothing beeps just like an empty
    // list.
    if (!list || list->count() == 0) {
        beep();
        return;
    }
    // What the search shows, and only that.
    const QList<Value> shown = list->arrangedObjects();
    if (!confirm(title, message, QStringLiteral("Clear")))
        return;
    // Removes by record and not by row: a clipping that arrived during the question may have
    // shifted the rows.
    list->removeObjects(shown);
}

void LibraryCommands::clearClippingList(QObject *)
{
    ListController *clippings = outlets.tabs.clippings.clippingsController;
    const qsizetype shown = clippings ? clippings->count() : 0;
    const qsizetype all = clippings && clippings->content() ? clippings->content()->size() : 0;
    // With 3 of 40 clippings shown the question names the 3; with all 40 shown the general
    // question is asked. With 0 of 40 shown the general call is made too, but clearList() beeps
    // before asking.
    if (shown > 0 && shown < all) {
        // Under a search only the shown clippings go, and the question says so.
        clearList(0, clippings, localized(QT_TRANSLATE_NOOP("Localizable", "Clear the shown clippings")),
                  shown == 1 ? localized(QT_TRANSLATE_NOOP("Localizable",
                                                           "Do you really want to clear the clipping that the search "
                                                           "shows? The other clippings stay."))
                             : localized(QT_TRANSLATE_NOOP("Localizable",
                                                           "Do you really want to clear the %1 clippings that the "
                                                           "search shows? The other clippings stay."))
                                   .arg(shown));
        return;
    }
    clearList(0, clippings, QStringLiteral("Clear all clippings"),
              QStringLiteral("Do you really want to clear all clippings?"));
}

void LibraryCommands::deleteSelected(int tab, ListController *list, const QString &title, const QString &message,
                                     const QString &button)
{
    // A negative tab, as deleteGroup() passes, leaves the current tab alone.
    if (tab >= 0)
        setSelectedTab(tab);
    // An empty selection becomes an empty value, so that having no list, no selection and no
    // object all end in the same beep.
    const Value asked = list && !list->selectionIndexes().isEmpty() ? list->selectedObject() : Value();
    if (asked.isNone()) {
        beep();
        return;
    }
    // Kept to notice a list that was given other contents during the question, for instance those
    // of another group. In that case nothing is removed.
    const ArrayRef holder = list->content();
    if (!confirm(title, message, button))
        return;
    // The entry asked about, if its list still holds it; one that went
    // meanwhile takes nothing else with it.
    if (list->content() == holder && holder && holder->indexOfIdentical(asked) >= 0)
        list->removeObjects({asked});
}

void LibraryCommands::deleteItem(QObject *)
{
    deleteSelected(1, outlets.tabs.snippets.itemsController, QStringLiteral("Delete snippet"),
                   QStringLiteral("Do you really want to delete the selected snippet?"), QStringLiteral("Delete"));
}

void LibraryCommands::deleteClipping(QObject *)
{
    deleteSelected(0, outlets.tabs.clippings.clippingsController, QStringLiteral("Delete clipping"),
                   QStringLiteral("Do you really want to delete the selected clipping?"), QStringLiteral("Delete"));
}

void LibraryCommands::deleteGroup(QObject *)
{
    deleteSelected(-1, outlets.tabs.snippets.archivsController, QStringLiteral("Delete group"),
                   QStringLiteral("Do you really want to delete the selected group?"), QStringLiteral("Delete"));
}

void LibraryCommands::deleteShown(QObject *sender)
{
    // Tabs 2 and 3 have no delete command here; for them nothing happens, not even a beep.
    switch (selectedTab()) {
    case 0:
        deleteClipping(sender);
        break;
    case 1:
        // This tab has two tables, and keyboard focus tells them apart. Unless the groups table
        // has it, the snippet is the one to delete, which is the smaller loss.
        if (outlets.tabs.snippets.archivsTable && outlets.tabs.snippets.archivsTable->hasFocus())
            deleteGroup(sender);
        else
            deleteItem(sender);
        break;
    default:
        break;
    }
}

// Groups and snippets ----------------------------------------------------------------

void LibraryCommands::newItem(QObject *)
{
    setSelectedTab(1);
    if (!prepareSelectedGroup()) {
        showNoGroupAlert();
        setSelectedTab(1);
        return;
    }
    // The reference is valid because prepareSelectedGroup() has just checked the controller.
    ListController &items = *outlets.tabs.snippets.itemsController;
    const Value snippet = items.newObject();
    items.addObject(snippet);
    // Has to come before editTitle(), which finds the snippet by its place in the arranged list.
    items.rearrangeObjects();
    editTitle(snippet);
}

// The user types the new name at once. A search that hides the new snippet is
// cleared, so that the snippet is there to be named.
void LibraryCommands::editTitle(const Value &snippet)
{
    ListController &items = *outlets.tabs.snippets.itemsController;
    // A negative index means the snippet is not shown. The search is cleared only if it holds
    // text; otherwise it cannot be what hides the snippet.
    if (items.arrangedIndexOf(snippet) < 0 && outlets.tabs.snippets.archiveSearch && !outlets.tabs.snippets.archiveSearch->text().isEmpty()) {
        outlets.tabs.snippets.archiveSearch->clear();
        // The list is rearranged before selecting, as the snippet needs a row again, and selecting
        // comes before the row is looked up below.
        items.rearrangeObjects();
        items.setSelectedObjects({snippet});
    }
    const qsizetype row = items.arrangedIndexOf(snippet);
    QTableView *table = outlets.tabs.snippets.itemsTable;
    // The snippet stays in the group even when it cannot be shown; only the naming is skipped.
    if (row < 0 || !table)
        return;
    int titleColumn = 0;
    // The column is found by its key path, so that reordering the columns does not send the editor
    // to the wrong cell. Column 0 serves when no title column is found.
    if (const auto *model = qobject_cast<const ListTableModel *>(table->model()))
        for (int c = 0; c < model->columns().size(); ++c)
            if (model->columns().at(c).keyPath == u"properties.title")
                titleColumn = c;
    const QModelIndex cell = rowIndex(table, row, titleColumn);
    if (!cell.isValid())
        return;
    // The cell is brought into view and made current before the editor opens in it.
    table->scrollTo(cell);
    table->setCurrentIndex(cell);
    table->setFocus(Qt::OtherFocusReason);
    table->edit(cell);
}

void LibraryCommands::newGroup(QObject *)
{
    ListController *groups = outlets.tabs.snippets.archivsController;
    if (groups) {
        const Value group = groups->newObject();
        groups->addObject(group);
        // The title is written when the group is already in the list, so the list must be
        // rearranged afterwards to sort and search by the final name.
        if (const DictionaryRef properties = Record::propertiesOf(group))
            properties->set(QStringLiteral("title"), groupTitleField()->text());
        groups->rearrangeObjects();
    }
    // Reached without a groups controller too, so the panel never stays open after the command.
    closeGroupsPanel();
}

void LibraryCommands::openGroupsPanel(QObject *)
{
    setSelectedTab(1);
    groupTitleField()->setText(QStringLiteral("New Group"));
    presentPanel(m_newGroupPanel, groupTitleField());
}

void LibraryCommands::closeGroupsPanel(QObject *) { m_newGroupPanel->hide(); }

void LibraryCommands::openAddArchivePanl(QObject *)
{
    // The two refusals differ on purpose: a missing clipping only beeps, while a missing group is
    // explained, as the user has to create one first. addToArchive() checks both again.
    if (!outlets.tabs.clippings.clippingsController || outlets.tabs.clippings.clippingsController->selectedObject().isNone()) {
        beep();
        return;
    }
    if (!outlets.tabs.snippets.archivsController || outlets.tabs.snippets.archivsController->selectedObject().isNone()) {
        showNoGroupAlert();
        setSelectedTab(1);
        return;
    }
    // The panel is reused, so the title and tags typed last time have to be replaced before it is
    // shown.
    itemTitleField()->setText(QStringLiteral("New Item"));
    tagsFieldAddSnippet()->setText(QString());
    presentPanel(m_addArchivesPanel, itemTitleField());
}

void LibraryCommands::closeAddArchivePanl(QObject *) { m_addArchivesPanel->hide(); }

void LibraryCommands::addToArchive(QObject *)
{
    setSelectedTab(1);
    // The panel may have stayed open while the group or the clipping went away.
    const Value clipping = outlets.tabs.clippings.clippingsController ? outlets.tabs.clippings.clippingsController->selectedObject() : Value();
    if (clipping.isNone()) {
        beep();
        return;
    }
    // Checked before the snippet is made, so a refusal leaves no half-filled record behind. The
    // panel stays open on both refusals and keeps what was typed.
    if (!prepareSelectedGroup()) {
        showNoGroupAlert();
        return;
    }
    ListController &items = *outlets.tabs.snippets.itemsController;
    const Value snippet = items.newObject();
    items.addObject(snippet);
    if (const DictionaryRef properties = Record::propertiesOf(snippet)) {
        properties->set(QStringLiteral("title"), itemTitleField()->text());
        // Read from the record and not from the view, which shortens long clippings.
        const Value body = clipping.valueForKeyPath(QStringLiteral("properties.body"));
        properties->set(QStringLiteral("body"), body);
        properties->set(QStringLiteral("bodystring"), body);
        // Written only when the preference is on; otherwise the snippet keeps whatever newObject()
        // gave it.
        if (outlets.defaults && outlets.defaults->boolean(QStringLiteral("prefsUseSyntax")))
            properties->set(QStringLiteral("syntax"), QStringLiteral("1"));
    }
    // Under three characters there is no tag worth keeping; the pieces stay as typed.
    const QString tagText = tagsFieldAddSnippet()->text();
    // The length is that of the whole text, not of each tag: "ab" is dropped, while "a,b" gives
    // the tags "a" and "b". "red, blue" gives "red" and " blue" with its space.
    if (tagText.size() >= 3)
        if (const auto email = snippet.objectAs<Email>())
            email->setTags(ArrayObject::fromStrings(tagText.split(QLatin1Char(','))));
    items.rearrangeObjects();
    // An empty selection has no first index, so it has to be ruled out before first() is called.
    if (!items.selectionIndexes().isEmpty())
        scrollToRow(outlets.tabs.snippets.itemsTable, items.selectionIndexes().indexes().first());
    closeAddArchivePanl();
}

void LibraryCommands::addToFiles(QObject *)
{
    const Value entry = outlets.tabs.recents.recentController ? outlets.tabs.recents.recentController->selectedObject() : Value();
    // Both ends are checked before the tab is switched, so a refusal leaves the window as it was.
    if (entry.isNone() || !outlets.tabs.files.documentsController) {
        beep();
        return;
    }
    setSelectedTab(3);
    if (outlets.saveDataToDisk)
        outlets.saveDataToDisk();
    ListController &shelf = *outlets.tabs.files.documentsController;
    // The same record on both lists, once on each.
    if (!shelf.content() || shelf.content()->indexOfIdentical(entry) < 0)
        shelf.addObject(entry);
    // The date is renewed even if the entry was already on the shelf, so adding it again marks it
    // as recent.
    if (const DictionaryRef properties = Record::propertiesOf(entry))
        properties->set(QStringLiteral("date"), now());
    // The date was changed directly in the record, which the recents list shares, so that list has
    // to be told.
    outlets.tabs.recents.recentController->noteObjectChanged(entry);
    // Rearranged after the date has changed and before selecting, so that the row scrolled to is
    // the final one.
    shelf.rearrangeObjects();
    shelf.setSelectedObjects({entry});
    if (!shelf.selectionIndexes().isEmpty())
        scrollToRow(outlets.tabs.files.filesTable, shelf.selectionIndexes().indexes().first());
    if (outlets.tagsField) {
        outlets.tagsField->setFocus(Qt::OtherFocusReason);
        outlets.tagsField->selectAll();
    }
}

// Search and stepping ----------------------------------------------------------------

void LibraryCommands::searchItem(QObject *)
{
    QLineEdit *field = nullptr;
    switch (selectedTab()) {
    case 0:
        field = outlets.tabs.clippings.clippingSearch;
        break;
    case 1:
        field = outlets.tabs.snippets.archiveSearch;
        break;
    case 2:
        field = outlets.tabs.recents.recentSearch;
        break;
    case 3:
        field = outlets.tabs.files.documentSearch;
        break;
    default:
        break;
    }
    // Covers both an unknown tab and a search field that was not supplied.
    if (!field)
        return;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

// Moves the selection in the list of the current tab. On the snippets tab it steps through the
// snippets, not the groups.
void LibraryCommands::step(bool forward)
{
    ListController *list = nullptr;
    QTableView *table = nullptr;
    switch (selectedTab()) {
    case 0:
        list = outlets.tabs.clippings.clippingsController, table = outlets.tabs.clippings.clippingsTable;
        break;
    case 1:
        list = outlets.tabs.snippets.itemsController, table = outlets.tabs.snippets.itemsTable;
        break;
    case 2:
        list = outlets.tabs.recents.recentController, table = outlets.tabs.recents.recentsTable;
        break;
    case 3:
        list = outlets.tabs.files.documentsController, table = outlets.tabs.files.filesTable;
        break;
    default:
        return;
    }
    if (!list)
        return;
    forward ? list->selectNext() : list->selectPrevious();
    if (list->selectionIndexes().isEmpty())
        return;
    // Moving forward to row 5 scrolls to 5 and then to 6. On the last of ten rows, 9, the second
    // call asks for row 10, which rowIndex() turns away; going back to row 0 asks for -1 in the
    // same way.
    const qsizetype row = list->selectionIndexes().indexes().first();
    scrollToRow(table, row);
    // One row of context beyond the selection, where there is one.
    scrollToRow(table, forward ? row + 1 : row - 1);
}

void LibraryCommands::selectNext(QObject *) { step(true); }

void LibraryCommands::selectPrevious(QObject *) { step(false); }

// Print and export ------------------------------------------------------------------

// The shown entry's own "body", whole. The clipping view shows only the
// beginning of a long clipping, with a note; the snippet view shows carriage
// returns as line feeds. Every edit in the snippet view is in the body at once.
QString LibraryCommands::shownDetailText() const
{
    // A missing list gives an empty text, which is printed or exported like any other;
    // DetailTextPrinter then still makes one page.
    ListController *list = selectedTab() == 0 ? outlets.tabs.clippings.clippingsController : outlets.tabs.snippets.itemsController;
    return list ? list->selectedObject().valueForKeyPath(QStringLiteral("properties.body")).toText() : QString();
}

void LibraryCommands::print(QObject *)
{
    // A printer of its own each time: what the panel changes stays with this print.
    QPrinter printer(QPrinter::HighResolution);
    // The margins are set before the dialog opens, so that what the user chooses there has the
    // last word.
    DetailTextPrinter::prepare(printer);
    // Taken before the dialog, so a clipping copied while it is open does not change what gets
    // printed.
    const QString text = shownDetailText();
    if (!m_printPanel || !m_printPanel(printer, outlets.window))
        return;
    // At least one page is counted for any text, so 0 can only mean that the printer did not
    // start.
    if (DetailTextPrinter::print(text, printer) == 0)
        qWarning("Vellumo: the text could not be printed");
}

void LibraryCommands::exportText(QObject *)
{
    // Taken before the save panel, so the export holds the entry that was selected when the
    // command was given.
    const QString text = shownDetailText();
    SavePanelRequest request;
    request.title = QStringLiteral("Export Text");
    request.requiredSuffix = QStringLiteral("txt");
    request.suggestedName = QStringLiteral("Untitled clipping");
    request.parent = outlets.window;
    const QString path = m_ports.panels.save(request);
    if (path.isEmpty())
        return;
    QString error;
    // An ordinary document of the user's, readable as the user's other files are.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The text is written as UTF-8. A failure is only logged; the user gets no alert.
    if (!AtomicFile::write(path, text.toUtf8(), &error, permissions))
        qWarning("Vellumo: the text could not be exported: %s", qPrintable(error));
}

void LibraryCommands::exportArchive(QObject *)
{
    SavePanelRequest request;
    request.title = QStringLiteral("Export Vellumo Data");
    request.requiredSuffix = QStringLiteral("mdb");
    request.suggestedName = QStringLiteral("Vellumo Data");
    request.parent = outlets.window;
    const QString path = m_ports.panels.save(request);
    if (path.isEmpty())
        return;
    // Without a source of groups an empty list is written, which importArchive() accepts as a
    // valid file. The key "archives" must be the same in both commands.
    const ArrayRef groups = outlets.archives ? outlets.archives() : ArrayObject::make();
    QString error;
    if (!KeyedArchiver::archiveRootObject(DictionaryObject::make({{QStringLiteral("archives"), groups}}), path, &error))
        qWarning("Vellumo: the groups could not be exported: %s", qPrintable(error));
}

// Returns an empty text when the groups can be used, otherwise the reason, worded to fit into the
// alert of importArchive(). The first wrong entry ends the check.
QString LibraryCommands::unusableGroups(const ArrayRef &groups)
{
    // Null means there is no list at all. A list with no groups in it passes.
    if (!groups)
        return localized(QT_TRANSLATE_NOOP("Localizable", "it holds no snippet groups"));
    for (const Value &group : *groups) {
        const auto archiv = group.objectAs<Archiv>();
        if (!archiv)
            return localized(QT_TRANSLATE_NOOP("Localizable", "its groups list holds something that is not a group"));
        // A group without a snippet list is accepted, because prepareSelectedGroup() gives it one
        // when it is needed.
        if (archiv->emails())
            for (const Value &snippet : *archiv->emails())
                if (!snippet.objectAs<Email>())
                    return localized(QT_TRANSLATE_NOOP("Localizable", "a group holds something that is not a snippet"));
    }
    return {};
}

// The file comes from anywhere. Only a keyed archive whose root holds a list of
// groups replaces the user's groups; anything else leaves them as they are and
// says why.
void LibraryCommands::importArchive(QObject *)
{
    // This alert offers only OK; the way to back out is to cancel the open panel that follows.
    m_ports.alerts.show(
        localized(QT_TRANSLATE_NOOP("Localizable", "Warning!")),
        localized(QT_TRANSLATE_NOOP("Localizable",
                                    "You're going to replace all your archive data with the contents of the imported "
                                    "file now.")),
        {QStringLiteral("OK")}, outlets.window);

    OpenPanelRequest request;
    request.title = QStringLiteral("Import Vellumo Data");
    request.allowedSuffixes = {QStringLiteral("mdb")};
    request.suggestedName = QStringLiteral("Vellumo Data");
    request.parent = outlets.window;
    const QStringList paths = m_ports.panels.open(request);
    if (paths.isEmpty())
        return;
    const QString path = paths.first();

    const ReadResult read = KeyedUnarchiver::unarchiveFile(path);
    QString problem;
    ArrayRef groups;
    if (!read.ok()) {
        problem = read.error;
    } else if (const DictionaryRef root = read.value.dictionary()) {
        // Anything that is not a list has to arrive as null here, since unusableGroups() takes
        // null to mean that there are no groups.
        groups = root->value(QStringLiteral("archives")).array();
        problem = unusableGroups(groups);
    } else {
        problem = localized(QT_TRANSLATE_NOOP("Localizable", "it holds no snippet groups"));
    }
    if (!problem.isEmpty()) {
        // The name and the reason are filled in by a single arg() call, so a "%2" within the file
        // name is not mistaken for a place to fill.
        m_ports.alerts.show(
            localized(QT_TRANSLATE_NOOP("Localizable", "The file could not be imported")),
            localized(QT_TRANSLATE_NOOP("Localizable",
                                        "\"%1\" is not a Vellumo data file that can be imported: %2. Your groups "
                                        "have not been changed."))
                .arg(QFileInfo(path).fileName(), problem),
            {QStringLiteral("OK")}, outlets.window);
        return;
    }
    // Reached only after the whole file has been checked, so the groups are replaced together or
    // not at all.
    if (outlets.setArchives)
        outlets.setArchives(groups);
}

// Sheet ------------------------------------------------------------------------------

void LibraryCommands::openSheet(QObject *)
{
    placeAboveWindow(*m_sheet);
    // open() returns at once and does not wait for an answer; the end is reported through
    // finished.
    m_sheet->open();
}

// done() emits finished, which the constructor has connected to didEndSheet().
void LibraryCommands::closeSheet(QObject *) { m_sheet->done(QDialog::Accepted); }

void LibraryCommands::didEndSheet(QWidget *sheet, int, QObject *)
{
    if (sheet)
        sheet->hide();
}

} // namespace vellumo
