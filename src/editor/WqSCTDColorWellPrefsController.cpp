/*
 * Ties seven colour wells to the colour settings. A colour picked in a well goes through that
 * well's slot and store straight into the settings, with no separate apply step. The other way,
 * updateUIFromPrefs reads the settings and show puts them into the wells, on construction and
 * after a reset. The wells hold no state that is saved by itself, and one of them stands for two
 * settings.
 */
#include "WqSCTDColorWellPrefsController.h"

#include "ColorArray.h"
#include "ColorWell.h"
#include "Defaults.h"
#include "WqSyntaxColoredTextDocument.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

namespace {

// "Comments" becomes "SyntaxColoring:Color:Comments". Reading and writing both build their keys
// here, so they can't drift apart.
QString colorKey(const char *name) { return QStringLiteral("SyntaxColoring:Color:") + QLatin1String(name); }

} // namespace

WqSCTDColorWellPrefsController::WqSCTDColorWellPrefsController(Defaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_commentsColor(new ColorWell(this))
    , m_identifiersColor(new ColorWell(this))
    , m_preprocessorColor(new ColorWell(this))
    , m_stringsColor(new ColorWell(this))
    , m_tagsColor(new ColorWell(this))
    , m_identifiers2Color(new ColorWell(this))
    , m_comments2Color(new ColorWell(this))
    , m_resetButton(new QPushButton(tr("Reset Colors"), this))
{
    m_commentsColor->setObjectName(QStringLiteral("commentsColor"));
    m_identifiersColor->setObjectName(QStringLiteral("identifiersColor"));
    m_preprocessorColor->setObjectName(QStringLiteral("preprocessorColor"));
    m_stringsColor->setObjectName(QStringLiteral("stringsColor"));
    m_tagsColor->setObjectName(QStringLiteral("tagsColor"));
    m_identifiers2Color->setObjectName(QStringLiteral("identifiers2Color"));
    m_comments2Color->setObjectName(QStringLiteral("comments2Color"));

    auto *form = new QFormLayout;
    // The rows set the order on screen. A label need not match the key behind its well:
    // "Keywords:" belongs to the Identifiers setting.
    const std::pair<QString, ColorWell *> rows[] = {
        {tr("Comments:"), m_commentsColor},         {tr("Second comments:"), m_comments2Color},
        {tr("Keywords:"), m_identifiersColor},      {tr("Your identifiers:"), m_identifiers2Color},
        {tr("Preprocessor:"), m_preprocessorColor}, {tr("Strings:"), m_stringsColor},
        {tr("Tags:"), m_tagsColor},
    };
    for (const auto &[label, well] : rows) {
        // The tool tip is the label without its colon, "Strings:" giving "Strings". remove changes
        // a text in place, so it works on a copy of the const label.
        well->setToolTip(QString(label).remove(u':'));
        form->addRow(label, well);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_resetButton, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(m_commentsColor, &ColorWell::activated, this, &WqSCTDColorWellPrefsController::takeCommentsColorFrom);
    connect(m_identifiersColor, &ColorWell::activated, this,
            &WqSCTDColorWellPrefsController::takeIdentifiersColorFrom);
    connect(m_identifiers2Color, &ColorWell::activated, this,
            &WqSCTDColorWellPrefsController::takeIdentifiers2ColorFrom);
    connect(m_preprocessorColor, &ColorWell::activated, this,
            &WqSCTDColorWellPrefsController::takePreprocessorColorFrom);
    connect(m_stringsColor, &ColorWell::activated, this, &WqSCTDColorWellPrefsController::takeStringsColorFrom);
    connect(m_tagsColor, &ColorWell::activated, this, &WqSCTDColorWellPrefsController::takeTagsColorFrom);
    connect(m_comments2Color, &ColorWell::activated, this, &WqSCTDColorWellPrefsController::takeComments2ColorFrom);
    // clicked carries a bool, which resetColors can't take, hence the lambda.
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetColors(m_resetButton); });

    awakeFromNib();
}

void WqSCTDColorWellPrefsController::awakeFromNib()
{
    // Has to come before the wells are filled: a setting with no value gives no valid colour, and
    // show would then skip its well.
    WqSyntaxColoredTextDocument::makeSurePrefsAreInited(m_defaults);
    updateUIFromPrefs();
}

// The result tells whether the key held a colour, which lets a caller try a second key.
bool WqSCTDColorWellPrefsController::show(ColorWell *well, const QString &key)
{
    const QColor color = colorValue(m_defaults.object(key));
    if (!color.isValid())
        return false;
    well->setColor(color);
    return true;
}

void WqSCTDColorWellPrefsController::updateUIFromPrefs(QObject *)
{
    show(m_commentsColor, colorKey("Comments"));
    show(m_identifiersColor, colorKey("Identifiers"));
    show(m_preprocessorColor, colorKey("Preprocessor"));
    show(m_stringsColor, colorKey("Strings"));
    show(m_tagsColor, colorKey("Tags"));
    // UserIdentifiers has precedence; Identifiers2 is read only when the first holds no valid
    // colour.
    if (!show(m_identifiers2Color, colorKey("UserIdentifiers")))
        show(m_identifiers2Color, colorKey("Identifiers2"));
    show(m_comments2Color, colorKey("Comments2"));
}

// A null sender ends like a colour that can't be stored: nothing is written. The colour comes from
// the sender and the key from the slot, so a slot works with whichever well is passed to it.
void WqSCTDColorWellPrefsController::store(const QString &key, ColorWell *sender)
{
    // A colour without an RGB form is not stored; the setting keeps its value.
    if (const ArrayRef array = sender ? arrayWithColor(sender->color()) : ArrayRef())
        m_defaults.set(key, Value(array));
}

void WqSCTDColorWellPrefsController::takeCommentsColorFrom(ColorWell *sender) { store(colorKey("Comments"), sender); }

void WqSCTDColorWellPrefsController::takeIdentifiersColorFrom(ColorWell *sender)
{
    store(colorKey("Identifiers"), sender);
}

void WqSCTDColorWellPrefsController::takeIdentifiers2ColorFrom(ColorWell *sender)
{
    // The older definitions' second list and the components named
    // "UserIdentifiers" share this well.
    store(colorKey("Identifiers2"), sender);
    // Both keys are needed. With Identifiers2 alone written, updateUIFromPrefs would still find
    // the old colour under UserIdentifiers and show that.
    store(colorKey("UserIdentifiers"), sender);
}

void WqSCTDColorWellPrefsController::takePreprocessorColorFrom(ColorWell *sender)
{
    store(colorKey("Preprocessor"), sender);
}

void WqSCTDColorWellPrefsController::takeStringsColorFrom(ColorWell *sender) { store(colorKey("Strings"), sender); }

void WqSCTDColorWellPrefsController::takeTagsColorFrom(ColorWell *sender) { store(colorKey("Tags"), sender); }

void WqSCTDColorWellPrefsController::takeComments2ColorFrom(ColorWell *sender)
{
    store(colorKey("Comments2"), sender);
}

void WqSCTDColorWellPrefsController::resetColors(QObject *)
{
    // Goes by the keys of the defaults and not by the wells, so a key without a well is reset too.
    // The default values are written out as settings; the keys are not removed. Without a
    // dictionary nothing is written.
    if (const DictionaryRef colorDefaults = WqSyntaxColoredTextDocument::syntaxColorDefaults())
        for (const QString &key : colorDefaults->keys())
            m_defaults.set(key, colorDefaults->value(key));
    // Rereads the settings so that the wells show the values just written.
    updateUIFromPrefs();
}

} // namespace vellumo
