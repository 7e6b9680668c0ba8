#pragma once

#include <QDateTime>

#include <functional>

namespace vellumo {

// The moment records are stamped with. Every creation date goes through here so
// tests can fix the time; the platform's clock port replaces the source later.
QDateTime now();
// An empty function restores the system clock.
void setNowForTesting(std::function<QDateTime()> source);

} // namespace vellumo
