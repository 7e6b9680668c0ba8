/*
 * Gives the current time in UTC from the system clock, unless a replacement source has been set.
 */
#include "Clock.h"

namespace vellumo {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now()
{
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTimeUtc();
}

void setNowForTesting(std::function<QDateTime()> s) { source() = std::move(s); }

} // namespace vellumo
