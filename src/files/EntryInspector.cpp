/*
 * Shows the selected entry of a list in the inspector view and keeps the entries in step with
 * their files. A selection change refreshes the arranged entries, then completes the selected one
 * and announces it to the list, whose objectChanged signal leads to showEntry(). Edited tags go
 * into the record first and then to the file through writeTags(), which remembers in m_tagsOnFile
 * what it wrote so that refreshes don't write it again. The commands act on the entry selected
 * when they are called, and awakeFromNib() connects them all.
 */
#include "EntryInspector.h"

#include "AlertPort.h"
#include "EntryInspectorView.h"
#include "FileAttributes.h"
#include "ListController.h"
#include "Localized.h"
#include "NNFile.h"
#include "NNTags.h"
#include "Picture.h"
#include "PreviewWindow.h"
#include "SizeText.h"
#include "TaggedRecord.h"
#include "WorkspacePort.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace vellumo {

namespace {

const QString pathKey = QStringLiteral("path");
const QString sizeKey = QStringLiteral("size");
const QString imageKey = QStringLiteral("image");
const QString miniconKey = QStringLiteral("minicon");

QString pathOf(const Value &entry) { return entry.valueForKeyPath(QStringLiteral("properties.path")).toText(); }

// An entry that is no tagged record, or has no tags set, gives an empty list, so callers need no
// check of their own.
QStringList tagNames(const Value &entry)
{
    const auto record = entry.objectAs<TaggedRecord>();
    return record && record->tags() ? record->tags()->toStringList() : QStringList();
}

} // namespace

// The leading true makes observeValueForKeyPath() store the selected entry's size as text.
// recentKind() passes false and keeps the number of bytes.
EntryInspector::Kind EntryInspector::shelfKind()
{
    return {true, localized(QT_TRANSLATE_NOOP("Localizable", "Remove file from list")),
            localized(QT_TRANSLATE_NOOP("Localizable", "Do you really want to remove the selected file from list? "
                                                       "The file itself won't be touched.")),
            localized(QT_TRANSLATE_NOOP("Localizable", "Remove"))};
}

EntryInspector::Kind EntryInspector::recentKind()
{
    return {false, localized(QT_TRANSLATE_NOOP("Localizable", "Delete document")),
            localized(QT_TRANSLATE_NOOP("Localizable", "Do you really want to delete the selected document?")),
            localized(QT_TRANSLATE_NOOP("Localizable", "Delete"))};
}

// Pictures brought by the ports are shared with their other users. Without them an own
// EntryPictures is made, which needs thumbnails and workspace to be set.
EntryInspector::EntryInspector(ListController *list, QTableView *tableView, EntryInspectorView *view, FilesPorts ports,
                               Kind kind, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_tableView(tableView)
    , m_view(view)
    , m_ports(std::move(ports))
    , m_kind(std::move(kind))
    , m_pictures(m_ports.pictures ? m_ports.pictures
                                  : std::make_shared<EntryPictures>(*m_ports.thumbnails, *m_ports.workspace))
{
}

// The preview window is created without a parent, so nothing else deletes it. It is null if no
// preview was ever opened.
EntryInspector::~EntryInspector() { delete m_qlWindow; }

// Meant to run once: a second call would connect every signal again, and one click would then run
// its command twice.
void EntryInspector::awakeFromNib()
{
    if (m_list) {
        connect(m_list, &ListController::selectionChanged, this, &EntryInspector::observeValueForKeyPath);
        // A new entry is filled after it was selected; the inspector follows.
        connect(m_list, &ListController::objectChanged, this, [this](qsizetype row) {
            if (m_list->selectionIndexes().contains(row))
                showEntry(m_list->objectAt(row));
        });
    }
    if (m_tableView)
        connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this] { doubleAction(m_tableView); });
    // The list connections above are made even without a view, so entries are still refreshed on a
    // selection change.
    if (!m_view)
        return;
    connect(m_view->previewButton, &QPushButton::clicked, this, [this] { quickLook(m_view->previewButton); });
    connect(m_view->revealButton, &QPushButton::clicked, this, [this] { revealFile(m_view->revealButton); });
    connect(m_view->openButton, &QPushButton::clicked, this, [this] { openFile(m_view->openButton); });
    connect(m_view->refreshButton, &QPushButton::clicked, this, [this] { changePropertiesAction(m_view->refreshButton); });
    connect(m_view->removeButton, &QPushButton::clicked, this, [this] { deleteFile(m_view->removeButton); });
    // editingFinished comes on Return and also when the field loses focus, so tagsFieldChanged()
    // has to cope with unchanged text.
    connect(m_view->tagsField, &QLineEdit::editingFinished, this, &EntryInspector::tagsFieldChanged);
    showEntry(selectedEntry());
}

Value EntryInspector::selectedEntry() const { return m_list ? m_list->selectedObject() : Value(); }

// Selection and refresh -------------------------------------------------------------

void EntryInspector::observeValueForKeyPath()
{
    if (!m_list || m_list->selectionIndexes().isEmpty()) {
        showEntry({});
        return;
    }
    // The refresh of all entries comes first because refreshEntry() stores sizes as plain numbers.
    // The selected entry gets its size in this list's own form afterwards; in the other order the
    // text would be overwritten at once.
    changeProperties();
    const Value entry = selectedEntry();
    const DictionaryRef properties = Record::propertiesOf(entry);
    const QString path = pathOf(entry);
    const FileAttributes attributes = FileAttributes::read(path);
    // For a missing file nothing is written here, and the size "0" and the pictures set by
    // refreshEntry() remain.
    if (properties && attributes.exists) {
        if (attributes.size)
            properties->set(sizeKey, m_kind.selectedSizeAsText ? Value(SizeText::forByteCount(*attributes.size))
                                                               : Value(qint64(*attributes.size)));
        if (attributes.created.isValid())
            properties->set(QStringLiteral("created"), attributes.created);
        if (attributes.modified.isValid())
            properties->set(QStringLiteral("modified"), attributes.modified);
    }
    // The inspector shows the entry as its row announces the change.
    m_list->noteObjectChanged(entry);
}

void EntryInspector::changeProperties()
{
    if (!m_list || m_list->selectionIndexes().isEmpty())
        return;
    // Changed entries are collected first and announced after the loop, so nobody reacts to a
    // change while the list is still being walked.
    QList<Value> changed;
    for (const Value &entry : m_list->arrangedObjects())
        if (refreshEntry(entry))
            changed << entry;
    // Only rows that look different are drawn again: on a long list that
    // changed little, the frame after a selection change stays short.
    constexpr qsizetype fewRows = 32;
    // With 33 or more changed entries the table is repainted once as a whole; up to 32, each row
    // is announced on its own.
    if (changed.size() > fewRows) {
        if (m_tableView)
            m_tableView->viewport()->update();
    } else {
        for (const Value &entry : changed)
            m_list->noteObjectChanged(entry);
    }
}

// Brings one entry up to date with its file and tells whether its row looks different, judged by
// size and mini icon alone. Dates and the large picture are updated too, but don't count as a
// visible change.
bool EntryInspector::refreshEntry(const Value &entry)
{
    const DictionaryRef properties = Record::propertiesOf(entry);
    if (!properties)
        return false;
    // The old values must be taken before anything is set, since the dictionary is changed in
    // place.
    const Value oldSize = properties->value(sizeKey);
    const Value oldMinicon = properties->value(miniconKey);
    const QString path = pathOf(entry);
    const FileAttributes attributes = FileAttributes::read(path);
    if (!attributes.exists) {
        // The entry stays in the list with the missing picture and size "0". No tags are written,
        // as there is no file to carry them.
        properties->set(imageKey, EntryPictures::missing());
        properties->set(miniconKey, EntryPictures::missing());
        properties->set(sizeKey, QStringLiteral("0"));
    } else {
        if (attributes.size)
            properties->set(sizeKey, qint64(*attributes.size));
        if (attributes.created.isValid())
            properties->set(QStringLiteral("created"), attributes.created);
        if (attributes.modified.isValid())
            properties->set(QStringLiteral("modified"), attributes.modified);
        properties->set(imageKey, m_pictures->picture(path, attributes));
        properties->set(miniconKey, m_pictures->minicon(path, attributes));
        // The entry's tags are offered to the file on each refresh; writeTags() returns early when
        // the file has not changed since they were written.
        const QStringList names = tagNames(entry);
        if (!names.isEmpty())
            writeTags(path, names, attributes.changedNs);
    }
    const Value newSize = properties->value(sizeKey);
    // Two numbers are compared exactly. If one side is text, both are compared as shown, so a
    // selected entry whose size text was just replaced by the equal number does not count as
    // changed.
    const bool sameSize = oldSize.isNumber() && newSize.isNumber()
                              ? oldSize.toInteger() == newSize.toInteger()
                              : SizeText::forValue(oldSize) == SizeText::forValue(newSize);
    return !sameSize || !oldMinicon.isSameAs(properties->value(miniconKey));
}

void EntryInspector::writeTags(const QString &path, const QStringList &names, qint64 changedNs)
{
    if (!m_ports.tags)
        return;
    // Skips the write only if the file's change time is the one noted after our last write and
    // each name was written before. A changedNs of 0 never matches, so it forces a write.
    if (const auto known = m_tagsOnFile.constFind(path); known != m_tagsOnFile.cend() && changedNs
        && known->changedNs == changedNs
        && std::all_of(names.cbegin(), names.cend(), [&](const QString &name) { return known->names.contains(name); }))
        return;
    QString error;
    if (NNFile::fileWithPath(*m_ports.tags, path).addTags(names, &error)) {
        TagsOnFile &known = m_tagsOnFile[path];
        // Read again because writing the tags moves the change time itself. With the time from
        // before the write, the next refresh would see a foreign change and write once more.
        known.changedNs = FileAttributes::read(path).changedNs;
        for (const QString &name : names)
            if (!known.names.contains(name))
                known.names << name;
        return;
    }
    // Forgetting the path makes the next refresh try again. Each failure is logged, while the
    // alert below appears only for the first.
    m_tagsOnFile.remove(path);
    qWarning("Vellumo: the tags of %s could not be written: %s", qPrintable(path), qPrintable(error));
    if (m_toldTagFailure || !m_ports.alerts)
        return;
    // Once: a folder without extended attributes refuses every entry in it.
    m_toldTagFailure = true;
    m_ports.alerts->show(localized(QT_TRANSLATE_NOOP("Localizable", "Tags could not be saved")),
                         localized(QT_TRANSLATE_NOOP("Localizable",
                                                     "The tags of \"%1\" could not be written to the file (%2). "
                                                     "They stay in the list, but other programs won't see them."))
                             .arg(QDir::toNativeSeparators(path), error),
                         {}, m_window);
}

void EntryInspector::showEntry(const Value &entry)
{
    // Without a view there is nothing to fill; with an empty entry the code below clears the
    // fields.
    if (!m_view)
        return;
    const auto text = [&entry](const char *key) {
        return entry.valueForKeyPath(QStringLiteral("properties.") + QLatin1String(key));
    };
    const QString path = pathOf(entry);
    m_view->titleLabel->setText(text("title").toText());
    m_view->kindLabel->setText(text("kind").toText());
    // forValue() takes the size as a number or as ready text, since entries hold either form.
    m_view->sizeLabel->setText(SizeText::forValue(text("size")));
    const QDateTime modified = text("modified").date();
    m_view->modifiedLabel->setText(modified.isValid() ? QLocale().toString(modified.toLocalTime(), QLocale::ShortFormat)
                                                      : QString());
    m_view->pathLabel->setText(QDir::toNativeSeparators(path));
    const QStringList names = tagNames(entry);
    // A field being edited is left alone, or a refresh would wipe out half-typed tags. With no
    // entry it is cleared in any case, as the text would belong to nothing.
    if (!m_view->tagsField->hasFocus() || entry.isNone())
        m_view->tagsField->setText(names.join(QStringLiteral(", ")));
    m_view->tagsField->setEnabled(!entry.isNone());
    // whyRefused() gives an empty text for an acceptable name. The reasons for the others are
    // shown one per line, and the message is hidden when there are none.
    QStringList refused;
    for (const QString &name : names)
        if (!NNTags::whyRefused(name).isEmpty())
            refused << NNTags::whyRefused(name);
    m_view->tagsMessage->setText(refused.join(QLatin1Char('\n')));
    m_view->tagsMessage->setVisible(!refused.isEmpty());

    // A missing file clears the well; the list still marks it with the "No" picture.
    const PictureRef picture = text("image").picture();
    if (entry.isNone() || !FileAttributes::read(path).exists || !picture)
        m_view->fileImageView->clear();
    else
        m_view->fileImageView->setPixmap(QPixmap::fromImage(picture->image()));
}

void EntryInspector::tagsFieldChanged()
{
    if (!m_view)
        return;
    const Value entry = selectedEntry();
    const auto record = entry.objectAs<TaggedRecord>();
    // A record also proves that m_list is set, because selectedEntry() is none without a list; the
    // list is therefore used unchecked below.
    if (!record)
        return;
    // The field separates the names by commas, so no name typed there holds one.
    QStringList names;
    // Blank pieces and repeats are dropped and the order is kept: "work, home,, work" gives work
    // and home.
    for (const QString &piece : m_view->tagsField->text().split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    // Leaving the field without a change ends here, so no row is redrawn and no file written.
    if (names == tagNames(entry))
        return;
    // The entry takes the tags before the file is tried, so they stay in the list even if writing
    // them fails.
    record->setTags(ArrayObject::fromStrings(names));
    m_list->noteObjectChanged(entry);
    const QString path = pathOf(entry);
    if (FileAttributes::read(path).exists && !names.isEmpty())
        writeTags(path, names);
    showEntry(entry);
}

// Commands --------------------------------------------------------------------------

bool EntryInspector::alertNoSelection()
{
    // Returns true when there is nothing to act on and the user has been told, so callers go on
    // only after false.
    if (!selectedEntry().isNone())
        return false;
    if (m_ports.alerts)
        m_ports.alerts->show(localized(QT_TRANSLATE_NOOP("Localizable", "Error!")),
                             localized(QT_TRANSLATE_NOOP("Localizable", "No file selected.")),
                             {QStringLiteral("OK")}, m_window);
    return true;
}

void EntryInspector::revealFile(QObject *)
{
    if (!alertNoSelection())
        m_ports.workspace->selectFile(pathOf(selectedEntry()));
}

void EntryInspector::openFile(QObject *)
{
    if (!alertNoSelection())
        m_ports.workspace->openFile(pathOf(selectedEntry()));
}

// A double click on a row does the same as the open button, including the message when nothing is
// selected.
void EntryInspector::doubleAction(QObject *sender) { openFile(sender); }

void EntryInspector::deleteFile(QObject *)
{
    const Value entry = selectedEntry();
    if (entry.isNone()) {
        if (m_ports.alerts)
            m_ports.alerts->beep();
        return;
    }
    // Without a way to ask, nothing is removed.
    if (!m_ports.alerts)
        return;
    // The program comes forward before the question, so that it does not open behind other
    // windows.
    bringToFront();
    const int answer = m_ports.alerts->show(m_kind.deleteTitle, m_kind.deleteMessage,
                                            {m_kind.deleteButton, localized(QT_TRANSLATE_NOOP("Localizable", "Cancel"))},
                                            m_window);
    // The entry asked about leaves the list; its file stays where it is.
    if (answer == 0 && m_list)
        m_list->removeObjects({entry});
}

void EntryInspector::quickLook(QWidget *sender)
{
    // The rectangle stays null without a sender; otherwise it is the button's place on the screen,
    // which the zoom handlers get as the spot to grow from or shrink to.
    QRect zoomRect;
    if (sender)
        zoomRect = QRect(sender->mapToGlobal(QPoint(0, 0)), sender->size());
    // The command is a toggle: while the preview is visible, a second call closes it and doesn't
    // look at the selection.
    if (m_qlWindow && m_qlWindow->isVisible()) {
        if (m_zoom.off)
            m_zoom.off(m_qlWindow, zoomRect);
        else
            m_qlWindow->hide();
        bringToFront();
        return;
    }
    const Value entry = selectedEntry();
    if (entry.isNone())
        return;
    // Made at the first preview and reused from then on, so each later call only gives it another
    // file.
    if (!m_qlWindow)
        m_qlWindow = new PreviewWindow(*m_ports.workspace);
    m_qlWindow->setFile(pathOf(entry), entry.valueForKeyPath(QStringLiteral("properties.title")).toText());
    m_qlWindow->centerOnScreen();
    // A zoom handler replaces show(), raise() and activateWindow() completely, so it has to bring
    // up the window itself.
    if (m_zoom.on)
        m_zoom.on(m_qlWindow, zoomRect);
    else {
        m_qlWindow->show();
        m_qlWindow->raise();
        m_qlWindow->activateWindow();
    }
}

void EntryInspector::bringToFront()
{
    // The program's own callback takes precedence; the window is raised only when none is set.
    if (m_bringToFront)
        m_bringToFront();
    else if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

} // namespace vellumo
