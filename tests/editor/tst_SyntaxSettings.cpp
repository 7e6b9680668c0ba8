// The shipped definitions and colour defaults, the definition folders and the
// syntax menu, reading definition files from outside, and the two controllers
// of the Syntax pane.

#include "ColorArray.h"
#include "ColorWell.h"
#include "Defaults.h"
#include "PropertyList.h"
#include "SyntaxDefinitionCache.h"
#include "WqMultiSyntaxColoredTextDocument.h"
#include "WqSCTDColorWellPrefsController.h"
#include "WqSCTDUserIdentifiersPrefsController.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vellumo;

namespace {

// Each name is appended to "SyntaxColoring:Color:" to form a settings key, so "Tags" stands for
// "SyntaxColoring:Color:Tags". shippedDefinitions demands a valid colour default for each of them.
const QStringList fixedColorKeys = {"Comments", "Comments2", "Identifiers", "Identifiers2",
                                    "UserIdentifiers", "Preprocessor", "Strings", "Tags"};

// Parent folders are made first, so a test can name a nested path such as "Extra/More.plist"
// directly. An existing file is replaced, and a failed open or a short write returns false, which
// is why callers wrap the call in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The smallest definition that can claim suffixes: a dictionary with the one key FileNameSuffixes.
// It is written as XML because untrustedDefinitionFiles splices more text into the bytes.
QByteArray definitionWithSuffixes(const QStringList &suffixes)
{
    return PropertyList::write(
        Value(DictionaryObject::make({{"FileNameSuffixes", Value(ArrayObject::fromStrings(suffixes))}})),
        PropertyList::Format::Xml);
}

// Walks the folder recursively and returns folders as well as files, hidden ones included. The
// order is the iterator's own and is not sorted, so a list compared with this one has to come from
// a walk in the same order.
QStringList entriesOf(const QString &folder)
{
    QStringList list;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        list << it.next();
    return list;
}

QList<QAction *> syntaxItems(QMenu *menu)
{
    QList<QAction *> items;
    // A syntax item is known by having the property at all, whatever its value; an action on which
    // it was never set gives an invalid QVariant.
    for (QAction *a : menu->actions())
        if (a->property(WqMultiSyntaxColoredTextDocument::syntaxItemProperty).isValid())
            items << a;
    return items;
}

} // namespace

// Qt Test runs the private slots in the order declared here, with init before and cleanup after
// each test, so every test gets its own folder and store. State held in static members of the
// document classes still outlives a test, which init and some of the tests have to allow for.
class TestSyntaxSettings final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shippedDefinitions();
    void colorDefaultsAreRegisteredOnce();
    void definitionFilesFromThreeFolders();
    void onlyShippedDefinitionsAndTheirMenu();
    void laterFileWinsASuffix();
    void menuFoundInTheMainMenu();
    void untrustedDefinitionFiles();
    void definitionsAreReadAgainWhenChanged();
    void colorWells();
    void identifiers2WellFallsBack();
    void resetColors();
    void userIdentifiers();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    // Its file lies inside m_home, so this store has to go before that folder does.
    std::unique_ptr<Defaults> m_defaults;
};

void TestSyntaxSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // The user and machine definition folders are derived from these two variables, so they must
    // point into the new folder before a test asks for either path. XDG_DATA_DIRS is a
    // colon-separated list, and the tests expect the machine folder under its first entry.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath("data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home->filePath("machine") + ":/nonexistent"));
    m_defaults = std::make_unique<Defaults>(m_home->filePath("config/Vellumo.plist"));
    m_defaults->setWriteDelay(0);
    // The list of definition files is kept between documents, so without this a test would still
    // see the files of the previous test's folder.
    WqMultiSyntaxColoredTextDocument::resetSyntaxDefinitionFiles();
}

void TestSyntaxSettings::cleanup()
{
    // The order matters: destroying the QTemporaryDir deletes the folder that holds the store's
    // file.
    m_defaults.reset();
    m_home.reset();
}

void TestSyntaxSettings::shippedDefinitions()
{
    // Every shipped definition must load, list its suffixes and give every
    // component a Name (without one nothing would be coloured at all).
    QStringList paths = entriesOf(":/Syntax Definitions");
    // entriesOf returns subfolders too, and every path here must load as a definition. Since load
    // gives nothing for a folder, the shipped definitions have to lie flat in this one.
    QVERIFY(paths.size() >= 6);
    paths << ":/SyntaxDefinition.plist";
    QStringList suffixes;
    for (const QString &path : paths) {
        const DictionaryRef definition = SyntaxDefinitionCache::load(path);
        QVERIFY2(definition, qPrintable(path));
        // ":/SyntaxDefinition.plist" does not contain this text, so it must load like the others
        // but need not list any suffixes.
        if (path.contains("Syntax Definitions")) {
            const ArrayRef list = definition->value("FileNameSuffixes").array();
            QVERIFY2(list && !list->isEmpty(), qPrintable(path));
            suffixes << list->toStringList();
        }
        // A definition without Components passes here; the check after the loop demands them of
        // ":/SyntaxDefinition.plist" alone.
        if (const ArrayRef components = definition->value("Components").array())
            for (const Value &c : *components)
                QVERIFY2(c.dictionary() && c.dictionary()->value("Name").isText(), qPrintable(path));
    }
    // A count of 1 demands that the suffix is claimed and that no two shipped files share it. As
    // the later file wins a suffix, a second claim would cut off the earlier definition.
    for (const char *suffix : {"c", "cpp", "h", "py", "sh", "html", "xml", "sql", "js"})
        QVERIFY2(suffixes.count(suffix) == 1, suffix);
    QVERIFY(SyntaxDefinitionCache::load(":/SyntaxDefinition.plist")->contains("Components"));

    const DictionaryRef colors = SyntaxDefinitionCache::load(":/SyntaxColorDefaults.plist");
    QVERIFY(colors);
    for (const QString &key : fixedColorKeys)
        QVERIFY2(colorValue(colors->value("SyntaxColoring:Color:" + key)).isValid(), qPrintable(key));
}

// This works only while nothing earlier in the run has registered the colours, because the first
// store to ask gets them. A test that calls makeSurePrefsAreInited must therefore not be declared
// before this one.
void TestSyntaxSettings::colorDefaultsAreRegisteredOnce()
{
    Defaults first(m_home->filePath("first.plist"));
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(first);
    QVERIFY(WqSyntaxColoredTextDocument::prefsAreInited());
    QVERIFY(colorValue(first.object("SyntaxColoring:Color:Strings")).isValid());
    // A registered default can be read through object() but does not count as stored, unlike a
    // value put there with set().
    QVERIFY(!first.isStored("SyntaxColoring:Color:Strings"));
    // Once per run: a second store is not registered again.
    Defaults second(m_home->filePath("second.plist"));
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(second);
    QVERIFY(second.object("SyntaxColoring:Color:Strings").isNone());
}

// Checks which files are found, in what order, and how a suffix maps to a position in that list.
// Names starting with a dot are skipped at the top of the folder, as .hidden.plist and .git are,
// but kept in a subfolder, as Extra/.dotted.plist is.
void TestSyntaxSettings::definitionFilesFromThreeFolders()
{
    const QString user = WqMultiSyntaxColoredTextDocument::userSyntaxFolder();
    const QString machine = WqMultiSyntaxColoredTextDocument::machineSyntaxFolder();
    QCOMPARE(user, m_home->filePath("data") + "/Vellumo/Syntax Definitions/");
    QCOMPARE(machine, m_home->filePath("machine") + "/Vellumo/Syntax Definitions/");
    QVERIFY(writeFile(user + "Mine.plist", definitionWithSuffixes({"mine"})));
    QVERIFY(writeFile(user + ".hidden.plist", definitionWithSuffixes({"hidden"})));
    QVERIFY(writeFile(user + "Extra/More.plist", definitionWithSuffixes({"more"})));
    QVERIFY(writeFile(user + "Extra/.dotted.plist", definitionWithSuffixes({"dotted"})));
    QVERIFY(writeFile(user + ".git/config", "x"));
    QVERIFY(writeFile(machine + "Site.plist", definitionWithSuffixes({"site"})));

    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    const QStringList files = document.syntaxDefinitionFiles();
    const QStringList shipped = entriesOf(":/Syntax Definitions");
    // The four user entries are Mine.plist, the folder Extra itself and the two files in it, and
    // the one machine entry is Site.plist. A folder takes up a position although it claims no
    // suffix.
    QCOMPARE(files.size(), 4 + 1 + shipped.size());
    // User entries, then the machine's, then the shipped ones.
    QCOMPARE(QSet<QString>(files.begin(), files.begin() + 4),
             QSet<QString>({user + "Mine.plist", user + "Extra", user + "Extra/More.plist", user + "Extra/.dotted.plist"}));
    // The order of entries in a folder on disk is not fixed, hence the comparison as sets above.
    // What must hold is that a folder comes before its contents.
    QVERIFY(files.indexOf(user + "Extra") < files.indexOf(user + "Extra/More.plist"));
    QCOMPARE(files.at(4), machine + "Site.plist");
    QCOMPARE(files.mid(5), shipped);
    // A new document starts out with the first file of the list.
    QCOMPARE(document.syntaxDefinitionFilename(), files.first());

    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("more"), files.indexOf(user + "Extra/More.plist"));
    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("dotted"), files.indexOf(user + "Extra/.dotted.plist"));
    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("site"), 4);
    QVERIFY(!WqMultiSyntaxColoredTextDocument::indexForSuffix("hidden"));
    // Suffixes are matched by case: Mine.plist claims "mine", so "MINE" finds nothing.
    QVERIFY(!WqMultiSyntaxColoredTextDocument::indexForSuffix("MINE"));
    // Kept for the run: a later document reuses the list.
    QVERIFY(QFile::remove(user + "Mine.plist"));
    // The list still names the removed Mine.plist, so a listed path is no proof that the file
    // exists.
    QCOMPARE(WqMultiSyntaxColoredTextDocument(*m_defaults).syntaxDefinitionFiles(), files);
}

// Nothing is written to the user or machine folder here, so the list holds the shipped files alone
// and item n of the menu stands for file n of the list.
void TestSyntaxSettings::onlyShippedDefinitionsAndTheirMenu()
{
    QMenu menu;
    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    document.setSyntaxDefinitionMenu(&menu);
    document.rebuildSyntaxMenu();
    const QStringList files = document.syntaxDefinitionFiles();
    QCOMPARE(files, entriesOf(":/Syntax Definitions"));
    const QList<QAction *> items = menu.actions();
    QCOMPARE(items.size(), files.size());
    QVERIFY(files.size() >= 7);
    for (int n = 0; n < items.size(); ++n) {
        QCOMPARE(items[n]->data().toInt(), n);
        // Titles drop only the last extension, so C.plist becomes "C" and a name like a.b.plist
        // would become "a.b".
        QCOMPARE(items[n]->text(), QFileInfo(files[n]).completeBaseName());
    }
    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("py"), files.indexOf(":/Syntax Definitions/Python.plist"));
    // Rebuilding replaces the items instead of adding to them.
    document.rebuildSyntaxMenu();
    QCOMPARE(menu.actions().size(), files.size());
    // An item leads to its own definition.
    document.setSyntaxDefinitionFilename(files.first());
    // The document was just set to the first file, and with at least seven files the last is a
    // different one, so the change must come from the triggered item.
    menu.actions().last()->trigger();
    QCOMPARE(document.syntaxDefinitionFilename(), files.last());
}

// Files are searched as user, machine, shipped, and the last claim on a suffix counts. Here
// ObjC.plist is at 0 and Matlab.plist at 1, so "m" leads to 1. A user's file therefore cannot take
// over a suffix that a shipped definition claims.
void TestSyntaxSettings::laterFileWinsASuffix()
{
    const QString user = WqMultiSyntaxColoredTextDocument::userSyntaxFolder();
    const QString machine = WqMultiSyntaxColoredTextDocument::machineSyntaxFolder();
    QVERIFY(writeFile(user + "ObjC.plist", definitionWithSuffixes({"m", "h"})));
    QVERIFY(writeFile(machine + "Matlab.plist", definitionWithSuffixes({"m"})));
    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    const QStringList files = document.syntaxDefinitionFiles();
    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("m"), files.indexOf(machine + "Matlab.plist"));
    // The shipped C definition comes last and claims "h".
    QCOMPARE(WqMultiSyntaxColoredTextDocument::indexForSuffix("h"), files.indexOf(":/Syntax Definitions/C.plist"));
}

void TestSyntaxSettings::menuFoundInTheMainMenu()
{
    // Without a menu of its own the document finds the first syntax item in the
    // main menus, replaces the run of syntax items from there and appends the
    // new ones at the end of that menu.
    QMainWindow window;
    QMenu *format = window.menuBar()->addMenu("Format");
    format->addAction("Font");
    QMenu *syntax = format->addMenu("Syntax");
    QAction *before = syntax->addAction("Recolor");
    // The property marks these two as syntax items, and that mark is what separates them from
    // "Recolor" and "Show Invisibles", which have to survive.
    for (const char *title : {"Old 1", "Old 2"})
        syntax->addAction(title)->setProperty(WqMultiSyntaxColoredTextDocument::syntaxItemProperty,
                                              WqMultiSyntaxColoredTextDocument::syntaxItemSelector);
    QAction *after = syntax->addAction("Show Invisibles");
    window.show();

    // Neither setSyntaxDefinitionMenu nor rebuildSyntaxMenu is called in this test; creating the
    // document and asking for its files has to be enough to fill the menu.
    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    const QStringList files = document.syntaxDefinitionFiles();
    const QList<QAction *> actions = syntax->actions();
    // Of the four old actions the two marked ones are gone, so seven files would give nine
    // actions. "Show Invisibles" moves up from position 3 to 1 and the new items start at 2.
    QCOMPARE(actions.size(), 2 + files.size());
    QCOMPARE(actions.at(0), before);
    QCOMPARE(actions.at(1), after);
    QCOMPARE(syntaxItems(syntax).size(), files.size());
    QCOMPARE(actions.at(2)->text(), QFileInfo(files.first()).completeBaseName());
}

void TestSyntaxSettings::untrustedDefinitionFiles()
{
    const QString dir = m_home->filePath("defs/");
    QVERIFY(writeFile(dir + "garbage.plist", "<plist><dict><key>Components</key><array><dict>"));
    // This file is well-formed, but its root is an array where a definition needs a dictionary.
    QVERIFY(writeFile(dir + "array.plist",
                      PropertyList::write(Value(ArrayObject::fromStrings({"a"})), PropertyList::Format::Xml)));
    QByteArray huge = definitionWithSuffixes({"big"});
    // The padding goes in right behind the root's opening tag, whose "<dict>" is 6 characters
    // long. It is a complete key and string, so the file stays well-formed and its size alone is
    // the reason to refuse it: the string already fills maxFileSize and the tags come on top.
    huge.insert(huge.indexOf("<dict>") + 6,
                QByteArray("<key>Pad</key><string>") + QByteArray(SyntaxDefinitionCache::maxFileSize, 'x')
                    + "</string>");
    QVERIFY(writeFile(dir + "huge.plist", huge));
    QVERIFY(writeFile(dir + "fine.plist", definitionWithSuffixes({"fine"})));
    QVERIFY(!SyntaxDefinitionCache::load(dir + "missing.plist"));
    QVERIFY(!SyntaxDefinitionCache::load(dir + "garbage.plist"));
    QVERIFY(!SyntaxDefinitionCache::load(dir + "array.plist"));
    QVERIFY(!SyntaxDefinitionCache::load(dir + "huge.plist"));
    // A path that names a folder gives nothing, which matters because folders such as Extra are
    // part of the definition list.
    QVERIFY(!SyntaxDefinitionCache::load(dir));
    QVERIFY(SyntaxDefinitionCache::load(dir + "fine.plist"));

    // In the folder list such files are listed but claim no suffix.
    const QString user = WqMultiSyntaxColoredTextDocument::userSyntaxFolder();
    QVERIFY(QDir().mkpath(user));
    for (const char *name : {"garbage.plist", "huge.plist", "fine.plist"})
        QVERIFY(QFile::copy(dir + name, user + name));
    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    QVERIFY(document.syntaxDefinitionFiles().contains(user + "huge.plist"));
    QVERIFY(!WqMultiSyntaxColoredTextDocument::indexForSuffix("big"));
    // The readable file must still be found although unreadable ones stand in the same folder.
    QVERIFY(WqMultiSyntaxColoredTextDocument::indexForSuffix("fine"));
}

void TestSyntaxSettings::definitionsAreReadAgainWhenChanged()
{
    const QString path = m_home->filePath("changing.plist");
    QVERIFY(writeFile(path, definitionWithSuffixes({"one"})));
    QCOMPARE(SyntaxDefinitionCache::load(path)->value("FileNameSuffixes").array()->toStringList(), QStringList{"one"});
    // The second content is longer than the first, so the file's size differs even if both writes
    // fall into the same tick of its modification time.
    QVERIFY(writeFile(path, definitionWithSuffixes({"two", "three"})));
    QCOMPARE(SyntaxDefinitionCache::load(path)->value("FileNameSuffixes").array()->toStringList(),
             QStringList({"two", "three"}));
    QVERIFY(QFile::remove(path));
    // Once the file is gone, the definition loaded earlier must not be handed out any more.
    QVERIFY(!SyntaxDefinitionCache::load(path));
}

void TestSyntaxSettings::colorWells()
{
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(*m_defaults);
    const DictionaryRef colors = WqSyntaxColoredTextDocument::syntaxColorDefaults();
    // Registration went to the store of whichever came first in this run.
    for (const QString &key : colors->keys())
        m_defaults->set(key, colors->value(key));
    // Two numbers make no colour, so this replaces the Tags default just copied with an array that
    // the controller cannot use.
    m_defaults->set("SyntaxColoring:Color:Tags", Value(ArrayObject::make({1.0, 0.0})));

    WqSCTDColorWellPrefsController wells(*m_defaults);
    QCOMPARE(wells.commentsColor()->color(), colorValue(colors->value("SyntaxColoring:Color:Comments")));
    QCOMPARE(wells.comments2Color()->color(), colorValue(colors->value("SyntaxColoring:Color:Comments2")));
    QCOMPARE(wells.stringsColor()->color(), colorValue(colors->value("SyntaxColoring:Color:Strings")));
    // A setting that is not a colour leaves its well as it was.
    QCOMPARE(wells.tagsColor()->color(), QColor(Qt::black));

    // The alpha of 0.5 is there so that a colour stored without its transparency would fail the
    // comparison below.
    const QColor chosen = QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f);
    wells.identifiers2Color()->setColor(chosen);
    // setColor changes the well but not the settings, so the signal is emitted by hand to make the
    // controller store the colour. This well writes two keys, Identifiers2 and UserIdentifiers,
    // with the same four components.
    emit wells.identifiers2Color()->activated(wells.identifiers2Color());
    const Value stored = m_defaults->object("SyntaxColoring:Color:Identifiers2");
    QCOMPARE(stored, m_defaults->object("SyntaxColoring:Color:UserIdentifiers"));
    QCOMPARE(stored.array()->size(), 4);
    QCOMPARE(colorValue(stored), chosen);

    wells.preprocessorColor()->setColor(Qt::red);
    wells.takePreprocessorColorFrom(wells.preprocessorColor());
    QCOMPARE(colorValue(m_defaults->object("SyntaxColoring:Color:Preprocessor")), QColor(Qt::red));
    wells.identifiers2Color()->setColor(Qt::green);
    // Green was set without a signal and so never stored; reading the settings again has to bring
    // back the chosen colour.
    wells.updateUIFromPrefs();
    QCOMPARE(wells.identifiers2Color()->color(), chosen);
}

void TestSyntaxSettings::identifiers2WellFallsBack()
{
    // Uses up the one registration of the run in case this test runs on its own. Otherwise the
    // bare store could receive the defaults, and UserIdentifiers would no longer be missing.
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(*m_defaults);
    // This store has no registered colours (that happened once, elsewhere).
    Defaults bare(m_home->filePath("bare.plist"));
    const Value green = Value(arrayWithColor(Qt::green));
    bare.set("SyntaxColoring:Color:Identifiers2", green);
    WqSCTDColorWellPrefsController wells(bare);
    QCOMPARE(wells.identifiers2Color()->color(), QColor(Qt::green));
    // With both keys set, UserIdentifiers wins over Identifiers2, so the well turns from green to
    // blue.
    bare.set("SyntaxColoring:Color:UserIdentifiers", Value(arrayWithColor(Qt::blue)));
    wells.updateUIFromPrefs();
    QCOMPARE(wells.identifiers2Color()->color(), QColor(Qt::blue));
}

void TestSyntaxSettings::resetColors()
{
    WqSCTDColorWellPrefsController wells(*m_defaults);
    wells.commentsColor()->setColor(Qt::magenta);
    wells.takeCommentsColorFrom(wells.commentsColor());
    // Text in place of a colour must be overwritten by the reset as well.
    m_defaults->set("SyntaxColoring:Color:Strings", Value("not a colour"));
    wells.resetColors();
    const DictionaryRef colors = WqSyntaxColoredTextDocument::syntaxColorDefaults();
    for (const QString &key : colors->keys()) {
        // The reset writes the default values into the store instead of removing the keys, so each
        // one counts as stored afterwards. The wells follow without a call to updateUIFromPrefs.
        QVERIFY2(m_defaults->isStored(key), qPrintable(key));
        QCOMPARE(m_defaults->object(key), colors->value(key));
    }
    QCOMPARE(wells.commentsColor()->color(), colorValue(colors->value("SyntaxColoring:Color:Comments")));
}

void TestSyntaxSettings::userIdentifiers()
{
    const QString key = "SyntaxColoring:UserIdentifiers";
    // The number 3 is no identifier: the pane leaves it out and shows two rows, while the stored
    // array keeps all three elements until the pane writes it.
    m_defaults->set(key, Value(ArrayObject::make({"alpha", 3, "beta"})));
    WqSCTDUserIdentifiersPrefsController pane(*m_defaults);
    // The pane has to be on screen, because the editor's isVisible() below is true only if its
    // parents are shown as well.
    pane.show();
    QAbstractItemModel *model = pane.identifiersList()->model();
    QCOMPARE(pane.identifiers(), QStringList({"alpha", "beta"}));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(!pane.removeButton()->isEnabled());

    pane.addButton()->click();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->data(model->index(2, 0)).toString(), QString("New Identifier"));
    // These three are still "alpha", 3 and "beta", not the three rows of the model. A new row
    // reaches the store only when its editing ends.
    QCOMPARE(m_defaults->object(key).array()->size(), 3); // not stored yet
    // With nothing selected, value(0) gives an invalid index whose row is -1, so the check fails
    // without reading past the list.
    QCOMPARE(pane.identifiersList()->selectionModel()->selectedRows().value(0).row(), 2);
    QVERIFY(pane.removeButton()->isEnabled());
    auto *editor = pane.identifiersList()->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), QString("New Identifier"));

    editor->setText("gamma");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor's commit may arrive through the event loop after keyClick returns, so the
    // comparison is repeated while events run. The write stores the model's strings alone, which
    // drops the number 3.
    QTRY_COMPARE(m_defaults->object(key).array()->toStringList(), QStringList({"alpha", "beta", "gamma"}));

    pane.identifiersList()->selectRow(0);
    pane.removeButton()->click();
    // Removing is stored at once, so no waiting is needed. No row is selected afterwards, and the
    // button goes back to disabled.
    QCOMPARE(m_defaults->object(key).array()->toStringList(), QStringList({"beta", "gamma"}));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(!pane.removeButton()->isEnabled());
}

// The tests use widgets, so they need the QApplication this macro creates.
QTEST_MAIN(TestSyntaxSettings)
#include "tst_SyntaxSettings.moc"
