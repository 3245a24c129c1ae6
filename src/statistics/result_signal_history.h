#pragma once
// The signal block a comparison writes into the signal chart it creates, after the copied history.
#include <optional>
#include <string>

namespace ws {

class TSignalDocument;
class TSignalChartData;

// "SGNL" "Created a Signal Chart" and the file, creation and signal lines of result's signal 0 (times
// in the source's project format), with "OPINFO" operation when given. Result must have points.
void AppendResultSignalBlock(const TSignalDocument& source, TSignalChartData& result,
                             const std::optional<std::string>& operation);

} // namespace ws
