#pragma once
// Conversions between the core's date-times (days since 1899-12-30) and QDateTime. No time zone: the
// loggers keep their local clock, and a picker must show the stored time unchanged.
#include <QDateTime>

namespace ws::ui {

// An invalid QDateTime for a value that is no date of years 1 to 9999 (NaN, infinite, far out of range).
QDateTime ToQDateTime(double dateTime);
// 0 for an invalid QDateTime (the core's "no time given").
double FromQDateTime(const QDateTime& dt);

} // namespace ws::ui
