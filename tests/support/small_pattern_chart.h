#pragma once
// A small pattern chart and a matching signal chart whose amplitudes are easy to check by hand, for
// the pattern commands and the pattern windows.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// 2021-03-14 00:00 plus the minutes.
inline double PatternMinute(double minutes) { return ws::EncodeDate(2021, 3, 14) + minutes / 1440.0; }

inline std::unique_ptr<ws::TSignalDefinition> PatternSignalDefinition(const std::string& description) {
    auto d = std::make_unique<ws::TSignalDefinition>(ws::SignalDefinitionManager().FindOrCreateUnit(
        "Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = description;
    return d;
}

// Signal "Sea": a point a minute from minute 0 to 60 (sample numbers 1 to 61), value = minute % 10.
// Types and occurrences (every stored amplitude 7, hits 90, 80, 70):
//   0 "A" (composition "X;300;Y;120;"): [0, 10] min, [20, 30] min
//   1 "B":                              [5, 15] min
//   2 "C" (no occurrences, no composition)
// Table rows in order: A [0,10], B [5,15], A [20,30].
inline void WriteSmallPatternChart(const std::filesystem::path& path, const std::string& description = "Sea") {
    ws::TPatternChartData c;
    c.AddSignal(PatternSignalDefinition(description));
    for (int k = 0; k <= 60; ++k) c.AppendPoint(k + 1, PatternMinute(k), k % 10);
    c.AddPatternDefinition("A", "first", "X;300;Y;120;", 0, 0x0000FF);
    c.AddPatternDefinition("B", "second", "", 1, 0x00FF00);
    c.AddPatternDefinition("C", "third", "", 2, 0xFF0000);
    const struct {
        int type;
        double from, to;
        long double hit;
    } occurrences[] = {{0, 0, 10, 90}, {1, 5, 15, 80}, {0, 20, 30, 70}};
    for (const auto& o : occurrences) {
        const int32_t i = c.AppendPattern(o.type, PatternMinute(o.from), PatternMinute(o.to), o.hit);
        c.Pattern(i)->SetAmplitude(7);
    }
    c.SetFileName(path);
    c.Save();
}

// Signal "Source": a point every 5 minutes from minute 0 to 25, value = minute squared. Its amplitude
// over A [0,10] is 100 - 0 = 100 and over B [5,15] 225 - 25 = 200 (points from the last at or before the
// start to the first at or after the end); A [20,30] ends after its last point: outside.
inline void WriteSquareSignalChart(const std::filesystem::path& path) {
    ws::TSignalChartData c;
    c.AddSignal(PatternSignalDefinition("Source"));
    for (int k = 0; k <= 5; ++k) c.AppendPoint(0, k + 1, PatternMinute(5.0 * k), 25.0 * k * k);
    c.SetFileName(path);
    c.Save();
}

} // namespace wstest
