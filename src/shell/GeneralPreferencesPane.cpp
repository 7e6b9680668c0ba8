#include "GeneralPreferencesPane.h"

#include "Defaults.h"
#include "Localized.h"
#include "SettingBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

GeneralPreferencesPane::GeneralPreferencesPane(Defaults &defaults, QWidget *recorder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("generalPane"));
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(20, 16, 20, 16);
    m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    if (recorder)
        m_form->addRow(localized("Hot key:"), recorder);

    m_trayOption = new QCheckBox(localized("Show icon in the tray"), this);
    m_trayOption->setObjectName(QStringLiteral("useMenubar"));
    SettingBinding::bindCheckBox(m_trayOption, defaults, QStringLiteral("useMenubar"),
                                 SettingBinding::Form::Inverted);
    // After the binding wrote the setting, so the command acts on the new value.
    connect(m_trayOption, &QCheckBox::clicked, this, &GeneralPreferencesPane::trayOptionClicked);
    m_form->addRow(localized("Tray:"), m_trayOption);

    auto *opening = new QWidget(this);
    auto *openingLayout = new QVBoxLayout(opening);
    openingLayout->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *key;
        const char *text;
        SettingBinding::Form form;
    } options[] = {
        {"prefsShowClippings", QT_TRANSLATE_NOOP("Localizable", "Always open on the Clippings tab"),
         SettingBinding::Form::Boolean},
        {"prefsSelectSearch", QT_TRANSLATE_NOOP("Localizable", "Put the cursor in the search field"),
         SettingBinding::Form::Integer},
        {"prefsSelectLast", QT_TRANSLATE_NOOP("Localizable", "Keep the selection between openings"),
         SettingBinding::Form::Boolean},
        {"prefsDontCenter", QT_TRANSLATE_NOOP("Localizable", "Open where the window was last"),
         SettingBinding::Form::Boolean},
        {"prefsDisableAnimation", QT_TRANSLATE_NOOP("Localizable", "Show and hide without animation"),
         SettingBinding::Form::Boolean},
        {"prefsEnableFloating", QT_TRANSLATE_NOOP("Localizable", "Keep the window open on the Files tab"),
         SettingBinding::Form::Boolean},
    };
    for (const auto &option : options) {
        auto *box = new QCheckBox(localized(option.text), opening);
        box->setObjectName(QLatin1String(option.key));
        SettingBinding::bindCheckBox(box, defaults, QLatin1String(option.key), option.form);
        openingLayout->addWidget(box);
    }
    m_form->addRow(localized("Opening:"), opening);

    m_historyLength = new QComboBox(this);
    m_historyLength->setObjectName(QStringLiteral("prefsSelectedRememberTag"));
    const int lengths[] = {10, 25, 50, 100, 1000};
    for (int tag = 0; tag < 5; ++tag)
        m_historyLength->addItem(localized("%1 clippings").arg(lengths[tag]), qint64(tag));
    // Tag 5 keeps as many as tag 4.
    SettingBinding::bindPopup(m_historyLength, defaults, QStringLiteral("prefsSelectedRememberTag"),
                              [](qint64 tag) { return tag == 5 ? qint64(4) : tag; });
    m_form->addRow(localized("Clipboard history:"), m_historyLength);

    auto *commands = new QWidget(this);
    auto *commandsLayout = new QHBoxLayout(commands);
    commandsLayout->setContentsMargins(0, 8, 0, 0);
    auto *login = new QPushButton(localized("Open at Login"), commands);
    login->setObjectName(QStringLiteral("addToLoginItems"));
    auto *settings = new QPushButton(localized("Desktop Settings\u2026"), commands);
    settings->setObjectName(QStringLiteral("openSysPrefs"));
    commandsLayout->addWidget(login);
    commandsLayout->addWidget(settings);
    commandsLayout->addStretch();
    connect(login, &QPushButton::clicked, this, &GeneralPreferencesPane::addToLoginItemsClicked);
    connect(settings, &QPushButton::clicked, this, &GeneralPreferencesPane::openSystemSettingsClicked);
    m_form->addRow(QString(), commands);
}

void GeneralPreferencesPane::addRow(const QString &label, QWidget *field)
{
    // Above the command buttons, which stay last.
    m_form->insertRow(m_form->rowCount() - 1, label, field);
}

QCheckBox *GeneralPreferencesPane::openingOption(const QString &key) const
{
    return findChild<QCheckBox *>(key);
}

} // namespace vellumo
