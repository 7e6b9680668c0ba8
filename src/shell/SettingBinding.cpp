/*
 * Ties widgets to stored settings in both directions. Each binding builds a lambda that copies the
 * stored value into its control, registers it with Defaults::observe, connects the control's own
 * signal to a write, and runs the lambda once so that the control starts out right. Signals are
 * blocked while a value is shown, so showing is never taken for a user's change. The lambdas keep
 * `defaults` by reference, so it must outlive the controls.
 */
#include "SettingBinding.h"

#include "Defaults.h"
#include "FontResolver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QSpinBox>
#include <QSignalBlocker>

namespace vellumo::SettingBinding {

void bindCheckBox(QCheckBox *box, Defaults &defaults, const QString &key, Form form)
{
    const auto show = [box, &defaults, key, form] {
        bool on = false;
        // A stored 2 shows as on for Flag but off for Integer; a click then writes back only 1 or
        // 0 for either.
        switch (form) {
        case Form::Integer: on = defaults.integer(key) == 1; break;
        case Form::Flag: on = defaults.integer(key) != 0; break;
        case Form::Boolean:
        case Form::Inverted: on = defaults.boolean(key); break;
        }
        const QSignalBlocker blocker(box);
        box->setChecked(form == Form::Inverted ? !on : on);
    };
    defaults.observe(key, box, show);
    QObject::connect(box, &QCheckBox::clicked, box, [&defaults, key, form](bool checked) {
        switch (form) {
        case Form::Boolean: defaults.set(key, checked); break;
        case Form::Integer:
        case Form::Flag: defaults.set(key, checked ? 1 : 0); break;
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
        // findData gives -1 for a tag without an item. Falling back to the first item changes only
        // what is shown: the setting keeps its value until the user picks something.
        const int index = popup->findData(tag);
        const QSignalBlocker blocker(popup);
        popup->setCurrentIndex(index >= 0 ? index : 0);
    };
    defaults.observe(key, popup, show);
    // activated comes only from the user, also when the item already shown is picked again. A
    // stored value that shownAs mapped to another tag is then replaced by that tag.
    QObject::connect(popup, &QComboBox::activated, popup, [popup, &defaults, key](int index) {
        defaults.set(key, popup->itemData(index).toLongLong());
    });
    show();
}

void bindFont(QFontComboBox *family, QSpinBox *size, Defaults &defaults, const QString &familyKey,
              const QString &sizeKey)
{
    const auto showFamily = [family, &defaults, familyKey] {
        const QString name = defaults.string(familyKey);
        const QSignalBlocker blocker(family);
        if (name.isEmpty())
            return;
        // The font the coloured snippets are drawn in: a family this desktop
        // lacks is shown as the desktop's fixed-width font that stands in for
        // it, while the setting keeps the name it has.
        const QFont shown = FontResolver::fixedWidth(name);
        family->setCurrentFont(shown);
        // A family that is not among the items cannot be selected, so its name is put in as text.
        if (family->findText(shown.family()) < 0)
            family->setEditText(shown.family());
    };
    defaults.observe(familyKey, family, showFamily);
    QObject::connect(family, &QComboBox::activated, family, [family, &defaults, familyKey] {
        defaults.set(familyKey, family->currentFont().family());
    });
    showFamily();

    const auto showSize = [size, &defaults, sizeKey] {
        // Unlike activated, valueChanged also fires for setValue. Unblocked, a stored 200 in a box
        // that ends at 99 would be clamped and saved as 99.
        const QSignalBlocker blocker(size);
        if (defaults.contains(sizeKey))
            size->setValue(int(defaults.integer(sizeKey)));
    };
    defaults.observe(sizeKey, size, showSize);
    QObject::connect(size, &QSpinBox::valueChanged, size,
                     [&defaults, sizeKey](int points) { defaults.set(sizeKey, qint64(points)); });
    showSize();
}

} // namespace vellumo::SettingBinding
