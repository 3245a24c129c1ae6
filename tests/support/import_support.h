#pragma once
// Shared pieces of the text import tests: units of the built-in catalogue, expected times and the DAT
// file read back with the logger reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "import/dat_chart_data.h"
#include "import/import_data_reader.h"
#include "model/signal_definition_manager.h"

namespace wstest {

// A date and time written out by hand in the test, plus microseconds.
inline ws::TDateTime At(int y, int mo, int d, int h, int mi, int s, int us = 0) {
    return ws::EncodeDate(y, mo, d) + (h * 3600.0 + mi * 60.0 + s + us / 1e6) / ws::SecsPerDay;
}

// One channel per unit name of the built-in catalogue, with the given decimals.
inline std::vector<ws::TImportChannel> Channels(ws::tSignalDefinitionManager& catalogue,
                                                const std::vector<std::string>& units, int decimals = 2) {
    std::vector<ws::TImportChannel> channels;
    for (const auto& name : units) {
        ws::TImportChannel c;
        c.Unit = catalogue.BuiltInUnit(name);
        EXPECT_NE(c.Unit, nullptr) << name;
        c.Decimals = decimals;
        channels.push_back(c);
    }
    return channels;
}

inline std::unique_ptr<ws::tDATChartData> ReadBack(const std::filesystem::path& dat,
                                                   ws::tSignalDefinitionManager& catalogue) {
    auto doc = std::make_unique<ws::tDATChartData>(&catalogue);
    doc->Load(dat);
    return doc;
}

} // namespace wstest
