#pragma once
// Event and pattern charts for the window tests, made by the same use cases the command-line tool
// runs (`events`, `patterns`), and the history as (code, text) pairs for comparing two charts whose
// file names differ.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/event_detection.h"
#include "app/pattern_search.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "core/user_interface.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// The fixture tests/data/events/levels.dat: temperatures 1, 1, 5, 5, 1, 3 at one-minute steps from
// 01.06.2009 12:00:00. With the levels 0:3 and 3:10 it gives two types (TL2, TL1) and four events:
// TL1 12:00-12:01, TL2 12:01-12:03, TL1 12:03-12:04, TL2 12:04-12:05.
inline std::filesystem::path LevelsDat() { return std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat"; }

// As `wavesifter-cli events levels.dat --signal 0 --levels 0:3,3:10 -o out`.
inline ws::TEventDetectionResult DetectLevelEvents(const std::filesystem::path& dataRoot,
                                                   const std::filesystem::path& out, ws::IUserInterface& ui) {
    ws::TEventDetectionRequest r;
    r.Chart = LevelsDat();
    r.Signal = 0;
    r.Levels = "0:3,3:10";
    r.DataRoot = dataRoot;
    r.Output = out;
    return ws::RunEventDetection(r, ui);
}

// Events A B A B ... of 300 s each, 900 s apart from day 45000, over a signal of one point a minute
// (value k at minute k, 101 points).
inline void WriteAlternatingEventChart(const std::filesystem::path& file, int events) {
    constexpr double base = 45000.0;
    auto at = [](double seconds) { return base + seconds / 86400.0; };
    ws::TSignalEventChartData c;
    auto d = std::make_unique<ws::TSignalDefinition>(ws::SignalDefinitionManager().FindOrCreateUnit(
        "Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Water";
    c.AddSignal(std::move(d));
    for (int k = 0; k <= 100; ++k) c.AppendPoint(k + 1, at(60.0 * k), k);
    c.AddEventDefinition("A", "Celsius", 0, 0x0000FF);
    c.AddEventDefinition("B", "Celsius", 1, 0x00FF00);
    for (int i = 0; i < events; ++i) c.AppendEvent(i % 2, at(900.0 * i), at(900.0 * i + 300), 0, 1);
    c.SetFileName(file);
    c.Save();
}

// As `wavesifter-cli patterns chart -o out`.
inline ws::TPatternSearchResult SearchPatterns(const std::filesystem::path& dataRoot, const std::filesystem::path& chart,
                                               const std::filesystem::path& out) {
    ws::TPatternSearchRequest r;
    r.Chart = chart;
    r.DataRoot = dataRoot;
    r.Output = out;
    return ws::RunEventPatternSearch(r);
}

inline ws::ResultDataPtr OpenChart(const std::filesystem::path& file) {
    return ws::OpenDocument(file, ws::LoadFull, ws::AllFileKinds, nullptr);
}

using CodeAndText = std::pair<std::string, std::string>;
inline std::vector<CodeAndText> HistoryLines(const ws::THistoryList& history) {
    std::vector<CodeAndText> out;
    for (const auto& h : history) out.emplace_back(h.Code, h.Text);
    return out;
}

} // namespace wstest
