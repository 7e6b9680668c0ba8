#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;

namespace vellumo {

class LineNumberRuler;
class WqSyntaxColoredTextDocument;

// The window of a text document: the text view, a status bar with the busy
// indicator, the status text and the selection picture, and the menus of the
// document's commands. Each menu item carries the name of its action and the
// document validates it before the menu opens.
class DocumentWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(WqSyntaxColoredTextDocument *document, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    WqSyntaxColoredTextDocument *document() const { return m_document; }
    QPlainTextEdit *textView() const { return m_textView; }
    QProgressBar *progress() const { return m_progress; }
    QLabel *status() const { return m_status; }
    QLabel *selectionKindImage() const { return m_selectionKindImage; }
    // Shows and hides the line numbers beside the text; checked while shown.
    QAction *rulerAction() const { return m_rulerAction; }
    LineNumberRuler *ruler() const { return m_ruler; }
    // The menu the syntax definitions are listed in.
    QMenu *syntaxMenu() const { return m_syntaxMenu; }
    QMenu *fileMenu() const { return m_fileMenu; }
    // The item that sends an action ("indentSelection:"), or none.
    QAction *item(const QString &selector) const;

    // The file's name and a mark while the text has unsaved changes.
    void updateTitle();

    // Asked whenever the window is to close, by the user or by quitting the
    // program (which a false answer stops).
    void setShouldClose(std::function<bool(DocumentWindow *)> shouldClose) { m_shouldClose = std::move(shouldClose); }

signals:
    // File menu requests; the document controller answers them.
    void openRequested();
    void saveRequested(DocumentWindow *window);
    void saveAsRequested(DocumentWindow *window);
    void revertRequested(DocumentWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *add(QMenu *menu, const QString &text, const char *selector, const QKeySequence &keys = {});
    void buildMenus();
    void validate(QMenu *menu);
    void askGoToLine();

    WqSyntaxColoredTextDocument *m_document;
    QPlainTextEdit *m_textView;
    QProgressBar *m_progress;
    QLabel *m_status;
    QLabel *m_selectionKindImage;
    LineNumberRuler *m_ruler = nullptr;
    QAction *m_rulerAction = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_syntaxMenu = nullptr;
    std::function<bool(DocumentWindow *)> m_shouldClose;
};

} // namespace vellumo
