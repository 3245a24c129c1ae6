#pragma once
// A signal chart of many points for runs that must pass many cancel points: a sine wave sampled every
// 10 seconds from 2021-03-14, with a gap of a day after the first third (empty calendar periods).
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"

namespace wstest {

inline void WriteWaveSignalChart(const std::filesystem::path& path, int32_t points) {
    ws::TSignalChartData c;
    auto d = std::make_unique<ws::TSignalDefinition>(
        ws::SignalDefinitionManager().FindOrCreateUnit("Depth", "Meter", false, std::nullopt, std::nullopt));
    d->Description = "Wave";
    d->SetDecimals(2);
    c.AddSignal(std::move(d));
    ws::ArrayOfSignalPoint& array = c.PointArray(0);
    array.Reserve(points);
    const double day0 = ws::EncodeDate(2021, 3, 14);
    for (int32_t i = 0; i < points; ++i) {
        const double gap = i >= points / 3 ? 1.0 : 0.0;
        array.AddPoint(ws::MakePoint(i + 1, std::sin(i * 0.01) * 50 + (i % 7), day0 + gap + i / 8640.0));
    }
    c.SetFileName(path);
    c.Save();
}

} // namespace wstest
