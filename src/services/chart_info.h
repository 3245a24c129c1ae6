#pragma once
// What a data or chart file holds, as a JSON object and as readable text: the command line's `info`
// and the workbench's file viewer show the same description. Every path reports alike.
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/chart_file_header.h"
#include "model/history_entry.h"
#include "model/signal_definition.h"
#include "model/signal_point.h"

namespace ws {

class tDATChartData;
class tBinary;

// {"recorder", "recorderModel", "channelCount", "dateOrder", "dateSeparator", "columnSeparator",
//  "timeSeparator", "dateTimeColumns", "decimalSeparator", "corrections", "headerNote",
//  "headerNumber33", "headerNumber34"}; the enumerations as the stored integers.
nlohmann::json HeaderJson(const TChartFileHeader& header);

// {"unitName", "shortName", "symbol", "group", "description", "fileSource", "decimals", "inverted",
//  "count", "firstTime", "lastTime", "firstNumber", "lastNumber", "min", "max", "sum"}.
// Times as FormatIsoMs. Without a definition the unit texts are null; without points (or an empty
// array) count 0, sum 0 and null times, numbers, min and max. sums are the points' value sums when
// already added up (while loading); without them, or for another number of points, they are added here.
nlohmann::json SignalJson(const TSignalDefinition* def, const ArrayOfSignalPoint* points,
                          const TPointValueSums* sums = nullptr);
// The points of one array as a load handed them past without keeping them: their value sums and the
// first and last point (meaningful when Sums.Count is not 0).
struct TStreamedPoints {
    TPointValueSums Sums;
    SignalPoint First{}, Last{};
    void Add(std::span<const SignalPoint> points);
};
// The same keys for an array known only from its streamed points.
nlohmann::json SignalJson(const TSignalDefinition* def, const TStreamedPoints& points);

// {"source", "code", "text"}.
nlohmann::json HistoryJson(const std::string& source, const std::string& code, const std::string& text);
nlohmann::json HistoryJson(const THistoryEntry& entry);
// Array of entries.
nlohmann::json HistoryJson(const THistoryList& history);

// The whole info object of a DAT document ("kind": "DAT").
nlohmann::json DatInfoJson(const tDATChartData& document);

// Readable summary of an info object of any kind.
void PrintInfoText(const nlohmann::json& info, std::ostream& out);

// True when the file begins like a chart container (BeginsLikeBinaryChart), even with a damaged opening.
bool HasBinaryOpening(const std::filesystem::path& path);
// Info object of a binary chart file (info_binary.cpp); summary loads without the points.
nlohmann::json InfoBinary(const std::filesystem::path& path, bool summary);
// The same keys for a chart already in memory (a binary file, or the older XML form once read).
// streamed: the point arrays by index as a load streamed them past, their arrays in container left empty.
nlohmann::json ContainerInfo(const tBinary& container, const std::vector<TStreamedPoints>* streamed = nullptr);
// True when the file's first non-blank character opens an XML document.
bool LooksLikeXml(const std::filesystem::path& path);

} // namespace ws

namespace ws {

// The readable description of a binary chart file, as `info` prints it. ws::Error as InfoBinary.
std::string ChartFileDescription(const std::filesystem::path& path);

} // namespace ws
