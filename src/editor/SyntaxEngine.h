#pragma once

#include "SyntaxRun.h"
#include "Value.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace vellumo {

// What a recolouring of one range yields: its runs, or why it was abandoned.
struct SyntaxColoring {
    SyntaxRuns runs;
    QString error;
    bool ok() const { return error.isNull(); }
};

// The colouring itself: a text and a syntax definition in, runs out. It knows
// nothing of widgets or documents; settings are read through a function so that
// the preferences store, or a test's dictionary, can answer.
class SyntaxEngine final {
public:
    using Settings = std::function<Value(const QString &key)>;

    // A definition with "Components" is coloured component by component,
    // anything else (a missing file included) as an older flat definition.
    static SyntaxColoring recolor(QStringView text, const DictionaryRef &definition, const Settings &settings);
    static SyntaxColoring colorWithComponents(QStringView text, const Value &components, const Settings &settings);
    static SyntaxColoring colorWithFlatDefinition(QStringView text, const DictionaryRef &definition,
                                                  const Settings &settings);

    // The word list of a keyword component: its own "Keywords", else the setting
    // "SyntaxColoring:Keywords:" + Name, else (for "UserIdentifiers" only) the
    // user's identifiers; false when there is none.
    static bool keywordsOfComponent(const DictionaryRef &component, const QString &name, const Settings &settings,
                                    QStringList *words);
    // The setting "SyntaxColoring:Color:" + Name, else the component's "Color";
    // an invalid colour when neither is a colour.
    static QColor colorOfComponent(const DictionaryRef &component, const QString &name, const Settings &settings);
};

} // namespace vellumo
