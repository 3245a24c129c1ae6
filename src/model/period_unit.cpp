/*
 * Maps stored period unit codes to display names and back: out-of-range codes fall to Undefined
 * before the name table is indexed, and a few legacy names map back to units.
 */
#include "model/period_unit.h"

#include "core/regional_settings.h"

namespace ws {

namespace {
const char* const kNames[PeriodUnitCount] = {"Undefined", "MSecond", "Second", "Minute", "Hour", "Day",
                                             "Week",      "Month",   "Year",   "Point",  "Whole"};
}

TPeriodUnit PeriodUnitFromCode(int code) {
    return code >= 0 && code < PeriodUnitCount ? static_cast<TPeriodUnit>(code) : TPeriodUnit::Undefined;
}

// Clamping through PeriodUnitFromCode keeps the table index within 0..10.
std::string PeriodUnitName(int code) { return kNames[static_cast<int>(PeriodUnitFromCode(code))]; }

std::string PeriodUnitName(TPeriodUnit unit) { return PeriodUnitName(static_cast<int>(unit)); }

std::string PeriodText(int64_t length, TPeriodUnit unit) {
    const std::string name = PeriodUnitName(unit);
    // Zero and negative lengths also give the bare name, as 1 does.
    if (length <= 1) return name;
    return std::to_string(length) + " " + name + "s";
}

TPeriodUnit ParsePeriodUnitName(std::string_view name) {
    // Current singular names other than "Week" and "Month", such as "Hour", give Undefined.
    if (SameText(name, "Mins")) return TPeriodUnit::Minute;
    if (SameText(name, "Hours")) return TPeriodUnit::Hour;
    if (SameText(name, "Days")) return TPeriodUnit::Day;
    if (SameText(name, "Week")) return TPeriodUnit::Week;
    if (SameText(name, "Month")) return TPeriodUnit::Month;
    return TPeriodUnit::Undefined;
}

} // namespace ws
