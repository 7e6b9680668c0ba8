/*
 * Turns a text and a syntax definition into coloured runs. recolor chooses between two forms of
 * definition: a list of components, each with its own name and type, or a flat dictionary with
 * fixed keys. Either way one working copy of the text goes through a series of SyntaxColorer
 * passes, and its runs are taken at the end. The order of the passes matters, because a tag pass
 * looks at the modes that earlier passes left. Settings are read by key through a callback and
 * supply colours and word lists.
 */
#include "SyntaxEngine.h"

#include "CharacterSet.h"
#include "ColorArray.h"
#include "SyntaxColorer.h"
#include "SyntaxWorkingCopy.h"

#include <optional>

namespace vellumo {

namespace {

// Definitions come from outside: a value of the wrong type reads as absent.
QString textOf(const DictionaryRef &dict, const QString &key)
{
    // Absent gives a null string, which the colourers take as a missing marker and answer by
    // colouring nothing.
    const Value value = dict ? dict->value(key) : Value();
    return value.isText() ? value.text() : QString();
}

ArrayRef arrayOf(const Value &value) { return value.isArray() ? value.array() : ArrayRef(); }

// The array must not be null; callers test it first. Items that are not text are skipped, so "if",
// 3, "for" gives "if" and "for".
QStringList wordsOf(const ArrayRef &array)
{
    QStringList words;
    for (const Value &item : *array)
        if (item.isText())
            words << item.text();
    return words;
}

std::optional<CharacterSet> charsetOf(const DictionaryRef &dict, const QString &key)
{
    const Value value = dict ? dict->value(key) : Value();
    // No set at all differs from a set of characters: without one, words also match inside longer
    // words, so "int" is coloured within "print".
    if (!value.isText())
        return std::nullopt;
    return CharacterSet::fromCharacters(value.text());
}

QColor settingColor(const SyntaxEngine::Settings &settings, const QString &key)
{
    return colorValue(settings(key));
}

} // namespace

SyntaxColoring SyntaxEngine::recolor(QStringView text, const DictionaryRef &definition, const Settings &settings)
{
    // The key's presence decides, not its type: a "Components" that is not a list ends in an error
    // instead of falling back to the flat form. A null definition takes the flat path.
    if (definition && definition->contains(QStringLiteral("Components")))
        return colorWithComponents(text, definition->value(QStringLiteral("Components")), settings);
    return colorWithFlatDefinition(text, definition, settings);
}

QColor SyntaxEngine::colorOfComponent(const DictionaryRef &component, const QString &name, const Settings &settings)
{
    // A setting that is not a colour (an older or damaged value) is passed over
    // like a missing one, so the definition's own colour still shows.
    const QColor fromSetting = settingColor(settings, QStringLiteral("SyntaxColoring:Color:") + name);
    if (fromSetting.isValid())
        return fromSetting;
    return colorValue(component->value(QStringLiteral("Color")));
}

bool SyntaxEngine::keywordsOfComponent(const DictionaryRef &component, const QString &name,
                                       const Settings &settings, QStringList *words)
{
    // The first source that holds a list wins: the component itself, then the setting under its
    // name, then, for "UserIdentifiers" alone, the shared user list. An empty list in the
    // component still counts and stops the search. When no source has one, words is left
    // untouched.
    ArrayRef list = arrayOf(component->value(QStringLiteral("Keywords")));
    if (!list)
        list = arrayOf(settings(QStringLiteral("SyntaxColoring:Keywords:") + name));
    if (!list && name == QLatin1String("UserIdentifiers"))
        list = arrayOf(settings(QStringLiteral("SyntaxColoring:UserIdentifiers")));
    if (!list)
        return false;
    *words = wordsOf(list);
    return true;
}

SyntaxColoring SyntaxEngine::colorWithComponents(QStringView text, const Value &components, const Settings &settings)
{
    SyntaxColoring result;
    const ArrayRef list = arrayOf(components);
    if (!list) {
        result.error = QStringLiteral("the syntax definition's \"Components\" is not a list");
        return result;
    }
    // All components share this copy, so each sees the modes of those before it. With a String
    // component listed before a Tag that ignores it, the tag in <a title=">"> passes over the
    // quoted > at 10 and closes at the one at 12, giving the run from 0 to 13. Listed the other
    // way round, the tag would close at 10.
    SyntaxWorkingCopy copy(text);
    for (qsizetype index = 0; index < list->size(); ++index) {
        const DictionaryRef component = list->at(index).dictionary();
        // A null component also gives a null name, so the check below protects the helpers that
        // use the component without testing it.
        const QString name = textOf(component, QStringLiteral("Name"));
        if (name.isNull()) {
            // Every component needs a Name: it is the mode of its runs and the
            // key of its settings. Without one the whole recolouring stops and
            // the text keeps the colours it had.
            result.error = QStringLiteral("component %1 of the syntax definition has no \"Name\"").arg(index + 1);
            return result;
        }
        // A missing or unknown type matches no branch: the component colours nothing, and the
        // others still run.
        const QString type = textOf(component, QStringLiteral("Type"));
        const QColor color = colorOfComponent(component, name, settings);
        if (type == QLatin1String("BlockComment")) {
            SyntaxColorer::colorCommentsFrom(textOf(component, QStringLiteral("Start")),
                                             textOf(component, QStringLiteral("End")), copy, color, name);
        } else if (type == QLatin1String("OneLineComment")) {
            SyntaxColorer::colorOneLineComment(textOf(component, QStringLiteral("Start")), copy, color, name);
        } else if (type == QLatin1String("String")) {
            SyntaxColorer::colorStringsFrom(textOf(component, QStringLiteral("Start")),
                                            textOf(component, QStringLiteral("End")), copy, color, name,
                                            textOf(component, QStringLiteral("EscapeChar")));
        } else if (type == QLatin1String("Tag")) {
            SyntaxColorer::colorTagFrom(textOf(component, QStringLiteral("Start")),
                                        textOf(component, QStringLiteral("End")), copy, color, name,
                                        textOf(component, QStringLiteral("IgnoredComponent")));
        } else if (type == QLatin1String("Keywords")) {
            QStringList words;
            if (keywordsOfComponent(component, name, settings, &words))
                SyntaxColorer::colorIdentifiers(words, copy, color, name, charsetOf(component, QStringLiteral("Charset")));
        }
    }
    // Runs are taken only after the last component, so a return with an error carries none of the
    // earlier components' work.
    result.runs = copy.runs();
    return result;
}

SyntaxColoring SyntaxEngine::colorWithFlatDefinition(QStringView text, const DictionaryRef &definition,
                                                     const Settings &settings)
{
    // An empty dictionary stands in for a null definition, so the lookups below need no test. The
    // passes that do not depend on the definition still run: the user's identifiers and
    // double-quoted strings.
    const DictionaryRef def = definition ? definition : DictionaryObject::make();
    SyntaxWorkingCopy copy(text);
    const std::optional<CharacterSet> charset = charsetOf(def, QStringLiteral("Identifiers:Charset"));

    // Colours come from the settings alone here; unlike a component, a flat definition has no
    // colour of its own that is read.
    const QColor preprocessor = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Preprocessor"));
    const QColor comments = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Comments"));
    const QColor comments2 = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Comments2"));
    const QColor strings = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Strings"));
    const QColor identifiers = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Identifiers"));
    const QColor identifiers2 = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Identifiers2"));
    const QColor tags = settingColor(settings, QStringLiteral("SyntaxColoring:Color:Tags"));

    if (const ArrayRef words = arrayOf(def->value(QStringLiteral("Identifiers"))))
        SyntaxColorer::colorIdentifiers(wordsOf(words), copy, identifiers, QStringLiteral("SyntaxColoring:Identifier"),
                                        charset);

    // The user's list is used only when the definition has no second list. Whichever is found also
    // decides below whether directives are coloured.
    ArrayRef second = arrayOf(def->value(QStringLiteral("Identifiers2")));
    if (!second)
        second = arrayOf(settings(QStringLiteral("SyntaxColoring:UserIdentifiers")));
    if (second)
        SyntaxColorer::colorIdentifiers(wordsOf(second), copy, identifiers2,
                                        QStringLiteral("SyntaxColoring:Identifier2"), charset);

    // The quote marks are fixed; only the escape character comes from the definition. With a
    // backslash as escape, "a\"b" is one run: the quote at 3 follows the backslash and is passed
    // over, and the one at 5 closes. This pass precedes the tags so that "Tag:IgnoredStyle" can
    // name its mode.
    SyntaxColorer::colorStringsFrom(QStringLiteral("\""), QStringLiteral("\""), copy, strings,
                                    QStringLiteral("SyntaxColoring:DoubleQuotedString"),
                                    textOf(def, QStringLiteral("String:EscapeChar")));

    const QString tagStart = textOf(def, QStringLiteral("Tag:Start"));
    if (!tagStart.isNull())
        SyntaxColorer::colorTagFrom(tagStart, textOf(def, QStringLiteral("Tag:End")), copy, tags,
                                    QStringLiteral("SyntaxColoring:Tag"), textOf(def, QStringLiteral("Tag:IgnoredStyle")));

    // Directives are coloured only where a second identifier list exists.
    if (second) {
        // Each directive gets a pass of its own and is coloured from its marker to the end of the
        // line, not just as a word.
        if (const ArrayRef directives = arrayOf(def->value(QStringLiteral("PreprocessorDirectives"))))
            for (const QString &directive : wordsOf(directives))
                SyntaxColorer::colorOneLineComment(directive, copy, preprocessor,
                                                   QStringLiteral("SyntaxColoring:Preprocessor"));
    }

    const QString lineComment = textOf(def, QStringLiteral("OneLineComment:Start"));
    if (!lineComment.isNull())
        SyntaxColorer::colorOneLineComment(lineComment, copy, comments, QStringLiteral("SyntaxColoring:OneLineComment"));

    // A start marker without its end marker colours nothing, since colorCommentsFrom returns on a
    // null end.
    const QString block = textOf(def, QStringLiteral("BlockComment:Start"));
    if (!block.isNull())
        SyntaxColorer::colorCommentsFrom(block, textOf(def, QStringLiteral("BlockComment:End")), copy, comments,
                                         QStringLiteral("SyntaxColoring:MultiLineComment"));

    // The second kind of block comment has its own colour and mode, while the first shares its
    // colour with one-line comments.
    const QString block2 = textOf(def, QStringLiteral("BlockComment2:Start"));
    if (!block2.isNull())
        SyntaxColorer::colorCommentsFrom(block2, textOf(def, QStringLiteral("BlockComment2:End")), copy, comments2,
                                         QStringLiteral("SyntaxColoring:MultiLineComment2"));

    SyntaxColoring result;
    result.runs = copy.runs();
    return result;
}

} // namespace vellumo
