#include "SettingBinding.h"

#include "Defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace vellumo::SettingBinding {

void bindCheckBox(QCheckBox *box, Defaults &defaults, const QString &key, Form form)
{
    const auto show = [box, &defaults, key, form] {
        const bool on = form == Form::Integer ? defaults.integer(key) == 1 : defaults.boolean(key);
        const QSignalBlocker blocker(box);
        box->setChecked(form == Form::Inverted ? !on : on);
    };
    defaults.observe(key, box, show);
    QObject::connect(box, &QCheckBox::clicked, box, [&defaults, key, form](bool checked) {
        switch (form) {
        case Form::Boolean: defaults.set(key, checked); break;
        case Form::Integer: defaults.set(key, checked ? 1 : 0); break;
        case Form::Inverted: defaults.set(key, !checked); break;
        }
    });
    show();
}

void bindPopup(QComboBox *popup, Defaults &defaults, const QString &key, std::function<qint64(qint64)> shownAs)
{
    const auto show = [popup, &defaults, key, shownAs] {
        qint64 tag = defaults.integer(key);
        if (shownAs)
            tag = shownAs(tag);
        const int index = popup->findData(tag);
        const QSignalBlocker blocker(popup);
        popup->setCurrentIndex(index >= 0 ? index : 0);
    };
    defaults.observe(key, popup, show);
    QObject::connect(popup, &QComboBox::activated, popup, [popup, &defaults, key](int index) {
        defaults.set(key, popup->itemData(index).toLongLong());
    });
    show();
}

} // namespace vellumo::SettingBinding
