// Real-looking files in each shipped language, coloured with the definition
// their suffix selects (the fixed editor's definition for other files) and
// written as <Mode>text</Mode>, against the reviewed references in reference/.
// VELLUMO_UPDATE_REFERENCES=1 (or update-references.sh) writes them anew.

#include "Defaults.h"
#include "RunMarkup.h"
#include "SyntaxDefinitionCache.h"
#include "SyntaxEngine.h"
#include "WqMultiSyntaxColoredTextDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vellumo;

// Colours each file in the input folder with a definition and compares the mark-up with a stored
// reference. initTestCase() runs first and prepares the settings and the list of definition files,
// golden_data() makes one row per input file, and golden() picks the definition, colours the text
// and then either compares or rewrites the reference.
class TestSyntaxGolden final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void golden_data();
    void golden();

private:
    // Declared before m_defaults and so destroyed after it: the folder outlives the settings whose
    // file path lies inside it.
    QTemporaryDir m_home;
    std::unique_ptr<Defaults> m_defaults;
    QStringList m_files;
};

namespace {

const QString testDir = QStringLiteral(VELLUMO_EDITOR_TEST_DIR);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing reference shows up as a difference
    // and not as an error of its own.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void TestSyntaxGolden::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Only the shipped definitions: no user or machine folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    // Both variables must be set before the document below lists its definition files.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_home.filePath("machine")));
    m_defaults = std::make_unique<Defaults>(m_home.filePath("config/Vellumo.plist"));
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(*m_defaults);
    // A fixed list, because these words are coloured in the output; changing it can change the
    // references.
    m_defaults->set("SyntaxColoring:UserIdentifiers",
                    Value(ArrayObject::fromStrings({"clip_count", "MAX_CLIPS", "vellumo"})));
    WqMultiSyntaxColoredTextDocument document(*m_defaults);
    m_files = document.syntaxDefinitionFiles();
    QVERIFY(!m_files.isEmpty());
}

void TestSyntaxGolden::golden_data()
{
    QTest::addColumn<QString>("input");
    const QStringList inputs = QDir(testDir + "/input").entryList(QDir::Files, QDir::Name);
    QVERIFY(!inputs.isEmpty());
    for (const QString &name : inputs)
        QTest::newRow(qPrintable(name)) << name;
}

void TestSyntaxGolden::golden()
{
    QFETCH(QString, input);
    // No value means an unknown suffix. Index 0 is a valid entry, so the optional is tested for
    // presence, not for its number.
    const std::optional<int> index = WqMultiSyntaxColoredTextDocument::indexForSuffix(QFileInfo(input).suffix());
    const QString definitionPath = index ? m_files.at(*index) : QStringLiteral(":/SyntaxDefinition.plist");
    const DictionaryRef definition = SyntaxDefinitionCache::load(definitionPath);
    QVERIFY2(definition, qPrintable(definitionPath));

    const QString text = QString::fromUtf8(readAll(testDir + "/input/" + input));
    Defaults *defaults = m_defaults.get();
    const SyntaxColoring coloring =
        SyntaxEngine::recolor(text, definition, [defaults](const QString &key) { return defaults->object(key); });
    QVERIFY2(coloring.ok(), qPrintable(coloring.error));
    const QByteArray actual = markUp(text, coloring.runs).toUtf8();

    const QString referencePath = testDir + "/reference/" + input + ".ref";
    // An unset variable or one that is not a number counts as 0, so only a non-zero number
    // rewrites the references.
    if (qEnvironmentVariableIntValue("VELLUMO_UPDATE_REFERENCES")) {
        QVERIFY(writeAll(referencePath, actual));
        qInfo("wrote %s", qPrintable(referencePath));
        return;
    }
    const QByteArray expected = readAll(referencePath);
    if (actual == expected)
        return;
    const QString actualPath = m_home.filePath(input + ".actual");
    QVERIFY(writeAll(actualPath, actual));
    // The diff is only a help for the reader. If the program cannot be started, its output is
    // empty and the test still fails below.
    QProcess diff;
    diff.start("diff", {"-u", referencePath, actualPath});
    diff.waitForFinished();
    qInfo().noquote() << diff.readAllStandardOutput();
    QFAIL(qPrintable(QStringLiteral("%1 differs from its reference (definition %2); if the change is meant, "
                                    "run tests/editor/update-references.sh and review the diff")
                         .arg(input, definitionPath)));
}

QTEST_GUILESS_MAIN(TestSyntaxGolden)
#include "tst_SyntaxGolden.moc"
