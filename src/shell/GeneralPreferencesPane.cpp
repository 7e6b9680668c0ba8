/*
 * Lays out the General pane as a form whose settings controls are tied to their values through
 * SettingBinding. checkBox, lengthPopup and fontRow make controls, name them after their setting
 * keys and bind them; column stacks several in one form row. openingOption and control later
 * search by those names. The command buttons do no work here and just pass their clicks on as
 * signals; they must stay the last row, because addRow counts on it.
 */
#include "GeneralPreferencesPane.h"

#include "Defaults.h"
#include "Localized.h"
#include "SettingBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vellumo {

namespace {
using Form = SettingBinding::Form;

// The choices of the length popups, by tag 0 to 4, labelled with what each
// list keeps. The clipboard history and the recent documents keep one fewer
// than the round number (trimmed once they hold more), the file shelf the round
// number itself. Tag 5 keeps as many as tag 4, so it shows as that one.
constexpr std::array<int, 5> clippingsKept = {9, 24, 49, 99, 999};
// The array index is the stored tag, so the order matters: tag 2 means 50 files here but 49
// clippings above.
constexpr std::array<int, 5> filesKept = {10, 25, 50, 100, 1000};
constexpr std::array<int, 5> recentsKept = {9, 24, 49, 99, 999};
} // namespace

GeneralPreferencesPane::GeneralPreferencesPane(Defaults &defaults, QWidget *recorder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("generalPane"));
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(20, 16, 20, 16);
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    // Adding the recorder to the form makes it a child of the pane, which then deletes it too. A
    // null recorder just leaves the row out.
    if (recorder)
        m_form->addRow(localized("Hot &key:"), recorder);

    m_trayOption = checkBox(defaults, "useMenubar", localized("Show icon in the &tray"), int(Form::Inverted));
    // After the binding wrote the setting, so the command acts on the new value.
    connect(m_trayOption, &QCheckBox::clicked, this, &GeneralPreferencesPane::trayOptionClicked);
    m_form->addRow(localized("Tray:"), m_trayOption);

    m_form->addRow(localized("Opening:"),
                   column({
                       checkBox(defaults, "prefsShowClippings", localized("Always open on the &Clippings tab"),
                                int(Form::Boolean)),
                       checkBox(defaults, "prefsSelectSearch", localized("Put the cursor in the &search field"),
                                int(Form::Integer)),
                       checkBox(defaults, "prefsSelectLast", localized("Keep the se&lection between openings"),
                                int(Form::Boolean)),
                       checkBox(defaults, "prefsDontCenter", localized("Open &where the window was last"),
                                int(Form::Boolean)),
                       checkBox(defaults, "prefsDisableAnimation", localized("Show and hide without &animation"),
                                int(Form::Boolean)),
                   }));
    m_form->addRow(localized("Staying open:"),
                   column({
                       checkBox(defaults, "prefsAutoHide",
                                localized("Keep the window open when another program is in &front"),
                                int(Form::Boolean)),
                       checkBox(defaults, "prefsEnableFloating", localized("Keep it open on the F&iles tab"),
                                int(Form::Boolean)),
                   }));

    m_historyLength = lengthPopup(defaults, "prefsSelectedRememberTag", QT_TRANSLATE_NOOP("Localizable", "%1 clippings"),
                                  clippingsKept);
    m_form->addRow(localized("Clipboard &history:"), m_historyLength);
    m_form->addRow(localized("File sh&elf:"),
                   lengthPopup(defaults, "prefsSelectedFilesTag", QT_TRANSLATE_NOOP("Localizable", "%1 files"),
                               filesKept));
    m_form->addRow(localized("&Recent documents:"),
                   lengthPopup(defaults, "prefsSelectedRecentsTag", QT_TRANSLATE_NOOP("Localizable", "%1 documents"),
                               recentsKept));

    m_form->addRow(localized("Snippets:"),
                   column({
                       checkBox(defaults, "prefsUseSyntax",
                                localized("Colour the s&yntax of snippets made from clippings"), int(Form::Boolean)),
                       // The snippets list takes its order when the program starts.
                       checkBox(defaults, "prefsDontSortItems",
                                localized("Keep snippets in their own &order (from the next start)"),
                                int(Form::Flag)),
                       fontRow(defaults),
                   }));

    auto *commands = new QWidget(this);
    auto *commandsLayout = new QHBoxLayout(commands);
    commandsLayout->setContentsMargins(0, 8, 0, 0);
    auto *login = new QPushButton(localized("O&pen at Login"), commands);
    login->setObjectName(QStringLiteral("addToLoginItems"));
    auto *settings = new QPushButton(localized("&Desktop Settings\u2026"), commands);
    settings->setObjectName(QStringLiteral("openSysPrefs"));
    // In a dialog push buttons are auto-default, so without this Enter pressed in a field could
    // trigger one of these commands.
    for (QPushButton *button : {login, settings})
        button->setAutoDefault(false);
    commandsLayout->addWidget(login);
    commandsLayout->addWidget(settings);
    commandsLayout->addStretch();
    connect(login, &QPushButton::clicked, this, &GeneralPreferencesPane::addToLoginItemsClicked);
    connect(settings, &QPushButton::clicked, this, &GeneralPreferencesPane::openSystemSettingsClicked);
    m_form->addRow(QString(), commands);
}

QWidget *GeneralPreferencesPane::column(const QList<QWidget *> &widgets)
{
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        // The widgets were made with another parent and move to the holder here. findChild
        // searches the whole tree, so they are still found by name.
        widget->setParent(holder);
        layout->addWidget(widget);
    }
    return holder;
}

QCheckBox *GeneralPreferencesPane::checkBox(Defaults &defaults, const char *key, const QString &text, int form)
{
    auto *box = new QCheckBox(text, this);
    // The name must equal the setting key, or openingOption and control no longer find the box.
    // The binding is made before the box is returned, so a caller's own connection comes after it.
    box->setObjectName(QLatin1String(key));
    SettingBinding::bindCheckBox(box, defaults, QLatin1String(key), Form(form));
    return box;
}

QComboBox *GeneralPreferencesPane::lengthPopup(Defaults &defaults, const char *key, const char *unitText,
                                               const std::array<int, 5> &kept)
{
    auto *popup = new QComboBox(this);
    popup->setObjectName(QLatin1String(key));
    // The tag is both the index into kept and the item's data: for clippings, tag 0 reads 9 and
    // tag 4 reads 999. The number goes in after translation, so a translation can place it
    // anywhere.
    for (int tag = 0; tag < int(kept.size()); ++tag)
        popup->addItem(localized(unitText).arg(kept[tag]), qint64(tag));
    // A stored 5 has no item of its own, so it maps to 4 and shows as 999 clippings or 1000 files.
    // Other tags pass unchanged.
    SettingBinding::bindPopup(popup, defaults, QLatin1String(key),
                              [](qint64 tag) { return tag == 5 ? qint64(4) : tag; });
    return popup;
}

// The custom font of coloured snippets: the switch, the family and the size.
QWidget *GeneralPreferencesPane::fontRow(Defaults &defaults)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QCheckBox *use = checkBox(defaults, "prefsUseCustomFont", localized("Show coloured snippets in the fo&nt"),
                              int(Form::Boolean));
    auto *family = new QFontComboBox(row);
    family->setObjectName(QStringLiteral("prefsFont"));
    // The two filters are of different kinds, so a family must be both fixed-width and scalable to
    // be listed.
    family->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ScalableFonts);
    auto *size = new QSpinBox(row);
    size->setObjectName(QStringLiteral("prefsSize"));
    // QSpinBox clamps to its range, so 80 would become 72. The 11 is what the field holds until
    // something else sets it.
    size->setRange(6, 72);
    size->setValue(11);
    size->setSuffix(localized(" pt"));
    SettingBinding::bindFont(family, size, defaults, QStringLiteral("prefsFont"), QStringLiteral("prefsSize"));
    // This reads the box, not the setting, so the box has to be bound first, as it is above. All
    // three widgets end up as children of row, the object given to observe, and are deleted
    // together with it.
    const auto follow = [use, family, size] {
        family->setEnabled(use->isChecked());
        size->setEnabled(use->isChecked());
    };
    defaults.observe(QStringLiteral("prefsUseCustomFont"), row, follow);
    follow();
    use->setParent(row);
    layout->addWidget(use);
    layout->addWidget(family, 1);
    layout->addWidget(size);
    return row;
}

// With a recorder the constructor makes nine rows, so the first added row goes in at index 8 and
// the buttons move to 9. Later additions land after earlier ones, in the order of the calls.
void GeneralPreferencesPane::addRow(const QString &label, QWidget *field)
{
    // Above the command buttons, which stay last.
    m_form->insertRow(m_form->rowCount() - 1, label, field);
}

QCheckBox *GeneralPreferencesPane::openingOption(const QString &key) const
{
    // Matches check boxes anywhere in the pane, the tray option included; a popup's key gives
    // nullptr.
    return findChild<QCheckBox *>(key);
}

QWidget *GeneralPreferencesPane::control(const QString &key) const
{
    // Goes by object name alone, so it also finds named widgets without a setting, such as
    // addToLoginItems.
    return findChild<QWidget *>(key);
}

} // namespace vellumo
