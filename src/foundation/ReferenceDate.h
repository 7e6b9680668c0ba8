#pragma once

#include <QDateTime>

#include <cmath>

namespace vellumo {

// Property lists and keyed archives count time in seconds since 2001-01-01 UTC.
// Our dates carry milliseconds, so a date survives the trip through a double exactly.
namespace ReferenceDate {

inline constexpr qint64 epochOffsetMSecs = 978307200000LL; // 2001-01-01 in Unix milliseconds

inline double secondsFromDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - epochOffsetMSecs) / 1000.0;
}

// Invalid for NaN, infinities and moments outside what QDateTime holds comfortably
// (about ±285 000 years).
inline QDateTime dateFromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e12)
        return {};
    const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + epochOffsetMSecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace ReferenceDate
} // namespace vellumo
