#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;

namespace vellumo {

class Defaults;

// Controls bound to a setting: they show it, follow it when something else
// changes it, and write it when the user changes them.
namespace SettingBinding {

enum class Form {
    Boolean,  // true / false
    Integer,  // 1 / 0
    Inverted, // a boolean that is true when the box is off
};

void bindCheckBox(QCheckBox *box, Defaults &defaults, const QString &key, Form form = Form::Boolean);

// The items' data are their tags; the setting holds the chosen tag. `shownAs`
// maps a stored value to the tag shown (values that mean the same as another
// tag); without one, or when the tag has no item, the first item shows.
void bindPopup(QComboBox *popup, Defaults &defaults, const QString &key,
               std::function<qint64(qint64)> shownAs = {});

} // namespace SettingBinding
} // namespace vellumo
