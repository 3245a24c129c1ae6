/*
 * Heart-signal kernels on plain spans, and the chart builders around them. DetectPulses,
 * BeatsPerMinute and FindBursts work only on spans. The chart functions first validate the
 * TActionSignal with CheckInput and then run a kernel. They wrap the result either in a signal
 * chart through MakeActionResultChart or in an overlay chart built from a data-series list.
 * OverlayChart gives that chart the source's project, name token and history, plus one unsaved
 * FILTER line. Block lengths pass through CheckedBlockLength, where 0 means one block for the
 * whole series.
 */
#include "actions/heart_tools.h"

#include <algorithm>
#include <cmath>

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "files/file_kind.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "model/signal_point.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// The history code written on every line these tools append.
constexpr const char* HistoryCode = "FILTER";

// Calls f(a, e) for each block [a, e] of the series.
template <class F>
void ForEachBlock(int64_t n, int64_t block, F&& f) {
    // Example: n = 10 and block 4 give [0,3], [4,7], [8,9]. Block 0 gives [0,9]. n = 0 calls f no
    // times.
    const int64_t length = block == 0 ? n : block;
    for (int64_t a = 0; a < n; a += length) f(a, std::min(a + length, n) - 1);
}

// Fills [from, to] with 0.
void Zeros(std::span<double> out, int64_t from, int64_t to) {
    // from > to is an empty range, for example when the cursor is already past the block's end;
    // nothing is written then.
    if (from <= to) std::fill(out.begin() + from, out.begin() + to + 1, 0.0);
}

std::string Recorder(const TActionSignal& input) {
    // An empty recorder when there is no document or no first header.
    const TChartFileHeader* h = input.Document ? input.Document->Header0() : nullptr;
    return h ? h->Recorder : std::string();
}

TProject* ProjectOf(const TActionSignal& input) { return input.Document ? input.Document->Project() : nullptr; }

void CheckInput(const TActionSignal& input) {
    if (!input.Document || !input.Definition) throw Error("No signal selected");
    if (input.Count() == 0) throw Error("The signal has no points");
}

std::unique_ptr<TSignalDocument> OverlayChart(const TActionSignal& input, const IDataSeriesList& list,
                                              const std::string& historyText) {
    std::unique_ptr<TSignalDocument> chart = CreateSeriesListChart(list, std::string(), true);
    chart->SetProject(input.Document->Project());
    if (input.Document->HasFileName()) chart->SetNameToken(input.Document->FileName());
    THistoryList& history = chart->OperationHistory();
    // The source's history is copied before the new line is appended, so the tool's line comes
    // last.
    CopyHistory(history, input.Document->OperationHistory());
    AppendHistory(history, history::UnSaved, HistoryCode, historyText);
    return chart;
}

// Seconds from the first to the last pulse, to the microsecond: a day number near today carries only
// about 0.6 us, so the raw difference would make two pulses 1 s apart 59.99998 beats per minute.
double PulseSpanSeconds(TDateTime first, TDateTime last) {
    // 86'400e6 is microseconds per day. For example, a raw difference that works out to 0.99999998
    // s rounds to exactly 1.000000 s.
    return std::round((last - first) * 86'400e6) / 1e6;
}

std::string BlockText(int64_t block) {
    return block == 0 ? std::string("whole signal") : std::to_string(block) + " points";
}

} // namespace

int64_t CheckedBlockLength(int64_t block) {
    // 0 passes through unchanged and means the whole series.
    if (block < 0) throw Error("The block length must be 0 (the whole signal) or more, not " + std::to_string(block));
    return block;
}

// Each block gets its own threshold from its own mean and maximum. Each point of the block is
// written, with 1 at the middle of each run at or above the threshold and 0 elsewhere.
void DetectPulses(std::span<const double> values, int64_t block, double limit, std::span<double> markers) {
    const int64_t n = static_cast<int64_t>(values.size());
    if (markers.size() != values.size()) throw Error("The pulse markers do not match the signal's points");
    block = CheckedBlockLength(block);
    ForEachBlock(n, block, [&](int64_t a, int64_t e) {
        // The mean is built by adding each value divided by the count, not by dividing one sum at
        // the end.
        const double count = static_cast<double>(e - a + 1);
        double mean = 0, maximum = values[a];
        for (int64_t i = a; i <= e; ++i) {
            mean += values[i] / count;
            maximum = std::max(maximum, values[i]);
        }
        // The mean of a constant block can come out a rounding step above its maximum.
        const double h = std::min(mean + (maximum - mean) * limit, maximum);
        // cursor is the first index of the block not yet written; start is where the open run
        // began.
        int64_t cursor = a, start = 0;
        bool open = false;
        // mark zeros everything from the cursor up to c - 1, puts the marker at c, moves the
        // cursor past it and closes the run.
        auto mark = [&](int64_t c) {
            Zeros(markers, cursor, c - 1);
            markers[c] = 1;
            cursor = c + 1;
            open = false;
        };
        for (int64_t i = a; i <= e; ++i) {
            if (!open) {
                if (values[i] >= h) {
                    open = true;
                    start = i;
                }
            } else if (values[i] < h) {
                // The run covered start to i - 1; its marker goes at the integer midpoint.
                // Example: block {0, 0, 4, 0} with limit 0.5 has mean 1, maximum 4 and h = 2.5.
                // The run opens at 2, closes at 3, and mark(2) follows.
                mark((start + i) / 2);
            }
        }
        // A run still open at the block's end uses e + 1 as its end. For example, a run 8..9 in a
        // block ending at 9 puts its marker at (8 + 10) / 2 = 9.
        if (open) mark((start + e + 1) / 2);
        // Zeros the tail after the last marker, or the whole block when there was no run.
        Zeros(markers, cursor, e);
    });
}

std::vector<TBlockBeats> BeatsPerMinute(std::span<const double> values, std::span<const TDateTime> times, int64_t block) {
    if (times.size() != values.size()) throw Error("The signal's times do not match its values");
    const int64_t n = static_cast<int64_t>(values.size());
    block = CheckedBlockLength(block);
    std::vector<TBlockBeats> out;
    // Room for ceil(n / block) results, for example n = 10 and block 4 give 3. Block 0 reserves
    // one.
    out.reserve(block == 0 ? 1 : static_cast<size_t>((n + block - 1) / block));
    int64_t number = 0;
    ForEachBlock(n, block, [&](int64_t a, int64_t e) {
        // A 1-based block number, used only in the error message.
        ++number;
        int64_t count = 0, first = -1, last = -1;
        for (int64_t i = a; i <= e; ++i) {
            // A pulse is any value above 0, so the markers from DetectPulses count directly.
            if (values[i] > 0) {
                if (count == 0) first = i;
                last = i;
                ++count;
            }
        }
        TBlockBeats b;
        b.First = a;
        b.Pulses = count;
        if (count == 1) {
            // A single pulse has no span to measure and gets a fixed 60.
            b.Rate = 60;
        } else if (count > 1) {
            if (SameTime(times[last], times[first]))
                throw Error("Block " + std::to_string(number) + " (points " + std::to_string(a + 1) + " to " +
                            std::to_string(e + 1) + "): its first and last pulse have the same time, so no beat "
                            "rate can be given");
            // count - 1 intervals lie between the first and last pulse. For example, 3 pulses
            // spanning 2 s give 2 * 60 / 2 = 60 beats per minute.
            b.Rate = static_cast<double>(count - 1) * 60.0 / PulseSpanSeconds(times[first], times[last]);
        }
        out.push_back(b);
    });
    return out;
}

std::vector<TBurstRange> FindBursts(std::span<const int32_t> numbers) {
    std::vector<TBurstRange> out;
    const int64_t n = static_cast<int64_t>(numbers.size());
    int64_t first = 0;
    // Running i up to n closes the last run. For example, {1, 1, 2, 2, 1} gives [0,2), [2,4),
    // [4,5). An empty input gives no bursts.
    for (int64_t i = 1; i <= n; ++i) {
        if (i == n || numbers[i] != numbers[i - 1]) {
            out.push_back({first, i});
            first = i;
        }
    }
    return out;
}

std::unique_ptr<TSignalChartData> PulseDetectionChart(const TActionSignal& input, int32_t limitPercent,
                                                      std::optional<int64_t> block) {
    if (limitPercent < 0 || limitPercent > 100) throw Error("The pulse limit must lie between 0 and 100 %");
    CheckInput(input);
    // An explicit block length wins; otherwise the input's first tag is used. Both pass the
    // negative-length check.
    const int64_t length = CheckedBlockLength(block ? *block : input.FirstTag);
    std::vector<double> markers(input.Values.size());
    // The percent becomes a fraction, so 50 gives limit 0.5.
    DetectPulses(input.Values, length, limitPercent / 100.0, markers);
    TActionResultLayout layout;
    layout.Name = "Pulse Detection";
    layout.Decimals = 0;
    layout.HistoryCode = HistoryCode;
    layout.HistoryText = "Pulse Detection: pulse limit " + std::to_string(limitPercent) + " %, block length " +
                         BlockText(length);
    std::unique_ptr<TSignalChartData> chart = MakeActionResultChart(input, markers, layout);
    // Markers are counts, and so is their difference to the signal's unit-less "Diff".
    const SignalUnitPtr count = SignalDefinitionManager().PointCountUnit();
    // Sets the count unit on the first two definitions of the result chart, skipping any that are
    // missing.
    for (int32_t s = 0; s < 2; ++s)
        if (TSignalDefinition* d = chart->Definition(s)) d->Unit = count;
    // HeaderNumber34 is what TakeActionSignal reads back as FirstTag, so a later action on this
    // chart sees the block length given here.
    if (block) {
        chart->Header0()->HeaderNumber33 = static_cast<int32_t>(*block);
        chart->Header0()->HeaderNumber34 = static_cast<int32_t>(*block);
    }
    return chart;
}

DataSeriesListPtr BeatsPerMinuteList(const TActionSignal& input) {
    // The block length is the input's first tag. BeatsPerMinute rejects a negative one.
    const std::vector<TBlockBeats> blocks = BeatsPerMinute(input.Values, input.Times, input.FirstTag);
    const tSignalDefinitionManager& units = SignalDefinitionManager();
    const std::string source = Recorder(input);
    auto rate = std::make_shared<TDataSeries>(ProjectOf(input), 0, units.HeartRateUnit(), 0, "Beat Per Minute", source, 0, 0);
    auto pulses = std::make_shared<TDataSeries>(ProjectOf(input), 0, units.PointCountUnit(), 0, "Pulses", source, 0, 0);
    rate->Reserve(static_cast<int32_t>(blocks.size()));
    pulses->Reserve(static_cast<int32_t>(blocks.size()));
    for (const TBlockBeats& b : blocks) {
        // Each block's point takes the sample number and time of the block's first point. Blocks
        // only exist for non-empty input, so b.First is a valid index.
        const int32_t number = input.Numbers[b.First];
        const TDateTime time = input.Times[b.First];
        rate->AddPoint(number, b.Rate, time);
        pulses->AddPoint(number, static_cast<double>(b.Pulses), time);
    }
    return std::make_shared<TDataSeriesList>(std::vector<DataSeriesPtr>{rate, pulses}, 0);
}

DataSeriesListPtr OverlayBursts(const TActionSignal& input, int32_t kind) {
    const std::vector<TBurstRange> bursts = FindBursts(input.Numbers);
    std::vector<DataSeriesPtr> items;
    items.reserve(bursts.size());
    if (!bursts.empty()) {
        // Unit and decimals are read only when a burst exists. Times.front() below needs at least
        // one point.
        const SignalUnitPtr unit = input.Definition ? input.Definition->Unit : nullptr;
        // Decimals are clamped to 0..255 to fit the uint8_t that the series takes.
        const uint8_t decimals = static_cast<uint8_t>(input.Definition ? std::clamp(input.Definition->Decimals, 0, 255) : 0);
        const std::string source = Recorder(input);
        const TDateTime t0 = input.Times.front();
        for (const TBurstRange& r : bursts) {
            auto s = std::make_shared<TDataSeries>(ProjectOf(input), 0, unit, decimals,
                                                   "Burst " + std::to_string(input.Numbers[r.First]), source,
                                                   input.FirstTag, input.FirstTag);
            s->Reserve(static_cast<int32_t>(r.End - r.First));
            const TDateTime start = input.Times[r.First];
            for (int64_t i = r.First; i < r.End; ++i)
                s->AddPoint(static_cast<int32_t>(i - r.First + 1), input.Values[i], t0 + (input.Times[i] - start));
            items.push_back(std::move(s));
        }
    }
    return std::make_shared<TDataSeriesList>(std::move(items), kind);
}

int32_t SeriesListKind(const TActionSignal& input) {
    // Only logger data (DAT) carries its sampling frequency as the list kind.
    return input.Document && input.Document->Kind() == TFileKind::DAT ? input.SamplingFrequency : 0;
}

std::unique_ptr<TSignalDocument> BeatsPerMinuteChart(const TActionSignal& input) {
    CheckInput(input);
    const DataSeriesListPtr list = BeatsPerMinuteList(input);
    // The history repeats the first-tag block length that BeatsPerMinute used.
    return OverlayChart(input, *list, "Beat Per Minute: block length " + BlockText(CheckedBlockLength(input.FirstTag)));
}

std::unique_ptr<TSignalDocument> BurstOverlayChart(const TActionSignal& input) {
    CheckInput(input);
    const DataSeriesListPtr list = OverlayBursts(input, SeriesListKind(input));
    // The message counts the bursts the list actually holds.
    return OverlayChart(input, *list,
                        "Burst Overlay: " + std::to_string(list->GetCount()) + " burst(s) by sample number");
}

} // namespace ws
