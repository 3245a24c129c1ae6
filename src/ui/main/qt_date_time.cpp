#include "ui/main/qt_date_time.h"

#include <cmath>

#include "core/date_time.h"

namespace ws::ui {

QDateTime ToQDateTime(double t) {
    // Days of 0001-01-01 and 9999-12-31: DecodeDateTime is only asked about real dates.
    if (!std::isfinite(t) || t < -693593.0 || t >= 2958466.0) return {};
    const DateTimeParts p = DecodeDateTime(t);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
}

double FromQDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    const QDate d = dt.date();
    const QTime tm = dt.time();
    const double day = EncodeDate(d.year(), d.month(), d.day());
    const double time = EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
    // Before 1899-12-30 the fraction counts away from zero.
    return day >= 0 ? day + time : day - time;
}

} // namespace ws::ui
