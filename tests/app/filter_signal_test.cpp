// The filter use cases on files: an empty signal is refused with a message and nothing is written; a
// logger data file gives a chart of the one signal used; the workbench's open chart gets its result
// back unsaved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/clean_signal.h"
#include "app/filter_signal.h"
#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "import/sample_generator.h"
#include "model/signal_definition_manager.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

TEST(FilterSignalUseCase, EmptySignalIsRefusedAndNothingWritten) {
    wstest::TempDir dir("filter_empty");
    {
        TSignalChartData c;
        c.AddSignal(std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit()));
        c.SetFileName(dir.path() / "empty.SDX");
        c.Save();
    }
    TMovingAverageRequest request;
    request.Target.Chart = dir.path() / "empty.SDX";
    request.Target.Output = dir.path() / "out.SDX";
    try {
        MovingAverageChart(request);
        FAIL() << "not refused";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "The signal has no points: nothing to filter");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out.SDX"));
}

TEST(FilterSignalUseCase, OpenChartGetsItsResultBackUnsaved) {
    wstest::TempDir dir("filter_open");
    wstest::WriteSmallSignalChart(dir.path() / "in.SDX");
    ResultDataPtr document = OpenDocument(dir.path() / "in.SDX", LoadFull, AnyKind, nullptr);
    TFilterSignalRequest request;
    request.Target.Document = dynamic_cast<TSignalDocument*>(document.get());
    request.Filter.Type = TFilterType::FirLow;
    const TFilterSignalResult result = FilterSignalChart(request);
    ASSERT_TRUE(result.Action.Chart);
    EXPECT_FALSE(result.Action.Chart->HasFileName());
    EXPECT_TRUE(result.Action.Written.empty());
    EXPECT_EQ(result.Action.PointCount, 8);
    // Taps 2, 19, 28, 19, 2 over 70 (gain 1): the design handed back is the one run.
    EXPECT_EQ(result.Design.B, (std::vector<double>{2, 19, 28, 19, 2}));
    EXPECT_EQ(result.Design.A, (std::vector<double>{70}));
}

TEST(FilterSignalUseCase, LoggerDataGivesOnlyTheSignalUsed) {
    wstest::TempDir dir("filter_dat");
    SampleOptions options;
    options.Points = 50;
    WriteSampleDat(dir.path() / "trip.DAT", options);
    TFilterSignalRequest request;
    request.Target.Chart = dir.path() / "trip.DAT";
    request.Target.SignalIndex = 1;
    request.Target.Output = dir.path() / "out.SDX";
    request.Filter.Type = TFilterType::ButterHigh;
    request.Filter.Cutoff = 0.3;
    FilterSignalChart(request);
    ResultDataPtr out = OpenDocument(dir.path() / "out.SDX", LoadFull, AnyKind, nullptr);
    auto& chart = dynamic_cast<TSignalDocument&>(*out);
    // The filtered signal and its "Diff", nothing of the logger's other channels.
    ASSERT_EQ(chart.ArrayCount(), 2);
    EXPECT_EQ(chart.Definition(0)->Description, "High Pass Filter");
    EXPECT_EQ(chart.PointCount(0), 50);
    EXPECT_EQ(chart.OperationHistory().back().Text,
              "High Pass Filter: Butterworth, order 2, cut-off 0.3, scaled c coefficients");
}

} // namespace
