// The editor as the user meets it.
//
//   vellumo-editor-bench   one keystroke in a coloured 100 KB snippet: the typed
//                          character, its write-back into the snippet's "body" and
//                          the complete recolouring that follows it (median of 30);
//                          and a 1 MB C document from opening the file to coloured
//                          in its window (median of 5).

#include "Defaults.h"
#include "DocumentController.h"
#include "DocumentWindow.h"
#include "Email.h"
#include "ListController.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "SnippetEditor.h"
#include "SyntaxRunWriter.h"
#include "WqSyntaxColoredTextDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vellumo;

namespace {

// Repeats one block and cuts it to size. The block is pure ASCII, so the number of characters is
// also the number of bytes once written as UTF-8, which main() relies on for its 1 MB file.
QString cCode(qsizetype size)
{
    const QString chunk = QStringLiteral(
        "/* Returns entry n of the list, or NULL when there are fewer. */\n"
        "static const entry_t *entry_at(const entry_t *head, int n)\n{\n"
        "    for (int i = 0; head != NULL && i < n; ++i)\n        head = head->next;  // next one\n"
        "    return head;\n}\n\n"
        "int push(entry_t **head, const char *text)\n{\n    if (text == NULL || *text == '\\0')\n"
        "        return -1;\n    entry_t *e = malloc(sizeof *e);\n"
        "    if (!e) {\n        perror(\"push: out of memory\");\n        return -1;\n    }\n"
        "    e->length = strlen(text);\n    e->next = *head;\n    *head = e;\n    return 0;\n}\n\n");
    QString text;
    text.reserve(size + chunk.size());
    while (text.size() < size)
        text += chunk;
    text.truncate(size);
    return text;
}

// Takes the upper of the two middle values when the count is even: of 30 times, the 16th smallest.
// There must be at least one.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Puts one snippet in a list, connects an editor to it and types into the text view, so the
// measured path runs through the same objects as real typing. Returns milliseconds.
double keystroke(Defaults &defaults)
{
    QWidget window;
    auto *view = new QPlainTextEdit(&window);
    (new QVBoxLayout(&window))->addWidget(view);
    auto email = std::make_shared<Email>();
    email->properties()->set(QStringLiteral("body"), cCode(100 * 1024));
    email->properties()->set(QStringLiteral("syntax"), QStringLiteral("1"));
    ListController items;
    items.setContent(ArrayObject::make({Value(email)}));
    window.show();
    // Given pointers to the window, the view and the list, so it is declared after them and
    // destroyed before them.
    SnippetEditor editor({&defaults, &window, view, &items, {}});
    WqSyntaxColoredTextDocument &document = editor.editor();
    // The first colouring of the whole text happens here, outside the timer.
    document.docColor();
    std::vector<double> times;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTextCursor cursor(view->document());
        // Each x goes right after the one before it, from position 51,200 on. They are not
        // removed, so the text grows by one character each round.
        cursor.setPosition(int(50 * 1024 + i));
        cursor.insertText(QStringLiteral("x"));
        // What the delayed request runs 0.05 seconds later.
        document.docColor();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // All 30 characters must have arrived in the record: 102,400 + 30 = 102,430. A mismatch is
    // only reported on stderr, and the median is still returned.
    if (email->properties()->value(QStringLiteral("body")).toText().size() != 100 * 1024 + 30)
        std::fprintf(stderr, "vellumo-editor-bench: the typing did not reach the snippet\n");
    return median(times);
}

// Returns the median in milliseconds. The clock stops as soon as openPath() returns, so the check
// of the result and the tearing down are not counted.
double openDocument(Defaults &defaults, const QString &path)
{
    ScriptedAlertPort alerts;
    ScriptedPanelPort panels;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        // A new controller for each round, so that no round finds the document already open from
        // the one before.
        DocumentController documents(defaults, alerts, panels);
        QElapsedTimer timer;
        timer.start();
        DocumentWindow *window = documents.openPath(path);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The generated text begins with a comment, so a coloured document has a foreground brush
        // at its very first character.
        if (!window || SyntaxRunWriter::formatAt(window->textView()->document(), 0).foreground().style() == Qt::NoBrush)
            std::fprintf(stderr, "vellumo-editor-bench: the document was not coloured\n");
    }
    return median(times);
}

} // namespace

// Sets up preferences in a temporary folder, so the user's own are neither read nor changed, then
// prints the two figures. Ends with 1 if the test document cannot be written.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Defaults defaults(home.filePath(QStringLiteral("Vellumo.plist")));
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(defaults);
    defaults.set(QStringLiteral("selectedTabIndex"), qint64(1));

    std::printf("keystroke in a coloured 100 KB snippet: %.1f ms\n", keystroke(defaults));

    const QString path = home.filePath(QStringLiteral("large.c"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(cCode(1024 * 1024).toUtf8()) < 0)
        return 1;
    // Closing writes out what QFile still buffers. Without it the document could be opened before
    // all of its text is on disk.
    file.close();
    std::printf("1 MB C document, open to coloured: %.0f ms\n", openDocument(defaults, path));
    return 0;
}
