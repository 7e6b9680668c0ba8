#include "SizeText.h"

#include <cmath>

namespace vellumo::SizeText {

QString forByteCount(quint64 bytes, const QLocale &locale)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    constexpr int last = int(std::size(units)) - 1;
    // Single precision, as the sizes were always computed: the tenths of very
    // large counts follow from it.
    float x = float(bytes);
    int unit = 0;
    // Counts of 2^60 bytes and more stay in petabytes rather than lose their text.
    while (x >= 1024.0f && unit < last) {
        x /= 1024.0f;
        ++unit;
    }
    // The decimal shows when the truncated fraction reaches a tenth, while the
    // printed number is rounded: 1023.99 KB reads 1024.0 KB.
    const bool tenths = double(x - std::trunc(x)) >= 0.1;
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(double(x), 'f', tenths ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString forValue(const Value &value, const QLocale &locale)
{
    if (value.isText())
        return value.text();
    if (value.isNumber())
        return forByteCount(quint64(std::max<qint64>(value.toInteger(), 0)), locale);
    return {};
}

} // namespace vellumo::SizeText
