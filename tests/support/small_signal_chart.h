#pragma once
// A small signal chart with values that are easy to check by hand.
#include <filesystem>
#include <memory>
#include <optional>

#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// The first point's day, 2021-03-14.
inline double SmallChartDay0() { return ws::EncodeDate(2021, 3, 14); }

// One signal "Sea" in Celsius, a point every 6 hours over two days from 2021-03-14 00:00: 1, 2, 3, 4 on
// day one, 10, 10, 20, 40 on day two.
inline void WriteSmallSignalChart(const std::filesystem::path& path) {
    ws::TSignalChartData c;
    auto d = std::make_unique<ws::TSignalDefinition>(ws::SignalDefinitionManager().FindOrCreateUnit(
        "Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Sea";
    d->SetDecimals(1);
    c.AddSignal(std::move(d));
    const double values[] = {1, 2, 3, 4, 10, 10, 20, 40};
    for (int k = 0; k < 8; ++k) c.AppendPoint(0, k + 1, SmallChartDay0() + 0.25 * k, values[k]);
    c.SetFileName(path);
    c.Save();
}

} // namespace wstest
