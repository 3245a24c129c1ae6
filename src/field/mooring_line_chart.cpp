/*
 * Builds and reads mooring-line charts: overlay charts holding one block of MooringBlockSize
 * channels per logger, whose second to fifth channels are depth, Tilt-X, Tilt-Y and Tilt-Z, with
 * the loggers' positions kept in the chart's integers. BuildMooringLineChart validates the chosen
 * loggers, sorts them by position and copies each block's points within an optional time window.
 * AddMooringDerivedSignals appends Floating, Loose and DepthCenter series computed instant by
 * instant in ForEachMooringInstant, which pairs the loggers' depth samples in time.
 * MooringDerivedSignal finds those series again, and MooringStatesAt reads every block's values at
 * one time for the line view.
 */
#include "field/mooring_line_chart.h"

#include <algorithm>
#include <cmath>

#include "core/date_time.h"
#include "core/errors.h"
#include "field/time_pairing.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"

namespace ws {

namespace {

// Both helpers need a definition with a unit at that index, so an index without a definition
// yields false.
bool HasUnit(const TSignalDocument& d, int32_t i, const char* unit) {
    const TSignalDefinition* def = d.Definition(i);
    return def && def->Unit && def->UnitName() == unit;
}

bool IsDepth(const TSignalDocument& d, int32_t i) {
    const TSignalDefinition* def = d.Definition(i);
    return def && def->Unit && def->GroupName() == "Depth";
}

// first is the block's first channel; that channel itself is not checked, only the four after it.
bool IsBlock(const TSignalDocument& d, int32_t first) {
    return IsDepth(d, first + 1) && HasUnit(d, first + 2, "Tilt-X") && HasUnit(d, first + 3, "Tilt-Y") &&
           HasUnit(d, first + 4, "Tilt-Z");
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

} // namespace

// More than four definitions and arrays are required so that indices 1 to 4 exist; only the first
// block is checked.
bool IsMooringLogger(const TSignalDocument& document) {
    return document.DefinitionCount() > 4 && document.ArrayCount() > 4 && IsBlock(document, 0);
}

std::unique_ptr<TOverlayChartData> BuildMooringLineChart(std::vector<TMooringLoggerSource> loggers,
                                                         std::optional<double> from, std::optional<double> to) {
    if (loggers.empty()) throw Error("Choose at least one Depth/Tilt logger for the mooring line");
    if (loggers.size() > static_cast<size_t>(MooringMaxLoggers))
        throw Error("A mooring line holds at most " + std::to_string(MooringMaxLoggers) + " loggers, " +
                    std::to_string(loggers.size()) + " were chosen");
    // Either bound may be absent; their order is checked only when both are given.
    if (from && to && *to < *from) throw Error("The end of the date filter lies before its start");
    for (const auto& l : loggers) {
        if (!l.Data || !IsMooringLogger(*l.Data))
            throw Error("The recorder " + Quoted(l.Name) + " is no Depth/Tilt logger (depth, Tilt-X, Tilt-Y, Tilt-Z "
                        "in channels 2 to 5)");
    }
    // Stable, so loggers keep the order they were chosen in until the duplicate check below.
    std::stable_sort(loggers.begin(), loggers.end(),
                     [](const TMooringLoggerSource& a, const TMooringLoggerSource& b) { return a.Position < b.Position; });
    // After sorting, equal positions are neighbours, so one pass finds every duplicate and names
    // both recorders.
    for (size_t i = 1; i < loggers.size(); ++i)
        if (loggers[i].Position == loggers[i - 1].Position)
            throw Error("The recorders " + Quoted(loggers[i - 1].Name) + " and " + Quoted(loggers[i].Name) +
                        " are both at position " + std::to_string(loggers[i].Position) +
                        ": every logger needs its own position on the line");
    // Definition(1) is the depth channel, present because every logger passed IsMooringLogger
    // above.
    const TSignalDefinition& depth0 = *loggers[0].Data->Definition(1);
    for (const auto& l : loggers) {
        const TSignalDefinition& d = *l.Data->Definition(1);
        if (d.UnitName() != depth0.UnitName())
            throw Error("The recorder " + Quoted(l.Name) + " records depth in " + d.UnitName() + ", " +
                        Quoted(loggers[0].Name) + " in " + depth0.UnitName() + ": a mooring line needs one depth unit");
    }

    auto chart = std::make_unique<TOverlayChartData>(TFileKind::ODX);
    std::vector<int32_t> positions;
    const TDateTime now = Now();
    for (const auto& l : loggers) {
        positions.push_back(l.Position);
        // The recorder comes from the source's first header when there is one; a copied definition
        // without a file source gets that recorder, or the logger's name when it is empty.
        const TChartFileHeader* source = l.Data->Header0();
        const std::string recorder = source ? source->Recorder : std::string();
        for (int32_t c = 0; c < MooringBlockSize; ++c) {
            TChartFileHeader* header = chart->AddEmptyHeader();
            header->Created = now;
            header->Recorder = recorder;
            auto def = l.Data->Definition(c)->Copy(true);
            if (def->FileSource.empty()) def->FileSource = recorder.empty() ? l.Name : recorder;
            const int32_t signal = chart->AddSignal(std::move(def));
            std::span<const SignalPoint> points = l.Data->PointArray(c).Points();
            auto first = points.begin(), last = points.end();
            // Points are taken as ordered by time: lower_bound finds the first at or after from,
            // upper_bound the first after to, so both bounds are inclusive; times 1, 2, 3, 4 with
            // from 2 and to 3 copy 2 and 3.
            if (from) first = std::lower_bound(points.begin(), points.end(), *from,
                                               [](const SignalPoint& p, double t) { return p.Time < t; });
            if (to) last = std::upper_bound(first, points.end(), *to,
                                            [](double t, const SignalPoint& p) { return t < p.Time; });
            ArrayOfSignalPoint& target = chart->PointArray(signal);
            target.Reserve(static_cast<int32_t>(last - first));
            for (auto p = first; p < last; ++p) target.AddPoint(*p);
        }
    }
    // Positions are stored in the sorted logger order, so integer b belongs to block b.
    chart->SetIntegers(std::move(positions));

    THistoryList& history = chart->OperationHistory();
    // Only the first logger's history is carried over, followed by one line listing every logger
    // with its position and the window.
    CopyHistory(history, loggers[0].Data->OperationHistory());
    std::string text = "Mooring line:";
    for (const auto& l : loggers) text += " " + l.Name + "=" + std::to_string(l.Position);
    if (from) text += "; from " + FormatIsoMs(*from);
    if (to) text += "; to " + FormatIsoMs(*to);
    AppendHistory(history, history::UnSaved, "MOORING", text);
    return chart;
}

// Returns 0 unless the channels split into blocks matching the positions one to one and every
// block passes IsBlock; channels past the last whole block are dropped by the division.
int32_t MooringBlockCount(const TSignalDocument& document, std::span<const int32_t> positions) {
    const int32_t n = std::min(document.DefinitionCount(), document.ArrayCount());
    const int32_t blocks = n / MooringBlockSize;
    if (blocks == 0 || static_cast<size_t>(blocks) != positions.size()) return 0;
    for (int32_t b = 0; b < blocks; ++b)
        if (!IsBlock(document, b * MooringBlockSize)) return 0;
    return blocks;
}

void ForEachMooringInstant(std::span<const std::span<const SignalPoint>> depths, std::span<const double> positions,
                           const std::function<void(const TMooringInstant&)>& sink) {
    const size_t n = depths.size();
    if (n == 0) return;
    TTimePairing pairing(std::vector<std::span<const SignalPoint>>(depths.begin(), depths.end()));
    std::vector<double> d(n), looseness(n);
    TMooringInstant instant;
    // Each paired instant runs the loggers' depths through the same statics as the drawn shape;
    // Time and Number come from the first logger's point, Number counting from 1.
    while (pairing.Next()) {
        for (size_t k = 0; k < n; ++k) d[k] = pairing.Point(k).Value;
        TMooringLine::LoggerLooseness(d, positions, looseness);
        instant.Time = pairing.Point(0).Time;
        instant.Number = static_cast<int32_t>(pairing.Index(0)) + 1;
        instant.Floating = TMooringLine::FloatingLength(d, positions);
        instant.Slack = TMooringLine::Slack(d, positions, instant.Floating);
        // SlackestLogger cannot return -1 here since n is above 0.
        instant.CenterDepth = d[static_cast<size_t>(TMooringLine::SlackestLogger(looseness))];
        sink(instant);
    }
}

bool AddMooringDerivedSignals(TOverlayChartData& chart) {
    // The chart must consist of logger blocks only, so calling this again after the three series
    // were added returns false instead of adding them twice.
    const int32_t blocks = MooringBlockCount(chart, chart.Integers());
    if (blocks == 0 || chart.ArrayCount() != blocks * MooringBlockSize ||
        chart.DefinitionCount() != blocks * MooringBlockSize)
        return false;
    std::vector<std::span<const SignalPoint>> depths;
    std::vector<double> positions;
    for (int32_t b = 0; b < blocks; ++b) {
        depths.push_back(chart.PointArray(b * MooringBlockSize + 1).Points());
        positions.push_back(chart.Integers()[static_cast<size_t>(b)]);
    }
    const TSignalDefinition& depth0 = *chart.Definition(1);
    const TChartFileHeader* header0 = chart.Header0();
    int32_t first = -1;
    // The three series copy the first depth channel's unit, decimals and inversion; AddSignal
    // gives them consecutive indices starting at first.
    for (const char* name : {"Floating", "Loose", "DepthCenter"}) {
        auto def = std::make_unique<TSignalDefinition>(depth0.Unit);
        def->SetDecimals(depth0.Decimals);
        def->Inverted = depth0.Inverted;
        def->Description = name;
        def->FileSource = name;
        TChartFileHeader* header = chart.AddEmptyHeader();
        if (header0) header->Recorder = header0->Recorder, header->Created = header0->Created;
        const int32_t index = chart.AddSignal(std::move(def));
        if (first < 0) first = index;
    }
    ArrayOfSignalPoint& floating = chart.PointArray(first);
    ArrayOfSignalPoint& loose = chart.PointArray(first + 1);
    ArrayOfSignalPoint& center = chart.PointArray(first + 2);
    // The first logger's point count is reserved as the expected number of instants.
    const int32_t room = depths[0].empty() ? 0 : static_cast<int32_t>(depths[0].size());
    floating.Reserve(room), loose.Reserve(room), center.Reserve(room);
    ForEachMooringInstant(depths, positions, [&](const TMooringInstant& i) {
        floating.Add(i.Number, i.Floating, i.Time);
        loose.Add(i.Number, i.Slack, i.Time);
        center.Add(i.Number, i.CenterDepth, i.Time);
    });
    return true;
}

// The derived series are recognised by sitting right after the blocks and by the first one's
// description "Floating"; -1 otherwise.
int32_t MooringDerivedSignal(const TSignalDocument& chart, int32_t blocks) {
    const int32_t first = blocks * MooringBlockSize;
    if (blocks <= 0 || chart.ArrayCount() < first + 3 || chart.DefinitionCount() < first + 3) return -1;
    if (chart.Definition(first)->Description != "Floating") return -1;
    return first;
}

// A block is skipped when any of its depth or tilt channels has no point for t, so out may hold
// fewer states than blocks, each keeping its block index in Logger.
void MooringStatesAt(const TSignalDocument& chart, int32_t blocks, std::span<const int32_t> positions, double t,
                     std::vector<TMooringLoggerState>& out) {
    out.clear();
    for (int32_t b = 0; b < blocks; ++b) {
        const int32_t s = b * MooringBlockSize;
        double v[4];
        bool all = true;
        for (int32_t k = 0; k < 4 && all; ++k) {
            std::span<const SignalPoint> points = chart.PointArray(s + 1 + k).Points();
            const ptrdiff_t i = PointAtTime(points, t);
            if (i < 0) all = false;
            else v[k] = points[static_cast<size_t>(i)].Value;
        }
        if (!all) continue;
        TMooringLoggerState state;
        state.Logger = b;
        state.Position = positions[static_cast<size_t>(b)];
        state.Depth = v[0];
        state.TiltX = v[1], state.TiltY = v[2], state.TiltZ = v[3];
        out.push_back(state);
    }
}

} // namespace ws
