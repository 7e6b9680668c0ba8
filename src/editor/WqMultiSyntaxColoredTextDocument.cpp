/*
 * Finds the syntax definition files of three folders and lets a document take one, by its file's
 * suffix or from a menu. The file list and the suffix map are class-wide, so documents share them.
 * An index into the list ties them together: it is the tag of a menu item and the value in the
 * suffix map. syntaxDefinitionFiles scans on first use and then calls rebuildSyntaxMenu, which
 * fills both the menu and the map, so the list has to be built before a suffix is looked up.
 */
#include "WqMultiSyntaxColoredTextDocument.h"

#include "SyntaxDefinitionCache.h"
#include "XdgPaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace vellumo {

// No value means not scanned yet; an empty list means scanned with nothing found, which is not
// scanned again.
std::optional<QStringList> WqMultiSyntaxColoredTextDocument::sWqMSCTDSyntaxDefinitionFiles;
// Suffixes are kept as the definitions write them, so the lookup is case-sensitive. The indices
// fit only the list they were built with.
QHash<QString, int> WqMultiSyntaxColoredTextDocument::sWqMSCTDSuffixToTagMappings;

namespace {

const QString displayName = QStringLiteral("Vellumo");

// An action without the property reads as an empty text and so does not match.
bool isSyntaxItem(const QAction *action)
{
    return action->property(WqMultiSyntaxColoredTextDocument::syntaxItemProperty).toString()
           == QLatin1String(WqMultiSyntaxColoredTextDocument::syntaxItemSelector);
}

// The first syntax item inside a menu or its submenus.
bool findSyntaxItem(QMenu *menu, QMenu **found, int *index)
{
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (isSyntaxItem(actions[i])) {
            *found = menu;
            *index = i;
            return true;
        }
        // Depth first: a submenu is searched before the actions that follow it. When nothing
        // matches, found and index keep the caller's values.
        if (QMenu *sub = actions[i]->menu<QMenu *>(); sub && sub != menu && findSyntaxItem(sub, found, index))
            return true;
    }
    return false;
}

// Without a menu of its own the document looks through the menu bars of the
// program's windows for the first syntax item.
bool findSyntaxItemInMainMenus(QMenu **found, int *index)
{
    // Top-level widgets need a QApplication; under a plain QCoreApplication the search ends here.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QMenuBar *bar : window->findChildren<QMenuBar *>())
            for (QAction *action : bar->actions())
                if (QMenu *menu = action->menu<QMenu *>(); menu && findSyntaxItem(menu, found, index))
                    return true;
    return false;
}

// The last path component without its extension ("C.plist" is "C"; a name
// that only begins with a dot has none).
QString itemTitle(const QString &path)
{
    // For "/d/R&D.v2.plist" the name is "R&D.v2.plist", cut at the last dot to "R&D.v2" and
    // returned as "R&&D.v2". The ampersand is doubled because a single one in a menu text marks a
    // shortcut letter.
    QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name.replace(u'&', QStringLiteral("&&"));
}

} // namespace

WqMultiSyntaxColoredTextDocument::WqMultiSyntaxColoredTextDocument(Defaults &defaults, QObject *parent)
    : WqSyntaxColoredTextDocument(defaults, parent)
{
    // Sets the member directly, so construction neither announces a definition nor recolours.
    const QStringList files = syntaxDefinitionFiles();
    if (!files.isEmpty())
        m_syntaxDefinitionFilename = files.first();
}

WqMultiSyntaxColoredTextDocument::~WqMultiSyntaxColoredTextDocument() = default;

QMenu *WqMultiSyntaxColoredTextDocument::syntaxDefinitionMenu() const { return m_syntaxDefinitionMenu; }
// Only keeps the pointer; the items appear when rebuildSyntaxMenu next runs. The QPointer turns
// null if the menu is deleted elsewhere.
void WqMultiSyntaxColoredTextDocument::setSyntaxDefinitionMenu(QMenu *menu) { m_syntaxDefinitionMenu = menu; }

QString WqMultiSyntaxColoredTextDocument::userSyntaxFolder()
{
    return XdgPaths::dataHome() + u'/' + displayName + QStringLiteral("/Syntax Definitions/");
}

QString WqMultiSyntaxColoredTextDocument::machineSyntaxFolder()
{
    // Only the first data directory is read; the fixed path stands in when there is none.
    const QStringList dirs = XdgPaths::dataDirs();
    const QString first = dirs.isEmpty() ? QStringLiteral("/usr/local/share") : dirs.first();
    return first + u'/' + displayName + QStringLiteral("/Syntax Definitions/");
}

QString WqMultiSyntaxColoredTextDocument::resourceSyntaxFolder() { return QStringLiteral(":/Syntax Definitions"); }

DictionaryRef WqMultiSyntaxColoredTextDocument::syntaxDefinitionDictionary() const
{
    if (m_syntaxDefinitionFilename.isEmpty())
        return {};
    return SyntaxDefinitionCache::load(m_syntaxDefinitionFilename);
}

void WqMultiSyntaxColoredTextDocument::setSyntaxDefinitionFilename(const QString &path)
{
    // The path is stored before the signal, so a receiver that asks for the current definition
    // gets the new one. An unchanged path is not filtered out: tick relies on that to recolour.
    m_syntaxDefinitionFilename = path;
    emit syntaxDefinitionChanged(this);
    recolorCompleteFile(nullptr);
}

void WqMultiSyntaxColoredTextDocument::takeSyntaxDefinitionFilenameFromTagOf(QAction *sender)
{
    // The item's tag is its file's index in the list.
    const QStringList files = syntaxDefinitionFiles();
    // A null sender, or data that is not a number, leaves ok false and the current definition
    // stays.
    bool ok = false;
    const int tag = sender ? sender->data().toInt(&ok) : 0;
    if (files.isEmpty() || !ok || tag < 0 || tag >= files.size())
        return;
    // Remembered so that a tick still pending sets this choice again and not the one made by
    // suffix.
    m_chosenIndex = tag;
    setSyntaxDefinitionFilename(files[tag]);
}

void WqMultiSyntaxColoredTextDocument::windowControllerDidLoadNib(DocumentWindow *window)
{
    // A list that is already built is returned without touching menus, so the document's own menu
    // has to be filled here.
    if (m_syntaxDefinitionMenu)
        rebuildSyntaxMenu();
    // Comes before the suffix lookup, because building the list is what fills the suffix map.
    const QStringList files = syntaxDefinitionFiles();
    const std::optional<int> bySuffix = indexForSuffix(QFileInfo(filePath()).suffix());
    // An unknown suffix, or an index past the list, falls back to 0; the check for an empty list
    // below keeps that 0 from being used on nothing.
    m_chosenIndex = bySuffix && *bySuffix < files.size() ? *bySuffix : 0;
    if (!files.isEmpty())
        m_syntaxDefinitionFilename = files[m_chosenIndex];
    emit syntaxDefinitionChanged(this);
    // The base class colours the whole text once it has put the text in.
    WqSyntaxColoredTextDocument::windowControllerDidLoadNib(window);
    // With this as the context object, the timer does nothing if the document is gone by then.
    QTimer::singleShot(1000, this, &WqMultiSyntaxColoredTextDocument::tick);
}

void WqMultiSyntaxColoredTextDocument::tick()
{
    const QStringList files = syntaxDefinitionFiles();
    if (m_chosenIndex >= 0 && m_chosenIndex < files.size())
        setSyntaxDefinitionFilename(files[m_chosenIndex]);
}

bool WqMultiSyntaxColoredTextDocument::validateMenuItem(QAction *item) const
{
    if (!item || !isSyntaxItem(item))
        return WqSyntaxColoredTextDocument::validateMenuItem(item);
    // Reads the table as it stands, since a const method can't build it; before the scan the items
    // count as invalid.
    const QStringList files = sWqMSCTDSyntaxDefinitionFiles.value_or(QStringList());
    bool ok = false;
    const int tag = item->data().toInt(&ok);
    const bool valid = ok && tag >= 0 && tag < files.size();
    item->setCheckable(true);
    // valid is tested first so that files is never indexed with a bad tag.
    item->setChecked(valid && files[tag] == m_syntaxDefinitionFilename);
    return valid;
}

QStringList WqMultiSyntaxColoredTextDocument::syntaxDefinitionFiles()
{
    if (sWqMSCTDSyntaxDefinitionFiles)
        return *sWqMSCTDSyntaxDefinitionFiles;
    sWqMSCTDSyntaxDefinitionFiles = QStringList();
    sWqMSCTDSuffixToTagMappings.clear();
    // The order decides the indices: the first file found in the user's folder becomes number 0,
    // the default.
    addSyntaxFilesFromFolderToArray(userSyntaxFolder());
    addSyntaxFilesFromFolderToArray(machineSyntaxFolder());
    addSyntaxFilesFromFolderToArray(resourceSyntaxFolder());
    rebuildSyntaxMenu();
    return *sWqMSCTDSyntaxDefinitionFiles;
}

void WqMultiSyntaxColoredTextDocument::addSyntaxFilesFromFolderToArray(const QString &folder)
{
    if (!sWqMSCTDSyntaxDefinitionFiles)
        sWqMSCTDSyntaxDefinitionFiles = QStringList();
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    // QDirIterator does not sort, so the indices follow the order it reports. Directories are
    // entries too and are listed like files.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(base))
            continue;
        // Below "/d/", "/d/.old/A.plist" becomes ".old/A.plist" and is skipped, while
        // "/d/sub/.A.plist" becomes "sub/.A.plist" and is kept.
        const QString relative = path.mid(base.size());
        if (relative.startsWith(u'.'))
            continue;
        sWqMSCTDSyntaxDefinitionFiles->append(base + relative);
    }
}

void WqMultiSyntaxColoredTextDocument::reloadSyntaxDefinitionFiles()
{
    sWqMSCTDSyntaxDefinitionFiles.reset();
    syntaxDefinitionFiles();
}

void WqMultiSyntaxColoredTextDocument::resetSyntaxDefinitionFiles()
{
    sWqMSCTDSyntaxDefinitionFiles.reset();
    sWqMSCTDSuffixToTagMappings.clear();
}

std::optional<int> WqMultiSyntaxColoredTextDocument::indexForSuffix(const QString &suffix)
{
    const auto it = sWqMSCTDSuffixToTagMappings.constFind(suffix);
    if (it == sWqMSCTDSuffixToTagMappings.constEnd())
        return std::nullopt;
    return *it;
}

void WqMultiSyntaxColoredTextDocument::rebuildSyntaxMenu()
{
    QMenu *menu = m_syntaxDefinitionMenu;
    int first = 0;
    if (!menu && !findSyntaxItemInMainMenus(&menu, &first))
        menu = nullptr;

    if (menu) {
        const QList<QAction *> actions = menu->actions();
        // Removes the unbroken run of syntax items from first on and stops at the first other
        // action. The loop runs over a copy of the action list, so removing does not shift it.
        for (int i = first; i < actions.size() && isSyntaxItem(actions[i]); ++i) {
            menu->removeAction(actions[i]);
            // removeAction does not delete. Items made by addAction below belong to the menu and
            // are deleted; an action with another parent is left to that parent.
            if (actions[i]->parent() == menu)
                delete actions[i];
        }
    }

    const QStringList files = sWqMSCTDSyntaxDefinitionFiles.value_or(QStringList());
    for (int n = 0; n < files.size(); ++n) {
        if (menu) {
            QAction *item = menu->addAction(itemTitle(files[n]));
            item->setProperty(syntaxItemProperty, QLatin1String(syntaxItemSelector));
            item->setData(n);
            connect(item, &QAction::triggered, this, [this, item] { takeSyntaxDefinitionFilenameFromTagOf(item); });
        }
        // Done without a menu as well, since the suffix map is needed either way. A file that
        // gives no definition stays listed but adds no suffixes.
        const DictionaryRef definition = SyntaxDefinitionCache::load(files[n]);
        const Value suffixes = definition ? definition->value(QStringLiteral("FileNameSuffixes")) : Value();
        if (const ArrayRef list = suffixes.array())
            for (const Value &suffix : *list)
                if (suffix.isText())
                    sWqMSCTDSuffixToTagMappings.insert(suffix.text(), n);
    }
}

} // namespace vellumo
