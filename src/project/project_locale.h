#pragma once
// How a project file carries its regional settings: the "Locale..." lines come first, so the dates and
// numbers after them are written with these settings and read back with them on a machine set up
// differently. The record and its parsing are the core's; this is only the file's side.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/regional_settings.h"

namespace ws {

// The settings a new project starts with: the program's, with a list separator that differs from the
// decimal separator.
RegionalSettings NewProjectLocale(const RegionalSettings& rs = Regional());

// The "Locale..." lines of a project file (key, UTF-8 value), in the order they are written.
std::vector<std::pair<std::string, std::string>> ProjectLocaleLines(const RegionalSettings& locale);
// Reads one line into the record; false when key is no "Locale..." key. ws::Error (naming line) on a
// value that is no number where one is expected.
bool ReadProjectLocaleLine(std::string_view key, const std::string& value, const std::string& line,
                           RegionalSettings& locale);

// "ddddd tt": short date, a blank, long time.
std::string FormatProjectDateTime(TDateTime t, const RegionalSettings& locale);
// Reads what FormatProjectDateTime writes, and the usual spellings around it (the loose reading with
// the short date format's order). False when the text is no date-time.
bool TryParseProjectDateTime(std::string_view text, const RegionalSettings& locale, TDateTime& out);
// Accepts the locale's decimal separator, "." and ",", so a file from another machine still loads.
bool TryParseProjectFloat(std::string_view text, const RegionalSettings& locale, double& out);

} // namespace ws
