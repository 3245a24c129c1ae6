/*
 * Turns one signal into events. CreateEventChart checks the signal index and level table, wraps
 * the signal as a series, and lets DetectEvents run the slope or level detector into a new event
 * series. It then copies the found types and events, together with the signal's definition,
 * points, header 0, level table and history, into a new event chart. Each detector first makes
 * sure its event types exist, then appends one event per run, using the run's start and end points
 * as indices into the series' times.
 */
#include "events/event_analysis.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "events/level_table.h"
#include "model/signal_unit_group.h"
#include "operations/operation_history.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

double CutIntervalSeconds(bool cut, int32_t value, const std::string& unit) {
    if (!cut) return 0;
    double factor = 0;
    if (unit == "Seconds") factor = 1;
    else if (unit == "Minutes") factor = 60;
    else if (unit == "Hours") factor = 3600;
    else if (unit == "Days") factor = 86400;
    else throw Error("Unknown interval unit \"" + unit + "\"");
    // Example: value 2 with "Hours" gives 7200 seconds. Unit names are compared case-sensitively.
    return value * factor;
}

std::string SeriesCaption(const IDataSeries& series) {
    const std::string name = series.GetName();
    return name.empty() ? UnitNameOf(series) : name;
}

std::string AbsoluteAmplitudeCaption(const IDataSeries& series) {
    const SignalUnitPtr unit = series.GetUnit();
    return "Absolute value (" + (unit ? unit->GetSymbol() : std::string()) + ")";
}

char ParameterLetter(const IDataSeries& series) {
    const SignalUnitPtr unit = series.GetUnit();
    if (!unit) return ' ';
    const SignalUnitGroupPtr group = unit->GetGroup();
    if (!group) return ' ';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(group->GetSymbol())));
}

std::string UnitNameOf(const IDataSeries& series) {
    const SignalUnitPtr unit = series.GetUnit();
    return unit ? unit->GetName() : std::string();
}

int32_t StoredSlopeLevel(int32_t level, int32_t levelCount, char letter) {
    // Example: with 5 levels, level 2 is stored as 2 for a depth series and as 5 - 2 + 1 = 4
    // otherwise.
    return letter == 'D' ? level : levelCount - level + 1;
}

namespace {

TEventDefinition* EnsureType(IEventSeries& events, const std::string& name, const std::string& parameter, int32_t color) {
    if (TEventDefinition* d = events.DefinitionByName(name)) return d;
    return events.AddDefinition(name, parameter, color);
}

} // namespace

void SlopeDetection(const IDataSeries& series, IEventSeries& events, std::span<const double> lower, int32_t minPoints,
                    long double threshold) {
    const char c = ParameterLetter(series);
    const std::string letter(1, c);
    const std::string parameter = UnitNameOf(series);
    // Ids are looked up once: the types do not change while the events are appended.
    const int32_t minus = EnsureType(events, letter + "-", parameter, FallingColor)->Id;
    const int32_t flat = EnsureType(events, letter + "0", parameter, FlatColor)->Id;
    const int32_t plus = EnsureType(events, letter + "+", parameter, RisingColor)->Id;
    if (lower.empty()) throw Error(LevelStatusTooFew);
    const bool depth = c == 'D';
    const int32_t n = static_cast<int32_t>(lower.size());
    std::vector<TSlopeRun> runs;
    DetectSlopeRuns(series.GetValues(), lower, minPoints, threshold, runs);
    const std::span<const double> T = series.GetTimes();
    for (const TSlopeRun& r : runs) {
        int32_t type = flat;
        // In a depth series the sense is swapped, so rising values get the "-" type and falling
        // values the "+" type.
        if (r.Kind == TSlopeRunKind::Rising) type = depth ? minus : plus;
        else if (r.Kind == TSlopeRunKind::Falling) type = depth ? plus : minus;
        events.AppendEvent(type, StoredSlopeLevel(r.Level, n, c), T[static_cast<size_t>(r.StartPoint)],
                           T[static_cast<size_t>(r.EndPoint)], TExtended::FromLongDouble(r.Amplitude));
    }
}

int64_t LevelDetection(const IDataSeries& series, IEventSeries& events, std::span<const double> lower,
                       double cutSeconds) {
    if (lower.empty()) throw Error(LevelStatusTooFew);
    const std::string letter(1, ParameterLetter(series));
    const std::string parameter = UnitNameOf(series);
    const int32_t n = static_cast<int32_t>(lower.size());
    // Indexed by level 1..n, with slot 0 unused. Missing types are added from the highest level
    // down.
    std::vector<int32_t> typeOfLevel(static_cast<size_t>(n) + 1, 0);
    for (int32_t k = n; k >= 1; --k)
        typeOfLevel[static_cast<size_t>(k)] = EnsureType(events, letter + "L" + std::to_string(k), parameter, LevelColor)->Id;
    std::vector<TLevelRun> runs;
    const int64_t count = DetectLevelRuns(series.GetTimes(), series.GetValues(), lower, cutSeconds, runs);
    const std::span<const double> T = series.GetTimes();
    // Level events carry no amplitude.
    const TExtended nan = TExtended::NaN();
    for (const TLevelRun& r : runs)
        events.AppendEvent(typeOfLevel[static_cast<size_t>(r.Level)], r.Level, T[static_cast<size_t>(r.StartPoint)],
                           T[static_cast<size_t>(r.EndPoint)], nan);
    return count;
}

void ValueRange(const IDataSeries& series, double& min, double& max) {
    bool any = false;
    min = max = 0;
    for (double v : series.GetValues()) {
        // NaN values are skipped, so an all-NaN series leaves min and max at 0.
        if (std::isnan(v)) continue;
        if (!any) {
            min = max = v;
            any = true;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
}

void DetectEvents(const IDataSeries& series, IEventSeries& events, const TEventDetectionParameters& p) {
    switch (p.Kind) {
    case TEventDetectionKind::Behavioral: {
        if (p.MinPoints < MinPointsLowest || p.MinPoints > MinPointsHighest)
            throw Error("The minimum number of points must be between 2 and 1000");
        if (!std::isfinite(p.MinAmplitude)) throw Error("The minimum amplitude is not a number");
        long double threshold = p.MinAmplitude;
        if (!p.AmplitudeAbsolute) {
            double min = 0, max = 0;
            ValueRange(series, min, max);
            // Example: MinAmplitude 5 over values from 10 to 30 gives 5 / 100 x 20 = 1. The
            // product is formed in long double, the type the slope detector takes.
            threshold = static_cast<long double>(p.MinAmplitude) / 100.0L * (static_cast<long double>(max) - min);
        }
        SlopeDetection(series, events, p.Lower, p.MinPoints, threshold);
        break;
    }
    case TEventDetectionKind::Ambient:
        // NaN fails every comparison, so it is tested on its own.
        if (std::isnan(p.CutSeconds) || p.CutSeconds < 0) throw Error("The cut interval must not be negative");
        LevelDetection(series, events, p.Lower, p.CutSeconds);
        break;
    case TEventDetectionKind::Manual:
        break;
    // Catches kinds cast from integers outside the three enumerators.
    default:
        throw Error("Unknown parameter type");
    }
}

std::unique_ptr<TSignalEventChartData> CreateEventChart(TSignalDocument& source, int32_t signal,
                                                        const TEventDetectionParameters& parameters) {
    // The smaller count keeps both Definition(signal) and PointArray(signal) valid.
    const int32_t signals = std::min(source.DefinitionCount(), source.ArrayCount());
    if (signal < 0 || signal >= signals)
        throw Error("Signal index " + std::to_string(signal) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
    const TSignalDefinition* definition = source.Definition(signal);
    const ArrayOfSignalPoint& points = source.PointArray(signal);
    if (points.Count() == 0) throw Error("Signal " + std::to_string(signal) + " has no points");
    if (parameters.Kind != TEventDetectionKind::Manual) {
        // The callers validate whole tables (ValidateLevelTable); here only what the detectors need.
        const auto n = static_cast<int32_t>(parameters.Lower.size());
        if (n < MinLevelCount) throw Error(LevelStatusTooFew);
        if (n > MaxLevelCount) throw Error(LevelStatusTooMany);
        for (double v : parameters.Lower)
            if (!std::isfinite(v)) throw Error("The level bounds must be numbers");
    }

    const DataSeriesPtr series = SeriesOfDocument(source, signal);
    // The event series takes the series' unit, the project and the series' source.
    const EventSeriesPtr events = CreateEventSeries(series->GetUnit(), source.Project(), series->GetSource());
    DetectEvents(*series, *events, parameters);

    auto chart = std::make_unique<TSignalEventChartData>(LoadFull);
    chart->Definitions().Add(definition->Copy(true));
    chart->PointArrays().Add(std::make_unique<ArrayOfSignalPoint>(points));
    if (const TChartFileHeader* h = source.Header(0)) {
        // Reuses the new chart's header 0 when it already has one, otherwise creates it.
        TChartFileHeader* target = chart->Header(0) ? chart->Header(0) : chart->Headers().NewHeader();
        target->CopyFrom(*h);
        target->HeaderNumber33 = h->HeaderNumber33;
        target->HeaderNumber34 = h->HeaderNumber34;
    }
    // Types keep their ids, so the type ids inside the copied events still match.
    for (const auto& d : events->Definitions())
        chart->AddEventDefinition(d->Name, d->Description, d->Id, d->Color);
    chart->EventList().Reserve(events->Events().Count());
    for (const auto& e : events->Events()) {
        // Each event is copied into the chart's own list.
        auto copy = std::make_unique<TEventData>(*e);
        chart->EventList().Add(std::move(copy));
    }
    if (parameters.Kind != TEventDetectionKind::Manual)
        for (double v : parameters.Lower) chart->LevelDefinitions().AddNew()->StartValue = v;
    CopyHistory(chart->OperationHistory(), source.OperationHistory());
    chart->SetProject(source.Project());
    // A source without a file name leaves the chart's name token as it is.
    if (source.HasFileName()) chart->SetNameToken(source.FileName());
    return chart;
}

} // namespace ws
