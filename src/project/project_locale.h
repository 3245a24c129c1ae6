#pragma once
// The regional format settings a project file carries with it. Its dates and numbers are written with
// them and, because these lines come first, read back with them on a machine set up differently.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/regional_settings.h"

namespace ws {

struct TProjectLocale {
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongDateFormat = "dddd, d. mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    char ListSeparator = ';';
    int32_t TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

    // The program's regional settings at the time a project is created.
    static TProjectLocale FromRegional(const RegionalSettings& rs = Regional());
    RegionalSettings ToRegional() const;

    // "ddddd tt": short date, a blank, long time.
    std::string FormatDateTime(TDateTime t) const;
    // Reads what FormatDateTime writes, and the usual spellings around it (short time format, AM/PM,
    // a date alone, ISO "yyyy-mm-dd hh:nn:ss"). False when the text is no date-time.
    bool TryParseDateTime(std::string_view text, TDateTime& out) const;

    // General float text (15 significant digits) with this locale's decimal separator.
    std::string FormatFloat(double value) const;
    // Accepts this locale's decimal separator and ".", so a file from another machine still loads.
    bool TryParseFloat(std::string_view text, double& out) const;
};

} // namespace ws
