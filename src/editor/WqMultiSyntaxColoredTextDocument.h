#pragma once

#include "WqSyntaxColoredTextDocument.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;

namespace vellumo {

// The editor with a syntax menu: it lists the definition files of the user's,
// the machine's and the application's "Syntax Definitions" folders, and reads
// its definition from one of them.
class WqMultiSyntaxColoredTextDocument : public WqSyntaxColoredTextDocument {
    Q_OBJECT
public:
    // What the syntax menu's items are recognised by (they run
    // takeSyntaxDefinitionFilenameFromTagOf); their data is their tag.
    static constexpr const char *syntaxItemProperty = "vellumoSelector";
    static constexpr const char *syntaxItemSelector = "takeSyntaxDefinitionFilenameFromTagOf:";

    QString windowNibName() const override { return QStringLiteral("WqMultiSyntaxColoredTextDocument"); }
    // Lists the definitions in the window's syntax menu, takes the one meant
    // for the file's suffix (else the first) and sets the window up.
    void windowControllerDidLoadNib(DocumentWindow *window) override;
    // A syntax item is enabled when its tag is a listed file and checked when
    // that file is the current definition.
    bool validateMenuItem(QAction *item) const override;
    // Recolours once more with the definition chosen, a second after the window opened.
    void tick();

    // Takes the first listed definition (building the list on first use); with no
    // definition files at all it has none and colours as with an empty flat one.
    explicit WqMultiSyntaxColoredTextDocument(Defaults &defaults, QObject *parent = nullptr);
    ~WqMultiSyntaxColoredTextDocument() override;

    // The full path of the current definition.
    QString syntaxDefinitionFilename() const override { return m_syntaxDefinitionFilename; }
    DictionaryRef syntaxDefinitionDictionary() const override;
    // Keeps the path, announces it and recolours the whole text.
    void setSyntaxDefinitionFilename(const QString &path);

    // The class-wide list of definition files, built on first use.
    QStringList syntaxDefinitionFiles();
    // Appends the folder's entries, subfolders included, except those whose path
    // below the folder begins with a dot.
    void addSyntaxFilesFromFolderToArray(const QString &folder);
    void reloadSyntaxDefinitionFiles();
    // One item per listed file, and the suffixes of every file into the suffix map.
    void rebuildSyntaxMenu();

    QMenu *syntaxDefinitionMenu() const;
    void setSyntaxDefinitionMenu(QMenu *menu);

    // The index into the list of the file meant for a file-name suffix, if any.
    static std::optional<int> indexForSuffix(const QString &suffix);
    // The three folders, in the order they are read.
    static QString userSyntaxFolder();
    static QString machineSyntaxFolder();
    static QString resourceSyntaxFolder();
    // Forgets the class-wide tables (for tests that lay out folders of their own).
    static void resetSyntaxDefinitionFiles();

public slots:
    void takeSyntaxDefinitionFilenameFromTagOf(QAction *sender);

signals:
    // "WqMultiSyntaxColoredTextDocumentSyntaxDefinitionChanged"
    void syntaxDefinitionChanged(WqMultiSyntaxColoredTextDocument *document);

private:
    static std::optional<QStringList> sWqMSCTDSyntaxDefinitionFiles;
    static QHash<QString, int> sWqMSCTDSuffixToTagMappings;

    QString m_syntaxDefinitionFilename;
    // The definition the document was opened with (by its suffix) or last given.
    int m_chosenIndex = 0;
    QPointer<QMenu> m_syntaxDefinitionMenu;
};

} // namespace vellumo
