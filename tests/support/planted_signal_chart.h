#pragma once
// A noise signal with copies of one stretch planted in it, for the template search tests.
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// The first point's time, 2023-03-15 00:00; a point a minute.
inline double PlantedChartStart() { return 45000.0; }
inline double PlantedPointTime(int index) { return PlantedChartStart() + index / 1440.0; }

// 2000 points of normal noise (seed 3), sample numbers 1..2000; the 50 points from index 100 copied to
// index 700 and, times 3 plus 10, to index 1400.
inline void WritePlantedSignalChart(const std::filesystem::path& path) {
    ws::TSignalChartData c;
    auto d = std::make_unique<ws::TSignalDefinition>(ws::SignalDefinitionManager().FindOrCreateUnit(
        "Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Water";
    c.AddSignal(std::move(d));
    std::mt19937 rng(3);
    std::normal_distribution<double> g(0, 1);
    std::vector<double> v(2000);
    for (double& x : v) x = g(rng);
    for (int k = 0; k < 50; ++k) {
        v[700 + k] = v[100 + k];
        v[1400 + k] = 3 * v[100 + k] + 10;
    }
    for (int i = 0; i < 2000; ++i) c.AppendPoint(0, i + 1, PlantedPointTime(i), v[i]);
    c.SetFileName(path);
    c.Save();
}

} // namespace wstest
