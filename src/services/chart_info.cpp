/*
 * Describes chart documents as nlohmann JSON objects and prints such objects as plain text.
 * Builders for headers, definitions, history and point statistics feed DatInfoJson, which
 * assembles one object per DAT document. Signal statistics come either from a whole point array or
 * from TStreamedPoints, which updates first, last and sums one chunk at a time. PrintInfoText
 * reads only the keys it knows and shows "-" for missing ones, so it also prints optional sections
 * such as events, patterns and members. Two helpers look at a file's opening bytes to tell binary
 * charts and XML apart.
 */
#include <fstream>
#include "services/chart_info.h"

#include <cstdio>
#include <cstring>
#include <iomanip>

#include "core/date_time.h"
#include "files/binary_dat.h"
#include "import/dat_chart_data.h"
#include "import/recorder_models.h"

namespace ws {

using nlohmann::json;

json HeaderJson(const TChartFileHeader& h) {
    return json{{"recorder", h.Recorder},
                {"recorderModel", h.RecorderModel},
                {"channelCount", h.ChannelCount},
                {"dateOrder", h.DateOrder},
                {"dateSeparator", h.DateSeparator},
                {"columnSeparator", h.ColumnSeparator},
                {"timeSeparator", h.TimeSeparator},
                {"dateTimeColumns", h.DateTimeColumns},
                {"decimalSeparator", h.DecimalSeparator},
                {"corrections", h.Corrections},
                {"headerNote", h.HeaderNote},
                {"headerNumber33", h.HeaderNumber33},
                {"headerNumber34", h.HeaderNumber34}};
}

namespace {

json DefinitionJson(const TSignalDefinition* def) {
    json j;
    if (def) {
        j["unitName"] = def->UnitName();
        j["shortName"] = def->UnitShortName();
        j["symbol"] = def->UnitSymbol();
        j["group"] = def->GroupName();
        j["description"] = def->Description;
        j["fileSource"] = def->FileSource;
        j["decimals"] = def->Decimals;
        j["inverted"] = def->Inverted;
    } else {
        // Without a definition the object keeps the same keys, all null, so every signal entry has
        // one shape.
        for (const char* k : {"unitName", "shortName", "symbol", "group", "description", "fileSource", "decimals",
                              "inverted"})
            j[k] = nullptr;
    }
    return j;
}

json PointsJson(json j, int64_t count, const SignalPoint& first, const SignalPoint& last, const TPointValueSums& sums) {
    j["count"] = count;
    // An empty signal ignores first, last and sums; the time, number and range keys become null
    // and sum becomes 0.0.
    if (count == 0) {
        for (const char* k : {"firstTime", "lastTime", "firstNumber", "lastNumber", "min", "max"}) j[k] = nullptr;
        j["sum"] = 0.0;
        return j;
    }
    j["firstTime"] = FormatIsoMs(first.Time);
    j["lastTime"] = FormatIsoMs(last.Time);
    j["firstNumber"] = first.Number;
    j["lastNumber"] = last.Number;
    j["min"] = sums.Min;
    j["max"] = sums.Max;
    j["sum"] = static_cast<double>(sums.Sum);
    return j;
}

} // namespace

json SignalJson(const TSignalDefinition* def, const ArrayOfSignalPoint* points, const TPointValueSums* sums) {
    const int32_t n = points ? points->Count() : 0;
    TPointValueSums own;
    // Sums are recomputed when none are given or when their Count does not match the array, for
    // example sums over 90 of 100 points. The local own stays alive until the function returns.
    if (n > 0 && (!sums || sums->Count != n)) {
        own.Add(points->Points());
        sums = &own;
    }
    // With no points, own is still empty and the default points are never read.
    if (n == 0) return PointsJson(DefinitionJson(def), 0, {}, {}, own);
    // First and last are taken by position in the array.
    return PointsJson(DefinitionJson(def), n, points->data()[0], points->data()[n - 1], *sums);
}

void TStreamedPoints::Add(std::span<const SignalPoint> points) {
    if (points.empty()) return;
    // Only the first non-empty chunk sets First, and every chunk replaces Last. The early return
    // keeps an empty chunk from touching either.
    if (Sums.Count == 0) First = points.front();
    Last = points.back();
    Sums.Add(points);
}

json SignalJson(const TSignalDefinition* def, const TStreamedPoints& points) {
    // The count comes from the accumulated sums, so a stream that never received points reports 0
    // and null times.
    return PointsJson(DefinitionJson(def), points.Sums.Count, points.First, points.Last, points.Sums);
}

json HistoryJson(const std::string& source, const std::string& code, const std::string& text) {
    return json{{"source", source}, {"code", code}, {"text", text}};
}

json HistoryJson(const THistoryEntry& e) { return HistoryJson(e.Source, e.Code, e.Text); }

json HistoryJson(const THistoryList& history) {
    json a = json::array();
    for (const auto& e : history) a.push_back(HistoryJson(e));
    return a;
}

json DatInfoJson(const tDATChartData& doc) {
    json info;
    info["kind"] = "DAT";
    info["description"] = doc.Description();
    info["history"] = HistoryJson(doc.History());
    json headers = json::array();
    for (int32_t i = 0; i < doc.Headers().Count(); ++i) headers.push_back(HeaderJson(*doc.Headers().Get(i)));
    info["headers"] = headers;
    json signals = json::array();
    // Signals are listed up to the larger of the two counts. An index at or beyond ChannelCount
    // gets no point array and is reported with count 0.
    const int32_t n = std::max(doc.Definitions().Count(), doc.ChannelCount());
    for (int32_t i = 0; i < n; ++i)
        signals.push_back(SignalJson(doc.Definition(i), i < doc.ChannelCount() ? &doc.Points().GetArray(i) : nullptr));
    info["signals"] = signals;
    return info;
}

namespace {

std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    // A missing or null key prints as "-". Strings print without quotes, and numbers or booleans
    // print as their JSON text.
    if (it == j.end() || it->is_null()) return "-";
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

} // namespace

void PrintInfoText(const json& info, std::ostream& out) {
    out << "Kind:        " << Text(info, "kind") << "\n";
    out << "Description: " << Text(info, "description") << "\n";
    if (auto it = info.find("history"); it != info.end() && it->is_array() && !it->empty()) {
        out << "History:\n";
        for (const auto& e : *it) out << "  [" << Text(e, "code") << "] " << Text(e, "text") << "\n";
    }
    if (auto it = info.find("headers"); it != info.end() && it->is_array() && !it->empty()) {
        // Only the first header's recorder, channel count and notes are shown; the header count
        // follows in brackets.
        const json& h = (*it)[0];
        out << "Recorder:    " << Text(h, "recorder");
        // The model name is added only when a recorder is named, recorderModel is an integer and
        // RecorderModel finds that number.
        if (Text(h, "recorder") != "-" && !Text(h, "recorder").empty() && h.contains("recorderModel") &&
            h["recorderModel"].is_number_integer()) {
            if (const TRecorderModel* m = RecorderModel(h["recorderModel"].get<int32_t>())) out << " (" << m->Name << ")";
        }
        out << "\n";
        out << "Channels:    " << Text(h, "channelCount") << " (headers: " << it->size() << ")\n";
        if (const std::string c = Text(h, "corrections"); c != "-" && !c.empty()) out << "Corrections: " << c << "\n";
        if (const std::string c = Text(h, "headerNote"); c != "-" && !c.empty()) out << "Note:        " << c << "\n";
    }
    for (const char* extra : {"events", "patterns"}) {
        // A section is printed only when it is an object; the label is chosen by the first letter
        // of its key.
        if (auto it = info.find(extra); it != info.end() && it->is_object())
            out << (extra[0] == 'e' ? "Events:      " : "Patterns:    ") << Text(*it, "count") << " in "
                << Text(*it, "types") << " types\n";
    }
    if (auto it = info.find("members"); it != info.end() && it->is_array()) {
        out << "Members:\n";
        for (const auto& m : *it) out << "  " << Text(m, "kind") << "  " << Text(m, "file") << "\n";
    }
    if (auto it = info.find("signals"); it != info.end() && it->is_array()) {
        out << "Signals:\n";
        int i = 0;
        for (const auto& s : *it) {
            out << "  " << ++i << ". " << Text(s, "group") << " / " << Text(s, "unitName") << " ("
                << Text(s, "symbol") << "), " << Text(s, "decimals") << " decimals"
                << (s.value("inverted", false) ? ", inverted" : "") << "\n";
            out << "     " << Text(s, "count") << " points";
            // PointsJson sets firstTime to null for an empty signal, so the range and extremes
            // appear only when points exist.
            if (s.contains("firstTime") && !s["firstTime"].is_null())
                out << " from " << Text(s, "firstTime") << " to " << Text(s, "lastTime") << ", min "
                    << Text(s, "min") << ", max " << Text(s, "max");
            out << "\n";
        }
    }
}

bool HasBinaryOpening(const std::filesystem::path& path) {
    // A damaged opening (letter case, lengths) still makes a chart file, reported as the container's fault.
    return BeginsLikeBinaryChart(path);
}

} // namespace ws

namespace ws {

bool LooksLikeXml(const std::filesystem::path& path) {
    // Reads at most 64 bytes. A missing or empty file gives gcount 0 and therefore false, as does
    // whitespace that fills all 64 bytes.
    std::ifstream in(path, std::ios::binary);
    char buf[64] = {};
    in.read(buf, sizeof buf);
    std::string_view head(buf, static_cast<size_t>(in.gcount()));
    // Skips a UTF-8 byte order mark so that a file starting with one is still recognized by its
    // first '<'.
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    size_t i = head.find_first_not_of(" \t\r\n");
    return i != std::string_view::npos && head[i] == '<';
}

} // namespace ws
