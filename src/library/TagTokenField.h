#pragma once

#include <QLineEdit>
#include <QStringList>

#include <functional>

class QCompleter;
class QStringListModel;

namespace vellumo {

// A field of comma-separated tags. The tag being typed (the text after the last
// comma before the cursor) is completed from a source asked afresh at every
// keystroke; choosing a completion replaces that tag and nothing else.
class TagTokenField final : public QLineEdit {
    Q_OBJECT
public:
    // The typed text of the current tag (leading blanks left out) and the tag's
    // position among the field's tags give the names to offer.
    using CompletionSource = std::function<QStringList(const QString &substring, int tokenIndex)>;

    explicit TagTokenField(QWidget *parent = nullptr);

    void setCompletionSource(CompletionSource source) { m_source = std::move(source); }

    // The tags as the field holds them: the text split at every comma, untrimmed.
    QStringList tags() const;
    void setTags(const QStringList &tags);

    // The tag under the cursor: its index, and where its typed text starts
    // (after the comma and any blanks) and ends (the cursor).
    struct CurrentToken {
        int index = 0;
        int start = 0;
        int end = 0;
    };
    CurrentToken currentToken() const;

    // Asks the source for the current tag and shows what it offers (or hides
    // the list when it offers nothing). Returns what was offered.
    QStringList updateCompletions();
    // Puts name in place of the current tag's typed text.
    void complete(const QString &name);

    QCompleter *completer() const { return m_completer; }

private:
    CompletionSource m_source;
    QCompleter *m_completer;
    QStringListModel *m_model;
};

} // namespace vellumo
