#pragma once

#include "SyntaxEngine.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>

#include <optional>

#include <QMetaObject>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace vellumo {

class Defaults;
class DocumentWindow;
class EditorFontController;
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

    QLabel *selectionKindImage() const;
    void setSelectionKindImage(QLabel *image);
    QWidget *snippetsWindow() const;
    void setSnippetsWindow(QWidget *window);

    bool autoSyntaxColoring() const { return m_autoSyntaxColoring; }
    void setAutoSyntaxColoring(bool on) { m_autoSyntaxColoring = on; }
    bool maintainIndentation() const { return m_maintainIndentation; }
    void setMaintainIndentation(bool on) { m_maintainIndentation = on; }
    bool syntaxColoringBusy() const { return m_syntaxColoringBusy; }
    // Text read from a document before its window exists.
    const std::optional<QString> &sourceCode() const { return m_sourceCode; }
    void setSourceCode(std::optional<QString> text) { m_sourceCode = std::move(text); }
    TextRange affectedCharRange() const { return m_affectedCharRange; }
    const std::optional<QString> &replacementString() const { return m_replacementString; }

    // The snippet editor: the text view shows the selected snippet of the
    // snippets list; a coloured one is recoloured 0.05 seconds after each
    // selection or text change.
    void awakeFromNib();
    void firstColor();
    void docColor();
    // Every character in the default font, no colours.
    void setFontAction();
    void observeValueForKeyPath();
    // The snippet's syntax flag was changed: colour it, or show it afresh.
    void removeColor(QObject *sender = nullptr);
    void chooseFont(QObject *sender = nullptr);
    EditorFontController *efontController() const { return m_efontController; }
    void textDidChange();
    // True when the first selected snippet's "syntax" is 1.
    bool selectedSnippetIsColored() const;

    // Editing commands. Each works on the text view's text as it is.
    void textViewShouldChangeText(TextRange range, const QString &replacement);
    void didChangeText();
    void toggleAutoSyntaxColoring(QObject *sender = nullptr);
    void toggleMaintainIndentation(QObject *sender = nullptr);
    // Gives the editor's toggles their check marks; other items stay as they are.
    virtual bool validateMenuItem(QAction *item) const;
    void indentSelection(QObject *sender = nullptr);
    void unindentSelection(QObject *sender = nullptr);
    void goToLine(qint64 line);
    // Asks for a line number and goes there.
    void askGoToLine(QWidget *parent);
    void goToCharacter(qint64 character);
    void goToRangeFromToChar(qint64 from, qint64 to);
    TextRange textViewWillChangeSelection(TextRange oldRange, TextRange newRange);
    // Selects and shows [location, location + length), kept within the text.
    void selectAndShow(TextRange range);

    // The text view's text, with line feeds where the view has paragraph ends.
    QString text() const;
    // Puts a new text into the view, which is not taken for typing; its undo
    // history starts afresh.
    void showText(const QString &text);

    // Document files. A position asks for a line (counted from 0) or, when the
    // line is negative, for the characters from start to end (counted from 1).
    struct PositionRequest {
        qint64 line = -1;
        qint64 start = 0;
        qint64 end = 0;
    };
    virtual QString windowNibName() const { return QStringLiteral("WqSyntaxColoredTextDocument"); }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    // The text as it is saved: UTF-8, with the line breaks the file had.
    QByteArray dataRepresentationOfType(const QString &type = {}) const;
    // UTF-8 when the bytes are valid UTF-8, Mac OS Roman otherwise.
    void loadDataRepresentation(const QByteArray &data, const QString &type = {},
                                const std::optional<PositionRequest> &position = std::nullopt);
    static QString decodedText(const QByteArray &data);
    void goToPosition(const PositionRequest &position);
    // Sets a document window up once it has its view, status and indicator.
    virtual void windowControllerDidLoadNib(DocumentWindow *window);
    void turnOffWrapping();
    bool isDocumentEdited() const;

    // Where menu items keep the name of the action they send.
    static constexpr const char *selectorProperty = "vellumoSelector";

protected:
    SyntaxEngine::Settings settings() const;
    // Follows the text view's document: the proposed change (as it happened)
    // and the text change the snippet binding listens for.
    void watchTextView();

private:
    void contentsChange(int position, int removed, int added);
    void updateSelectionStatus();

    // Guards, shortens the range to the text and shows that a recolouring runs;
    // false when there is nothing to do.
    bool beginRecoloring(TextRange &range);
    void endRecoloring();
    bool abandon(const QString &reason);

    static bool sSyntaxColoredTextDocPrefsInited;

    Defaults &m_defaults;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<QProgressBar> m_progress;
    QPointer<QLabel> m_status;
    QPointer<ListController> m_arrayContoller;
    QPointer<QLabel> m_selectionKindImage;
    QPointer<QWidget> m_snippetsWindow;
    EditorFontController *m_efontController = nullptr;
    std::optional<QString> m_sourceCode;
    bool m_autoSyntaxColoring = true;
    bool m_maintainIndentation = true;
    bool m_syntaxColoringBusy = false;
    // Set while the editor changes the text itself, so that the change is not
    // taken for typing.
    bool m_changingText = false;
    // A document window recolours the edited lines; the snippet editor the whole text.
    bool m_documentWindow = false;
    TextRange m_affectedCharRange;
    std::optional<QString> m_replacementString;
    TextRange m_shownSelection{-1, 0};
    QString m_filePath;
    // The break the file's lines end with; the view holds line feeds only.
    QString m_lineBreak = QStringLiteral("\n");
    std::optional<PositionRequest> m_pendingPosition;
    QMetaObject::Connection m_watchedDocument[2];
    QString m_coloringError;
};

} // namespace vellumo
