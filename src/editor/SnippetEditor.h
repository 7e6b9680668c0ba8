#pragma once

#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vellumo {

class Defaults;
class ListController;
class TagTokenField;
class WqSyntaxColoredTextDocument;

// The snippets tab's editor: its text view shows the selected snippet's
// "body" and writes what the user types back into it; under it a tag field
// edits the snippet's tags and a check box its "syntax" flag. The colouring
// editor owns the view and colours flagged snippets.
class SnippetEditor final : public QObject {
    Q_OBJECT
public:
    // The tag completions for the typed text of a tag and the tag's position.
    using TagCompletion = std::function<QStringList(const QString &substring, int tokenIndex)>;

    struct Outlets {
        Defaults *defaults = nullptr;
        // The main window, which holds the snippets tab.
        QWidget *snippetsWindow = nullptr;
        QPlainTextEdit *archiveTextView = nullptr;
        // The snippets list; its selected object is the snippet shown.
        ListController *itemsController = nullptr;
        TagCompletion tagCompletion;
    };

    // Puts the tag field and the flag under the text view, in the view's place
    // in its splitter or layout, and starts the binding.
    explicit SnippetEditor(Outlets outlets, QObject *parent = nullptr);
    ~SnippetEditor() override;

    WqSyntaxColoredTextDocument &editor() const { return *m_editor; }
    TagTokenField *tagField() const { return m_tagField; }
    QCheckBox *syntaxFlag() const { return m_syntaxFlag; }
    QPushButton *fontButton() const { return m_fontButton; }

private:
    void placeControls();
    void showSelected();
    void textEdited();
    void tagsEdited();
    void syntaxFlagClicked(bool on);

    Outlets m_outlets;
    WqSyntaxColoredTextDocument *m_editor;
    TagTokenField *m_tagField = nullptr;
    QCheckBox *m_syntaxFlag = nullptr;
    QPushButton *m_fontButton = nullptr;
    // What the view shows, so a rearrangement that keeps it costs nothing.
    ObjectRef m_shownRecord;
    QString m_shownBody;
    bool m_showing = false;
};

} // namespace vellumo
