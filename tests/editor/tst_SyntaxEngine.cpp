// The colouring rules, shown on small texts: what each colourer takes as a run,
// which component wins, and what a definition from outside may get wrong.

#include "ColorArray.h"
#include "RunMarkup.h"
#include "SyntaxColorer.h"
#include "SyntaxEngine.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vellumo;

// Runs small texts through SyntaxEngine::recolor and compares the coloured runs, written out as
// <Mode>text</Mode>, with an expected string. Builders make one component dictionary each,
// definition() gathers them into a Components list, and settingsFrom() turns a dictionary into the
// lookup that recolor asks for settings. The _data functions fill tables of definition, text and
// expected mark-up, and the test of the same name checks one row at a time. Further tests call
// SyntaxColorer, colorValue and arrayWithColor directly. The two types are declared to the
// meta-type system because the tables carry them as columns.
Q_DECLARE_METATYPE(vellumo::DictionaryRef)
Q_DECLARE_METATYPE(vellumo::Value)

namespace {

// Four numbers here and three in blue, so both accepted lengths of a colour array are in use
// throughout the tests.
const Value red = Value(ArrayObject::make({0.8, 0.0, 0.0, 1.0}));
const Value blue = Value(ArrayObject::make({0.0, 0.0, 0.8}));

DictionaryRef component(std::initializer_list<std::pair<QString, Value>> entries, bool colored = true)
{
    DictionaryRef d = DictionaryObject::make(entries);
    // Red is filled in only when the entries bring no Color of their own. Without a colour a
    // component would clear its runs instead of colouring them, so the builders below rely on this
    // default.
    if (colored && !d->contains(QStringLiteral("Color")))
        d->set(QStringLiteral("Color"), red);
    return d;
}
Value str(const QString &name, const QString &start, const QString &end, const QString &escape = {})
{
    auto d = component({{"Type", "String"}, {"Name", name}, {"Start", start}, {"End", end}});
    // Tests for null, not for empty: leaving the argument out gives a null QString and no
    // EscapeChar key at all, while an empty text would still be stored.
    if (!escape.isNull())
        d->set("EscapeChar", escape);
    return Value(d);
}
Value block(const QString &name, const QString &start, const QString &end)
{
    return Value(component({{"Type", "BlockComment"}, {"Name", name}, {"Start", start}, {"End", end}}));
}
Value line(const QString &name, const QString &start)
{
    return Value(component({{"Type", "OneLineComment"}, {"Name", name}, {"Start", start}}));
}
Value tag(const QString &name, const QString &start, const QString &end, const QString &ignored = {})
{
    auto d = component({{"Type", "Tag"}, {"Name", name}, {"Start", start}, {"End", end}});
    if (!ignored.isNull())
        d->set("IgnoredComponent", ignored);
    return Value(d);
}
Value words(const QString &name, const QStringList &list, const QString &charset = {})
{
    auto d = component({{"Type", "Keywords"}, {"Name", name}});
    // An empty list leaves the Keywords key out, which is how the rows below ask for the words
    // from the settings.
    if (!list.isEmpty())
        d->set("Keywords", Value(ArrayObject::fromStrings(list)));
    if (!charset.isNull())
        d->set("Charset", charset);
    return Value(d);
}
Value uncolored(const Value &c)
{
    // Works on a deep copy, because rows go on using the same component with its colour after this
    // call.
    DictionaryRef d = c.dictionary()->deepCopy();
    d->remove("Color");
    return Value(d);
}
Value with(const Value &c, const QString &key, const Value &v)
{
    DictionaryRef d = c.dictionary()->deepCopy();
    // A none value removes the key, so with(c, "Name", {}) builds a component without a Name.
    if (v.isNone())
        d->remove(key);
    else
        d->set(key, v);
    return Value(d);
}
DictionaryRef definition(QList<Value> components)
{
    return DictionaryObject::make({{"Components", Value(ArrayObject::make(std::move(components)))}});
}

const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");

SyntaxEngine::Settings settingsFrom(const DictionaryRef &dict)
{
    // The lambda holds its own copy of the reference, so it does not depend on the caller's
    // variable. A null dictionary answers none for each key, as if no setting existed.
    return [dict](const QString &key) { return dict ? dict->value(key) : Value(); };
}

DictionaryRef commonSettings()
{
    // The last part of the first key is the Name of the component that reads it: a Keywords
    // component called FromSetting finds foo here.
    return DictionaryObject::make({
        {"SyntaxColoring:Keywords:FromSetting", Value(ArrayObject::fromStrings({"foo"}))},
        {"SyntaxColoring:UserIdentifiers", Value(ArrayObject::fromStrings({"mine"}))},
    });
}

// Flat definitions take every colour from the settings.
DictionaryRef flatColors(std::initializer_list<std::pair<QString, Value>> more = {})
{
    DictionaryRef d = DictionaryObject::make(more);
    // These keys are set after the caller's entries and would replace equal ones. All share one
    // blue, so the expected texts tell the runs apart by mode and not by colour.
    for (const char *key : {"Comments", "Comments2", "Identifiers", "Identifiers2", "Preprocessor", "Strings", "Tags"})
        d->set(QStringLiteral("SyntaxColoring:Color:") + QLatin1String(key), blue);
    return d;
}

} // namespace

class TestSyntaxEngine final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order and pairs a slot with the one of the same name
    // plus _data. Renaming one of a pair without the other leaves the test without its rows.
    void components_data();
    void components();
    void flat_data();
    void flat();
    void untrustedDefinitions_data();
    void untrustedDefinitions();
    void colorOfRuns();
    void keywordListMatchesWordByWord();
    void colorValues_data();
    void colorValues();
    void colorArrays();
};

void TestSyntaxEngine::components_data()
{
    QTest::addColumn<DictionaryRef>("definition");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const Value s = str("S", "\"", "\"", "\\");
    QTest::newRow("string") << definition({s}) << "x = \"abc\";" << "x = <S>\"abc\"</S>;";
    // The first string closes and is coloured; the second has text after its quote but no closing
    // quote, so not even the quote is coloured. Block comments and tags differ here: unclosed,
    // they run to the end.
    QTest::newRow("string never closed colours nothing from its quote on")
        << definition({s}) << "\"x\" \"abc" << "<S>\"x\"</S> \"abc";
    // The exception to the row above: with nothing but white space left after it, the quote forms
    // a run of one character and the spaces stay plain.
    QTest::newRow("opening marker followed only by spaces is a run of its own")
        << definition({s}) << "a \"   \n " << "a <S>\"</S>   \n ";
    QTest::newRow("escaped quote") << definition({s}) << "\"a\\\"b\"" << "<S>\"a\\\"b\"</S>";
    // The text is "a\\" b " and the character just before the second quote is a backslash, which
    // is enough to pass over it. Counting backslashes in pairs would end the run after five
    // characters, at "a\\".
    QTest::newRow("quote after an escaped escape still counts as escaped")
        << definition({s}) << "\"a\\\\\" b \"" << "<S>\"a\\\\\" b \"</S>";
    // The escaped quote is the last one and only two spaces follow, so it is taken as the closing
    // marker after all and the run is "a\".
    QTest::newRow("escaped quote at the very end still closes the run")
        << definition({s}) << "\"a\\\"  " << "<S>\"a\\\"</S>  ";
    // The second quote closes the first run although a backslash precedes it. The third then opens
    // a string with nothing behind it and becomes a run of its own.
    QTest::newRow("without an escape character the backslash is plain")
        << definition({str("S", "\"", "\"")}) << "\"a\\\"b\"" << "<S>\"a\\\"</S>b<S>\"</S>";
    // The single quotes around more do not end the run, since the whole three-character marker
    // must be found, and the run goes on across line breaks.
    QTest::newRow("multi-character string markers")
        << definition({str("S", "\"\"\"", "\"\"\"")}) << "x \"\"\"doc\n\"more\"\n\"\"\" y"
        << "x <S>\"\"\"doc\n\"more\"\n\"\"\"</S> y";

    const Value c = block("C", "/*", "*/");
    // The first closing marker ends the run, whatever was opened inside it, so the last d and its
    // marker stay plain.
    QTest::newRow("block comments do not nest")
        << definition({c}) << "a /* b /* c */ d */" << "a <C>/* b /* c */</C> d */";
    QTest::newRow("unclosed block comment runs to the end")
        << definition({c}) << "a /* b\n\n" << "a <C>/* b\n\n</C>";
    QTest::newRow("markers ignore letter case")
        << definition({block("C", "rem", "END")}) << "REM x end Rem y End" << "<C>REM x end</C> <C>Rem y End</C>";
    QTest::newRow("a marker that begins with white space never matches")
        << definition({block("C", " /*", "*/"), words("K", {" if"})}) << "a /* b */ if" << "a /* b */ if";

    // Both kinds of line end are covered: with \r\n the \r stays outside the run as well.
    QTest::newRow("one-line comment stops before the line break")
        << definition({line("L", "//")}) << "a // b\r\nc // d\n" << "a <L>// b</L>\r\nc <L>// d</L>\n";

    const Value k = words("K", {"if"}, letters);
    // A neighbour that belongs to the character set makes the match part of a longer word. The set
    // includes the underscore, so x_if is passed over like elif and iffy, while IF and If match
    // because letter case is ignored.
    QTest::newRow("word with a character set")
        << definition({k}) << "if iffy elif ifx IF If x_if if"
        << "<K>if</K> iffy elif ifx <K>IF</K> <K>If</K> x_if <K>if</K>";
    // The end of the text counts as a word boundary; the next row makes sure that the last
    // character is still looked at, since the x of ifx must prevent the match.
    QTest::newRow("word at the end of the text") << definition({k}) << "x = if" << "x = <K>if</K>";
    QTest::newRow("longer word at the end of the text") << definition({k}) << "x = ifx" << "x = ifx";
    QTest::newRow("word without a character set is found inside words")
        << definition({words("K", {"if"})}) << "iffy" << "<K>if</K>fy";
    // The # is not in the character set. The same word is found later in the text, so the miss
    // belongs to position 0, where a word made of characters from the set, such as if above, is
    // found.
    QTest::newRow("word of other characters is missed at the very start")
        << definition({words("K", {"#if"}, letters)}) << "#if a #if" << "#if a <K>#if</K>";
    // The search goes on behind each match: characters 0-1 and 2-3 are taken and the fifth is left
    // over. If matches could overlap, all five would be coloured.
    QTest::newRow("overlapping occurrences of one word")
        << definition({words("K", {"aa"})}) << "aaaaa" << "<K>aaaa</K>a";
    QTest::newRow("keywords from their setting")
        << definition({words("FromSetting", {})}) << "foo bar" << "<FromSetting>foo</FromSetting> bar";
    // The settings hold no keyword list under this component's own name, so the words come from
    // SyntaxColoring:UserIdentifiers. Only this name has that fallback, as the next row shows with
    // Other.
    QTest::newRow("UserIdentifiers falls back to the user's identifiers")
        << definition({words("UserIdentifiers", {})}) << "mine" << "<UserIdentifiers>mine</UserIdentifiers>";
    QTest::newRow("other names do not") << definition({words("Other", {})}) << "mine" << "mine";

    // The last argument names the component whose runs the tag search passes over. That component
    // has to stand before the tag in the list, because its runs must exist when the tags are
    // looked for.
    const Value t = tag("T", "<", ">", "S");
    const Value plainString = str("S", "\"", "\"");
    // The > between x and y lies in an S run and is skipped. The finished tag then covers the
    // string too, so no S is left in the result.
    QTest::newRow("greater-than inside an ignored string does not end the tag")
        << definition({plainString, t}) << "<a href=\"x>y\">text" << "<T><a href=\"x>y\"></T>text";
    QTest::newRow("a tag start inside an ignored string does not count")
        << definition({plainString, t}) << "\"<b>\" <i>" << "<S>\"<b>\"</S> <T><i></T>";
    // The only closing marker stands inside the string, and it begins with a space. Unlike the
    // unclosed tag in the next row, this one gets no colour at all, not even from its start to the
    // end of the text.
    QTest::newRow("closing marker that cannot be passed inside an ignored run ends the tags")
        << definition({plainString, tag("T", "<", " >", "S")}) << "<a \" >\"" << "<a <S>\" >\"</S>";
    QTest::newRow("unclosed tag runs to the end") << definition({t}) << "x <a b\n" << "x <T><a b\n</T>";

    // Keywords are matched without regard to what is already coloured, so the string is split into
    // three runs. The next row has the same two components in the other order and keeps the string
    // whole.
    QTest::newRow("later components overwrite: keyword inside a string")
        << definition({plainString, k}) << "\"if\" if" << "<S>\"</S><K>if</K><S>\"</S> <K>if</K>";
    QTest::newRow("later components overwrite: string over a keyword")
        << definition({k, plainString}) << "\"if\" if" << "<S>\"if\"</S> <K>if</K>";
    // The keyword is coloured inside the quotes first; the string component then clears the
    // stretch it matches. A component without a colour is therefore carried out, not skipped.
    QTest::newRow("a component without colour takes colour and mode away")
        << definition({k, uncolored(plainString)}) << "\"if\" if" << "\"if\" <K>if</K>";
    QTest::newRow("empty components colour nothing") << definition({}) << "\"if\" if" << "\"if\" if";
    QTest::newRow("unknown type does nothing")
        << definition({Value(component({{"Type", "Number"}, {"Name", "N"}, {"Start", "1"}}))}) << "1 2" << "1 2";
}

void TestSyntaxEngine::components()
{
    QFETCH(DictionaryRef, definition);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const SyntaxColoring coloring = SyntaxEngine::recolor(text, definition, settingsFrom(commonSettings()));
    // Checked before the runs, so that an abandoned recolouring shows its own error instead of a
    // puzzling difference in the text.
    QVERIFY2(coloring.ok(), qPrintable(coloring.error));
    QCOMPARE(markUp(text, coloring.runs), expected);
}

void TestSyntaxEngine::flat_data()
{
    QTest::addColumn<DictionaryRef>("definition");
    QTest::addColumn<DictionaryRef>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const auto userIds = Value(ArrayObject::fromStrings({"mine"}));
    // A null definition is no error. It has no escape character, so the quote after the backslash
    // closes the string, and no character set, so mine is also found in minefield.
    QTest::newRow("missing definition: strings and the user's identifiers, inside words too")
        << DictionaryRef() << flatColors({{"SyntaxColoring:UserIdentifiers", userIds}})
        << "\"a\\\" mine minefield"
        << "<SyntaxColoring:DoubleQuotedString>\"a\\\"</SyntaxColoring:DoubleQuotedString> "
           "<SyntaxColoring:Identifier2>mine</SyntaxColoring:Identifier2> "
           "<SyntaxColoring:Identifier2>mine</SyntaxColoring:Identifier2>field";

    // There is no Components list here, only flat keys, which is what selects the other way of
    // colouring. The modes of the runs are then fixed SyntaxColoring names instead of component
    // names.
    const auto c = DictionaryObject::make({
        {"Identifiers:Charset", letters},
        {"Identifiers", Value(ArrayObject::fromStrings({"int"}))},
        {"OneLineComment:Start", "//"},
        {"BlockComment:Start", "/*"},
        {"BlockComment:End", "*/"},
        {"BlockComment2:Start", "{"},
        {"BlockComment2:End", "}"},
        {"String:EscapeChar", "\\"},
        {"PreprocessorDirectives", Value(ArrayObject::fromStrings({"#define"}))},
    });
    // The word int occurs five times, but only the first keeps the Identifier mode; the others lie
    // in comments and a string, which are coloured afterwards.
    QTest::newRow("comments and strings overwrite identifiers")
        << c << flatColors() << "int x; // int\n/* int */ { int } \"int\""
        << "<SyntaxColoring:Identifier>int</SyntaxColoring:Identifier> x; "
           "<SyntaxColoring:OneLineComment>// int</SyntaxColoring:OneLineComment>\n"
           "<SyntaxColoring:MultiLineComment>/* int */</SyntaxColoring:MultiLineComment> "
           "<SyntaxColoring:MultiLineComment2>{ int }</SyntaxColoring:MultiLineComment2> "
           "<SyntaxColoring:DoubleQuotedString>\"int\"</SyntaxColoring:DoubleQuotedString>";
    // The definition lists #define and the settings give Preprocessor a colour, yet nothing
    // happens while SyntaxColoring:UserIdentifiers is absent. The next row adds it as an empty
    // list, and that is enough to colour the whole directive line up to its line break.
    QTest::newRow("directives need a second identifier list")
        << c << flatColors() << "#define X 1" << "#define X 1";
    QTest::newRow("directives with the user's identifiers as second list")
        << c << flatColors({{"SyntaxColoring:UserIdentifiers", Value(ArrayObject::make())}}) << "#define X 1\nint"
        << "<SyntaxColoring:Preprocessor>#define X 1</SyntaxColoring:Preprocessor>\n"
           "<SyntaxColoring:Identifier>int</SyntaxColoring:Identifier>";

    // No string keys are given, yet double-quoted strings are coloured anyway, and the tag search
    // refers to their mode by its full name.
    const auto markup = DictionaryObject::make({
        {"Tag:Start", "<"},
        {"Tag:End", ">"},
        {"Tag:IgnoredStyle", "SyntaxColoring:DoubleQuotedString"},
    });
    QTest::newRow("tags pass over strings of the ignored mode")
        << markup << flatColors() << "<a b=\">\">x"
        << "<SyntaxColoring:Tag><a b=\">\"></SyntaxColoring:Tag>x";
    QTest::newRow("absent colour settings colour nothing") << c << DictionaryRef() << "int \"x\"" << "int \"x\"";
}

void TestSyntaxEngine::flat()
{
    QFETCH(DictionaryRef, definition);
    QFETCH(DictionaryRef, settings);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const SyntaxColoring coloring = SyntaxEngine::recolor(text, definition, settingsFrom(settings));
    QVERIFY(coloring.ok());
    QCOMPARE(markUp(text, coloring.runs), expected);
}

void TestSyntaxEngine::untrustedDefinitions_data()
{
    QTest::addColumn<DictionaryRef>("definition");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("abandoned");

    // Must stay equal to the text in untrustedDefinitions(), since several rows expect it back
    // unchanged.
    const QString text = QStringLiteral("if \"s\" /* c */");
    const Value k = words("K", {"if"}, letters);
    const Value c = block("C", "/*", "*/");
    // The valid keyword component comes first and still colours nothing: one malformed component
    // abandons the whole recolouring. The expected text is not compared in abandoned rows.
    QTest::newRow("component without a Name") << definition({k, with(c, "Name", {})}) << text << true;
    QTest::newRow("Name that is not a text") << definition({k, with(c, "Name", 7)}) << text << true;
    QTest::newRow("component that is not a dictionary") << definition({k, Value("C")}) << text << true;
    QTest::newRow("Components that is not a list")
        << DictionaryObject::make({{"Components", "C"}}) << text << true;
    // A wrong type inside a named component is milder than a missing Name: only this component has
    // no effect, and the keyword before it keeps its colour.
    QTest::newRow("marker that is not a text colours nothing")
        << definition({k, with(c, "Start", 1)}) << "<K>if</K> \"s\" /* c */" << false;
    QTest::newRow("missing end marker colours nothing")
        << definition({k, with(c, "End", {})}) << "<K>if</K> \"s\" /* c */" << false;
    // The setting holds foo, which the text lacks, so nothing is coloured. Had the plain text been
    // taken as a word, if would be.
    QTest::newRow("Keywords that are not a list fall back to the setting")
        << definition({with(words("FromSetting", {}), "Keywords", "if")}) << text << false;
    QTest::newRow("Charset that is not a text checks no word boundary")
        << definition({with(words("K", {"s"}), "Charset", 3)}) << "if \"<K>s</K>\" /* c */" << false;
    QTest::newRow("Type that is not a text does nothing") << definition({with(c, "Type", 1)}) << text << false;
    // An empty marker or word matches without moving forward, so a search that accepted one could
    // run for ever. The row passes only if recolor returns.
    QTest::newRow("empty markers and words colour nothing and end")
        << definition({block("C", "", "*/"), str("S", "\"", ""), words("K", {""}), tag("T", "", ">")})
        << text << false;
}

void TestSyntaxEngine::untrustedDefinitions()
{
    QFETCH(DictionaryRef, definition);
    QFETCH(QString, expected);
    QFETCH(bool, abandoned);
    const QString text = QStringLiteral("if \"s\" /* c */");
    const SyntaxColoring coloring = SyntaxEngine::recolor(text, definition, settingsFrom(commonSettings()));
    QCOMPARE(!coloring.ok(), abandoned);
    if (abandoned)
        QVERIFY(coloring.runs.empty());
    else
        QCOMPARE(markUp(text, coloring.runs), expected);
}

void TestSyntaxEngine::colorOfRuns()
{
    // The setting wins over the definition's colour; a setting or colour that is
    // not a colour (fewer than three numbers) counts as absent.
    const QString text = QStringLiteral("if");
    // Returns the colour of the first run, or an invalid QColor when nothing was coloured. The
    // last two checks below therefore mean that no run exists.
    const auto run = [&](const Value &colour, const Value &setting) {
        const auto settings = DictionaryObject::make();
        if (!setting.isNone())
            settings->set("SyntaxColoring:Color:K", setting);
        const SyntaxColoring coloring =
            SyntaxEngine::recolor(text, definition({with(words("K", {"if"}), "Color", colour)}), settingsFrom(settings));
        return coloring.runs.empty() ? QColor() : coloring.runs.front().color;
    };
    const Value shortArray = Value(ArrayObject::make({1.0, 0.0}));
    QCOMPARE(run(red, Value()), colorValue(red));
    QCOMPARE(run(red, blue), colorValue(blue));
    QCOMPARE(run(red, shortArray), colorValue(red));
    QCOMPARE(run(red, Value("blue")), colorValue(red));
    QCOMPARE(run(shortArray, Value()), QColor());
    QCOMPARE(run(Value(), Value()), QColor());
}

void TestSyntaxEngine::keywordListMatchesWordByWord()
{
    // The one-pass keyword search must give exactly what looking for each word on
    // its own gives, also for words that overlap themselves and for character
    // sets that hold only one case of a letter.
    QRandomGenerator random(20240611);
    const QString alphabet = QStringLiteral("aAbB_ x\n");
    const QStringList pool = {"a", "aa", "aba", "abab", "bA", "b_", "_", "ab", "x a", "Ba", "aab", "baa"};
    // The missing set and the empty one are separate cases: the first asks for no boundary check
    // at all, the second for a check against a set that no character belongs to.
    const QList<std::optional<CharacterSet>> charsets = {
        std::nullopt, CharacterSet::fromCharacters(u"ab"), CharacterSet::fromCharacters(u"aAbB_"),
        CharacterSet::fromCharacters(u"_x"), CharacterSet::fromCharacters(u"")};
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int i = int(random.bounded(40)); i > 0; --i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        QStringList list;
        // Draws one to four words, and the same word may come up twice, so repeated words are
        // compared as well.
        for (int i = 1 + int(random.bounded(4)); i > 0; --i)
            list << pool.at(random.bounded(int(pool.size())));
        const auto &charset = charsets.at(random.bounded(int(charsets.size())));

        SyntaxWorkingCopy together(text), oneByOne(text);
        SyntaxColorer::colorIdentifiers(list, together, Qt::red, "K", charset);
        // Both sides use one colour and one mode, so the comparison is purely about which
        // characters are covered.
        for (const QString &word : list)
            SyntaxColorer::colorIdentifier(word, oneByOne, Qt::red, "K", charset);
        QVERIFY2(together.runs() == oneByOne.runs(),
                 qPrintable(QStringLiteral("%1 in \"%2\": %3 against %4")
                                .arg(list.join(u'|'), text, markUp(text, together.runs()), markUp(text, oneByOne.runs()))));
    }
}

void TestSyntaxEngine::colorValues_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("three numbers: opaque") << Value(ArrayObject::make({1.0, 0.5, 0.0})) << QColor::fromRgbF(1, 0.5f, 0, 1);
    QTest::newRow("four numbers keep alpha")
        << Value(ArrayObject::make({0.0, 0.0, 1.0, 0.25})) << QColor::fromRgbF(0, 0, 1, 0.25f);
    // Texts are read as far as they form a number: " 0.25e0x" gives 0.25 despite the space and the
    // x, and "abc" gives 0, here the alpha. An array as an element, tested below, makes the whole
    // value no colour.
    QTest::newRow("numeric texts and integers")
        << Value(ArrayObject::make({"0.5", 1, " 0.25e0x", "abc"})) << QColor::fromRgbF(0.5f, 1, 0.25f, 0);
    QTest::newRow("extra elements are ignored")
        << Value(ArrayObject::make({0.0, 1.0, 0.0, 1.0, 9.0})) << QColor::fromRgbF(0, 1, 0, 1);
    QTest::newRow("out of range is brought into range")
        << Value(ArrayObject::make({1.5, -1.0, 0.0})) << QColor::fromRgbF(1, 0, 0, 1);
    QTest::newRow("two numbers are not a colour") << Value(ArrayObject::make({1.0, 0.0})) << QColor();
    QTest::newRow("an element that is no number") << Value(ArrayObject::make({1.0, Value(ArrayObject::make()), 0.0}))
                                                  << QColor();
    QTest::newRow("not an array") << Value("1 0 0") << QColor();
    QTest::newRow("nothing") << Value() << QColor();
}

void TestSyntaxEngine::colorValues()
{
    QFETCH(Value, value);
    QFETCH(QColor, expected);
    QCOMPARE(colorValue(value), expected);
}

void TestSyntaxEngine::colorArrays()
{
    const ArrayRef opaque = arrayWithColor(QColor(255, 0, 0));
    QVERIFY(opaque);
    QCOMPARE(opaque->size(), 4);
    // An opaque colour is still written with its alpha, although colorValue would accept three
    // numbers.
    QCOMPARE(opaque->at(3).toReal(), 1.0);
    for (const QColor &c : {QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f), QColor::fromHsv(200, 120, 90, 40),
                            QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f)}) {
        const ArrayRef array = arrayWithColor(c);
        QCOMPARE(array->size(), 4);
        // colorValue yields an RGB colour, and QColor's comparison also looks at the colour model,
        // so the HSV and CMYK samples must be converted before they can be equal.
        QCOMPARE(colorValue(Value(array)), c.toRgb());
    }
    QVERIFY(!arrayWithColor(QColor()));
}

// Starts the tests without a GUI application, which QColor does not need. The moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSyntaxEngine)
#include "tst_SyntaxEngine.moc"
