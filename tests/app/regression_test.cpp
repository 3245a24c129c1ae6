// The regression use case writes its chart and its coefficient file both or neither: a stop before the
// commit, or a coefficient folder that cannot take the file, leaves nothing; the workbench's form
// hands the text back instead of writing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/regression.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

TEST(Regression, StopBeforeTheCommitWritesNothing) {
    wstest::TempDir dir("regression_stop");
    wstest::WriteSmallSignalChart(dir.path() / "s.SDX");
    for (const char* stage : {"compute", "commit"}) {
        SCOPED_TRACE(stage);
        TRegressionRequest request;
        request.ChartA = request.ChartB = dir.path() / "s.SDX";
        request.Period = {TTimePeriodType::tpDay, 1};
        request.Output = dir.path() / "r.REA";
        bool fired = false;
        SetStopTrip(stage, 1, [&fired] {
            fired = true;
            RequestStop();
        });
        EXPECT_THROW(RunRegression(request), eCancelled);
        ClearStopTrip();
        ClearStopRequest();
        EXPECT_TRUE(fired);
        EXPECT_FALSE(fs::exists(request.Output));
        EXPECT_FALSE(fs::exists(dir.path() / "R1.txt"));
    }
}

TEST(Regression, UnwritableCoefficientFolderLeavesNoChart) {
    wstest::TempDir dir("regression_folder");
    wstest::WriteSmallSignalChart(dir.path() / "s.SDX");
    TRegressionRequest request;
    request.ChartA = request.ChartB = dir.path() / "s.SDX";
    request.Output = dir.path() / "r.REA";
    request.CoefficientFolder = dir.path() / "missing";
    EXPECT_THROW(RunRegression(request), Error);
    EXPECT_FALSE(fs::exists(request.Output));
}

TEST(Regression, TextHandedBackWhenNotWriting) {
    wstest::TempDir dir("regression_text");
    wstest::WriteSmallSignalChart(dir.path() / "s.SDX");
    TRegressionRequest request;
    request.ChartA = request.ChartB = dir.path() / "s.SDX";
    request.Period = {TTimePeriodType::tpDay, 1};
    request.Output = dir.path() / "r.REA";
    request.WriteCoefficientFile = false;
    const TRegressionResult r = RunRegression(request);
    EXPECT_FALSE(fs::exists(dir.path() / "R1.txt"));
    EXPECT_FALSE(fs::exists(request.Output));
    ASSERT_TRUE(r.Chart);
    EXPECT_EQ(r.CoefficientFile.filename(), "R1.txt");
    // Two days, four lines each; A against itself: B = 0 + 1·A.
    EXPECT_EQ(std::count(r.CoefficientText.begin(), r.CoefficientText.end(), '\n'), 8);
    EXPECT_EQ(r.CoefficientText.rfind("Linear Regression\t0.0000000000000000e+00\t1.0000000000000000e+00", 0), 0u)
        << r.CoefficientText;
}

} // namespace
