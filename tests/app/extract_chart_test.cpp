/*
 * ExtractToSignalChart is driven on a small signal chart written by a helper, with
 * DirectOperationRunner doing the work. A valid time window must yield a new SDX chart, which is
 * reopened through OpenDocument and checked point by point. Each bad request must throw Error with
 * its exact message, and none of them may leave the output file behind.
 */
#include <gtest/gtest.h>

#include "app/extract_chart.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "support/direct_operation_runner.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(ExtractToSignalChart, TimeWindowOfASignal) {
    wstest::TempDir dir("app-extract");
    wstest::WriteSmallSignalChart(dir.path() / "small.SDX");
    TExtractChartRequest request;
    request.Chart = dir.path() / "small.SDX";
    // From and To are day numbers relative to SmallChartDay0: 0.5 adds 12 hours and 1.25 adds 30
    // hours.
    request.From = wstest::SmallChartDay0() + 0.5;   // 12:00 on day one
    request.To = wstest::SmallChartDay0() + 1.25;    // 06:00 on day two
    request.Output = dir.path() / "w.SDX";
    const TExtractChartResult result = ExtractToSignalChart(request, wstest::DirectOperationRunner());
    EXPECT_FALSE(result.Cancelled);
    // 12:00, 18:00, 00:00, 06:00: the values 3, 4, 10, 10.
    EXPECT_EQ(result.PointCount, 4);
    EXPECT_EQ(result.EntryName, "Sea");  // the signal's description
    // KindBit(SDX) lets only a signal chart open, and the dynamic_cast confirms the reopened
    // document really is one.
    ResultDataPtr doc = OpenDocument(request.Output, LoadFull, KindBit(TFileKind::SDX), nullptr);
    auto* chart = dynamic_cast<TSignalDocument*>(doc.get());
    ASSERT_NE(chart, nullptr);
    // Both ends of the window are kept: the first point holds 3, the value at 12:00, and the
    // fourth holds 10, the value at 06:00.
    ASSERT_EQ(chart->PointCount(0), 4);
    EXPECT_EQ(chart->Point(0, 0).Value, 3);
    EXPECT_EQ(chart->Point(0, 3).Value, 10);
}

// All cases share the output e.SDX, so the final check proves that no refused request created it.
TEST(ExtractToSignalChart, ErrorsWriteNothing) {
    wstest::TempDir dir("app-extract-errors");
    const fs::path small = dir.path() / "small.SDX";
    wstest::WriteSmallSignalChart(small);
    const double day0 = wstest::SmallChartDay0();
    struct Case {
        fs::path chart, output;
        int32_t entry;
        double from, to;
        std::string message;
    } cases[] = {
        {small, "", 0, 0, 0, "No output file given (-o)"},
        {small, dir.path() / "e.SDX", 3, 0, 0, "Signal index 3 is out of range: the chart offers 1 entry"},
        {small, dir.path() / "e.SDX", 0, day0 + 6, 0, "Result signal is empty"},
        {small, dir.path() / "e.SDX", 0, day0 + 1, day0, "The end of the time window lies before its start"},
        {dir.path() / "missing.SDX", dir.path() / "e.SDX", 0, 0, 0,
         "File not found: " + (dir.path() / "missing.SDX").string()},
    };
    // ADD_FAILURE instead of FAIL keeps the loop running, so every case is tried even after one
    // misbehaves.
    for (const Case& c : cases) {
        TExtractChartRequest request;
        request.Chart = c.chart;
        request.Output = c.output;
        request.EntryIndex = c.entry;
        request.From = c.from;
        request.To = c.to;
        try {
            ExtractToSignalChart(request, wstest::DirectOperationRunner());
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_FALSE(fs::exists(dir.path() / "e.SDX"));
}
