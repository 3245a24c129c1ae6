#pragma once
// Small text forms that scripts use to name event times, colours and types.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class TEventDocument;

// "YYYY-MM-DDTHH:MM[:SS[.mmm]]" (a blank may stand for the "T"), or a bare date "YYYY-MM-DD".
bool TryParseIsoDateTime(std::string_view text, double& out);
// A colour name ("clRed"), "$00BBGGRR" hexadecimal or a decimal number.
bool TryParseColorText(std::string_view text, int32_t& out);
// A type of the chart named by "#k" (its position) or by its exact name (the first type so named);
// -1 when there is none.
int32_t FindEventType(const TEventDocument& chart, std::string_view text);
// Splits at every separator.
std::vector<std::string> SplitText(std::string_view text, char separator);

} // namespace ws
