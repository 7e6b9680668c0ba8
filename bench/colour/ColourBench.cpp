// Recolouring whole texts with the shipped definitions.
//
//   vellumo-colour-bench          C texts of 10 KB, 100 KB, 1 MB and 10 MB: time and
//                                 characters per second of the colouring, of writing
//                                 the runs into a fresh document and of recolouring an
//                                 unchanged one; and what one typed character costs
//                                 in a 100 KB snippet, where the editor recolours the
//                                 whole text after each change.
//   vellumo-colour-bench FILE     colours FILE five times with the shipped definition
//                                 for its suffix; the last line is the median seconds
//                                 of one colouring.

#include "Defaults.h"
#include "SyntaxDefinitionCache.h"
#include "SyntaxEngine.h"
#include "SyntaxRunWriter.h"
#include "WqMultiSyntaxColoredTextDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace vellumo;

namespace {

// C as people write it: comments, directives, strings with escapes, keywords,
// numbers and plain identifiers in the usual proportions.
QString cCode(qsizetype size)
{
    // %1 stands for a name, %2 for the same name in capitals and %3 for a number. The other
    // percent signs, as in %5lu or %s, belong to the C code and must come through unchanged.
    const char *templates[] = {
        "/*\n * %1.c - part of the clipboard history (%2).\n * Entries are kept newest first.\n */\n"
        "#include <stdio.h>\n#include <string.h>\n#include \"history_%1.h\"\n\n",
        "#define HISTORY_%2_LIMIT %3\n#if defined(DEBUG_%2) && DEBUG_%2 > 1\n"
        "#  define TRACE_%2(fmt, ...) fprintf(stderr, \"[%1] \" fmt \"\\n\", __VA_ARGS__)\n#else\n"
        "#  define TRACE_%2(fmt, ...) ((void)0)\n#endif\n\n",
        "typedef struct entry_%1 {\n    char *text;            // owned copy\n    unsigned long length;\n"
        "    int flags;\n    struct entry_%1 *next;\n} entry_%1_t;\n\n",
        "/* Returns entry n of the %1 list, or NULL when there are fewer. */\n"
        "static const entry_%1_t *entry_%1_at(const entry_%1_t *head, int n)\n{\n"
        "    for (int i = 0; head != NULL && i < n; ++i)\n        head = head->next;\n    return head;\n}\n\n",
        "int %1_push(entry_%1_t **head, const char *text)\n{\n    if (text == NULL || *text == '\\0')\n"
        "        return -1;\n    entry_%1_t *e = malloc(sizeof *e);\n    if (!e) {\n"
        "        perror(\"%1_push: out of memory\");\n        return -1;\n    }\n"
        "    e->length = strlen(text);\n    e->text = strdup(text);\n    e->flags = %3 & 0x0f;\n"
        "    e->next = *head;\n    *head = e;\n    TRACE_%2(\"pushed %lu bytes\", e->length);\n    return 0;\n}\n\n",
        "static int %1_classify(char c)\n{\n    switch (c) {\n    case '\\\\': return 2;   /* escape */\n"
        "    case '\\'': return 3;\n    case '\"': return 4;\n    default:\n"
        "        return c >= 'a' && c <= 'z' ? 1 : 0;\n    }\n}\n\n",
        "void %1_print(const entry_%1_t *e, FILE *out)\n{\n    while (e) {\n"
        "        fprintf(out, \"%5lu  %s\\t(flags %#x)\\n\", e->length, e->text, e->flags);\n"
        "        e = e->next; // next older entry\n    }\n}\n\n",
    };
    QString text;
    text.reserve(size + 2048);
    // Seven templates in a row share a name, so the declarations and their uses match. For n = 8
    // the second template gives "#define HISTORY_CLIP1_LIMIT 24".
    for (int n = 0; text.size() < size; ++n) {
        const QString name = QStringLiteral("clip%1").arg(n / 7);
        // Plain replacement and not QString::arg(), which would also take the 5 in %5lu for a
        // place marker once the lower numbers are used up.
        text += QString::fromLatin1(templates[n % 7])
                    .replace(QLatin1String("%1"), name)
                    .replace(QLatin1String("%2"), name.toUpper())
                    .replace(QLatin1String("%3"), QString::number(16 + n % 97));
    }
    // The cut may fall inside a comment or a string, so the text can end with one still open.
    text.truncate(size);
    return text;
}

QString cDefinitionPath()
{
    return QStringLiteral(":/Syntax Definitions/C.plist");
}

struct Colourer {
    QString definitionPath;
    // Called for a value by its key while colouring. The function main() passes refers to its
    // Defaults object, which therefore has to outlive every Colourer copied from it.
    SyntaxEngine::Settings settings;
    // The editor reads its definition for every recolouring (served from the cache).
    SyntaxColoring operator()(QStringView text) const
    {
        return SyntaxEngine::recolor(text, SyntaxDefinitionCache::load(definitionPath), settings);
    }
};

// Wall-clock time of a single call, so other work on the machine counts too.
double seconds(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Takes a copy because it sorts. An even number of values gives the mean of the middle two: 1, 2,
// 4 and 9 give 3. There must be at least one value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Calls f the given number of times without undoing anything in between, so f has to leave things
// fit for its next call. What the last call stored stays for the caller to read.
double medianOf(int times, const std::function<void()> &f)
{
    std::vector<double> v;
    for (int i = 0; i < times; ++i)
        v.push_back(seconds(f));
    return median(v);
}

// Passed to the run writer along with the runs. The benchmarks make it before their timers start,
// so setting up the font is not counted.
QTextCharFormat defaultFormat()
{
    QTextCharFormat format;
    QFont font(QStringLiteral("Lucida Grande"));
    font.setPointSizeF(12.0);
    format.setFont(font);
    return format;
}

// The rate is characters over seconds: 100,000 in 0.05 s prints 2000000. A time of zero prints a
// rate of 0 instead of dividing by it.
void line(const char *what, qsizetype chars, double s)
{
    std::printf("%-46s %9.4f s  %12.0f chars/s\n", what, s, s > 0 ? double(chars) / s : 0.0);
}

// For each size it times the colouring alone, then colouring and writing into a document together,
// so the difference between the figures is roughly the document's share. The typing test that
// follows uses a document of its own.
int benchTexts(const Colourer &colour)
{
    for (const qsizetype size : {qsizetype(10'000), qsizetype(100'000), qsizetype(1'000'000), qsizetype(10'000'000)}) {
        const QString text = cCode(size);
        // Fewer rounds for the long texts to keep the whole run short. The counts are odd, so each
        // median is a time that was really measured.
        const int times = size >= 10'000'000 ? 3 : size >= 1'000'000 ? 7 : 21;
        colour(text); // warm the caches
        SyntaxColoring result;
        const double engine = medianOf(times, [&] { result = colour(text); });
        std::printf("%lld KB of C: %zu runs\n", size / 1000, result.runs.size());
        line("  colouring (runs, median)", size, engine);

        QTextDocument document;
        document.setPlainText(text);
        const QTextCharFormat defaults = defaultFormat();
        // Measured once, since after the first writing the document is no longer fresh. Reading
        // the text out of the document is part of the time, here and in the repeats below.
        const double first = seconds([&] {
            const SyntaxColoring c = colour(SyntaxRunWriter::documentText(&document));
            SyntaxRunWriter::apply(&document, 0, size, c.runs, defaults);
        });
        line("  first colouring of a document", size, first);
        const double again = medianOf(times, [&] {
            const SyntaxColoring c = colour(SyntaxRunWriter::documentText(&document));
            SyntaxRunWriter::apply(&document, 0, size, c.runs, defaults);
        });
        line("  recolouring an unchanged document (median)", size, again);
    }

    // The snippet editor recolours the whole text after each typed character.
    const QString text = cCode(100'000);
    QTextDocument document;
    document.setPlainText(text);
    const QTextCharFormat defaults = defaultFormat();
    const auto recolour = [&] {
        const SyntaxColoring c = colour(SyntaxRunWriter::documentText(&document));
        // characterCount() includes the paragraph separator that Qt keeps at the end of a
        // document, hence the minus one. The length is asked for each time because typing changes
        // it: 100,001 with one character added.
        SyntaxRunWriter::apply(&document, 0, document.characterCount() - 1, c.runs, defaults);
    };
    // Colours the document beforehand, so that the first measured keystroke meets a coloured text
    // like the later ones.
    recolour();
    std::printf("one typed character in a 100 KB snippet, whole text recoloured:\n");
    for (const auto &[what, typed] : {std::pair{"  a letter in an identifier", QStringLiteral("x")},
                                      std::pair{"  a quote (opens a string)", QStringLiteral("\"")}}) {
        std::vector<double> v;
        for (int i = 0; i < 21; ++i) {
            QTextCursor cursor(&document);
            // Moves on by 37 characters each round, from 50,000 to 50,740, so the result does not
            // hang on what one place in the code happens to be.
            cursor.setPosition(int(50'000 + i * 37));
            cursor.insertText(typed);
            // Only the recolouring is timed, not the insertion. Afterwards the character is taken
            // out and the text coloured again untimed, so each round starts from the same state.
            v.push_back(seconds(recolour));
            cursor.deletePreviousChar();
            recolour();
        }
        line(what, 100'000, median(v));
    }
    return 0;
}

// Returns the program's exit status, 1 when the file cannot be read. The file is decoded as UTF-8,
// and the rates count the resulting UTF-16 units, not bytes.
int benchFile(const QString &path, Defaults &defaults, const Colourer &base)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vellumo-colour-bench: cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // The shipped definition for the suffix (no user or machine folder is set
    // up), the fixed editor's for other files.
    const QStringList files = WqMultiSyntaxColoredTextDocument(defaults).syntaxDefinitionFiles();
    // The index points into the list above, so both must come from the same class. Without a match
    // for the suffix the fallback definition is used.
    const std::optional<int> index = WqMultiSyntaxColoredTextDocument::indexForSuffix(QFileInfo(path).suffix());
    Colourer colour = base;
    colour.definitionPath = index ? files.at(*index) : QStringLiteral(":/SyntaxDefinition.plist");
    std::printf("%s: %lld characters, definition %s\n", qPrintable(path), qlonglong(text.size()),
                qPrintable(colour.definitionPath));
    std::vector<double> v;
    SyntaxColoring result;
    // There is no warming call as in benchTexts(), so the first round may be slower. The median
    // keeps one such round from deciding the result.
    for (int i = 0; i < 5; ++i) {
        v.push_back(seconds([&] { result = colour(text); }));
        line("  colouring", text.size(), v.back());
    }
    std::printf("  %zu runs\n", result.runs.size());
    std::printf("%.6f\n", median(v));
    return 0;
}

} // namespace

// With an argument it measures that file, otherwise the generated texts. The platform has to be
// chosen before the application object is made, because Qt loads its platform plugin there, and a
// value already set by the caller is kept.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    // Points the data folders into the temporary directory, so definitions installed on this
    // machine do not change what is measured.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.filePath("machine")));
    Defaults defaults(home.filePath("Vellumo.plist"));
    // Comes before the first colouring, which reads its settings from these defaults.
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(defaults);
    Colourer colour{cDefinitionPath(), [&defaults](const QString &key) { return defaults.object(key); }};
    if (argc > 1)
        return benchFile(QString::fromLocal8Bit(argv[1]), defaults, colour);
    return benchTexts(colour);
}
