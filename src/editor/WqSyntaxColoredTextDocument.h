#pragma once

#include "SyntaxEngine.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace vellumo {

class Defaults;
class ListController;

// The syntax-colouring text editor: it colours the text of its text view from a
// syntax definition and the colour settings. This part holds the definition it
// reads, the registration of the colour defaults and the recolouring of ranges;
// the engine (SyntaxEngine) does the colouring, SyntaxRunWriter puts the result
// on the text view's document. A window that recolours after each edit passes
// what the document reports (contentsChange) to SyntaxRunWriter::followEdit and
// then to processEditing.
class WqSyntaxColoredTextDocument : public QObject {
    Q_OBJECT
public:
    // A range of the text, as the text system counts (UTF-16 units).
    struct TextRange {
        qsizetype location = 0;
        qsizetype length = 0;
    };
    // What the text document reports after an edit: the edited range in the new
    // text and the change in length; and whether the edit was an undo or redo.
    struct Editing {
        qsizetype location = 0;
        qsizetype length = 0;
        qsizetype changeInLength = 0;
        bool undoingOrRedoing = false;
    };

    explicit WqSyntaxColoredTextDocument(Defaults &defaults, QObject *parent = nullptr);
    ~WqSyntaxColoredTextDocument() override;

    Defaults &defaults() const { return m_defaults; }

    // Registers the resource "SyntaxColorDefaults" as the colour defaults, once per run.
    static void makeSurePrefsAreInited(Defaults &defaults);
    static bool prefsAreInited() { return sSyntaxColoredTextDocPrefsInited; }
    // The resource "SyntaxColorDefaults", or a null reference when it is missing.
    static DictionaryRef syntaxColorDefaults();

    // "SyntaxDefinition", a resource of the application.
    virtual QString syntaxDefinitionFilename() const;
    // The definition as it is now on disk (or among the resources), or a null
    // reference when it is missing or unreadable.
    virtual DictionaryRef syntaxDefinitionDictionary() const;

    // Each returns false when a recolouring was abandoned (a component without a
    // Name, a font that is not installed); the text then keeps its colours and
    // coloringError() says why. Nothing to do, or a recolouring already running,
    // counts as success.
    bool recolorRange(TextRange range);
    bool oldRecolorRange(TextRange range);
    bool recolorCompleteFile(QObject *sender = nullptr);
    bool processEditing(const Editing &editing);
    // The font every recoloured character gets, as a format holding only that
    // font; none when the custom font is not installed.
    std::optional<QTextCharFormat> defaultTextAttributes() const;

    QString coloringError() const { return m_coloringError; }

    // Connections the editor's window makes.
    QPlainTextEdit *textView() const;
    void setTextView(QPlainTextEdit *view);
    QProgressBar *progress() const;
    void setProgress(QProgressBar *progress);
    QLabel *status() const;
    void setStatus(QLabel *status);
    ListController *arrayContoller() const;
    void setArrayContoller(ListController *controller);

    bool autoSyntaxColoring() const { return m_autoSyntaxColoring; }
    void setAutoSyntaxColoring(bool on) { m_autoSyntaxColoring = on; }
    bool syntaxColoringBusy() const { return m_syntaxColoringBusy; }
    // Text read from a document before its window exists.
    const std::optional<QString> &sourceCode() const { return m_sourceCode; }
    void setSourceCode(std::optional<QString> text) { m_sourceCode = std::move(text); }

protected:
    SyntaxEngine::Settings settings() const;

private:
    // Guards, shortens the range to the text and shows that a recolouring runs;
    // false when there is nothing to do.
    bool beginRecoloring(TextRange &range);
    void endRecoloring();
    bool abandon(const QString &reason);
    bool selectedSnippetIsColored() const;

    static bool sSyntaxColoredTextDocPrefsInited;

    Defaults &m_defaults;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_status;
    QPointer<ListController> m_arrayContoller;
    std::optional<QString> m_sourceCode;
    bool m_autoSyntaxColoring = true;
    bool m_syntaxColoringBusy = false;
    QString m_coloringError;
};

} // namespace vellumo
