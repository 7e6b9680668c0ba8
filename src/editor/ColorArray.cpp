#include "ColorArray.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vellumo {

namespace {

// A component as the preferences of other versions may have stored it: a number,
// or a text read like a C float ("0.5", " .25e1", "1abc" read as 1; "abc" as 0).
std::optional<float> componentValue(const Value &value)
{
    if (value.isNumber())
        return float(value.toReal());
    if (!value.isText())
        return std::nullopt;
    const QString text = value.text().trimmed();
    qsizetype end = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype i) { return i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; };
    if (end < n && (text.at(end) == u'+' || text.at(end) == u'-'))
        ++end;
    bool digits = false;
    while (isDigit(end))
        ++end, digits = true;
    if (end < n && text.at(end) == u'.') {
        ++end;
        while (isDigit(end))
            ++end, digits = true;
    }
    if (!digits)
        return 0.0f;
    if (end < n && (text.at(end) == u'e' || text.at(end) == u'E')) {
        qsizetype e = end + 1;
        if (e < n && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        if (isDigit(e)) {
            while (isDigit(e))
                ++e;
            end = e;
        }
    }
    return text.left(end).toFloat();
}

// Stored colours are meant to lie in 0..1; a stray 1.2 or a NaN must not make the
// colour invalid (Qt refuses such values), so it is brought into range.
float unit(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

} // namespace

ArrayRef arrayWithColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return ArrayObject::make({Value(double(unit(rgb.redF()))), Value(double(unit(rgb.greenF()))),
                              Value(double(unit(rgb.blueF()))), Value(double(unit(rgb.alphaF())))});
}

QColor colorValue(const Value &value)
{
    const ArrayRef array = value.array();
    if (!array || array->size() < 3)
        return {};
    float c[4] = {0, 0, 0, 1.0f};
    const qsizetype used = std::min<qsizetype>(array->size(), 4);
    for (qsizetype i = 0; i < used; ++i) {
        const std::optional<float> f = componentValue(array->at(i));
        if (!f)
            return {};
        c[i] = unit(*f);
    }
    return QColor::fromRgbF(c[0], c[1], c[2], c[3]);
}

} // namespace vellumo
