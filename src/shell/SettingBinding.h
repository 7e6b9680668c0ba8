#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QSpinBox;

namespace vellumo {

class Defaults;

// Controls bound to a setting: they show it, follow it when something else
// changes it, and write it when the user changes them.
namespace SettingBinding {

enum class Form {
    Boolean,  // true / false
    Integer,  // 1 / 0; on only for 1
    Flag,     // 1 / 0; on for any value but 0
    Inverted, // a boolean that is true when the box is off
};

void bindCheckBox(QCheckBox *box, Defaults &defaults, const QString &key, Form form = Form::Boolean);

// The items' data are their tags; the setting holds the chosen tag. `shownAs`
// maps a stored value to the tag shown (values that mean the same as another
// tag); without one, or when the tag has no item, the first item shows.
void bindPopup(QComboBox *popup, Defaults &defaults, const QString &key,
               std::function<qint64(qint64)> shownAs = {});

// The family goes to `familyKey` as text, the size to `sizeKey` as a number;
// a size stored as text ("11") reads as its number.
void bindFont(QFontComboBox *family, QSpinBox *size, Defaults &defaults, const QString &familyKey,
              const QString &sizeKey);

} // namespace SettingBinding
} // namespace vellumo
