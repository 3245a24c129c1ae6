// The regression use case writes its chart and its coefficient file both or neither: a stop before the
// commit, or a coefficient folder that cannot take the file, leaves nothing; the workbench's form
// hands the text back instead of writing it. With a project the coefficient file goes to the project's
// folder and is listed in the project, and a failed run lists nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/loaded_project.h"
#include "app/regression.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "support/sample_project.h"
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

// The project's external files as it reads them back from its file.
std::vector<fs::path> ListedAfterReload(const fs::path& projectFile) {
    TLoadedProject reloaded(projectFile);
    std::vector<fs::path> out;
    for (int32_t i = 0; i < reloaded.project->ExternalCount(); ++i) out.push_back(reloaded.project->GetExternalPath(i));
    return out;
}

TEST(Regression, CoefficientFileListedInTheProject) {
    wstest::TempDir dir("regression_project");
    wstest::SampleProject sample(dir.path());
    const fs::path projectFile = sample.project->FileName();
    const fs::path folder = sample.project->ProjectDirectory();
    wstest::WriteSmallSignalChart(dir.path() / "s.SDX");
    TRegressionRequest request;
    request.ChartA = request.ChartB = dir.path() / "s.SDX";
    request.Period = {TTimePeriodType::tpDay, 1};
    request.Output = dir.path() / "r.REA";
    request.ProjectFile = projectFile;
    const TRegressionResult first = RunRegression(request);
    // In the project's folder, not beside the chart.
    EXPECT_TRUE(fs::equivalent(first.CoefficientFile, folder / "R1.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "R1.txt"));
    std::vector<fs::path> listed = ListedAfterReload(projectFile);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(fs::equivalent(listed[0], folder / "R1.txt"));

    // A second run adds the next file and keeps the first; an open project (the workbench's) lists it
    // in memory and on disk alike.
    TLoadedProject open(projectFile);
    request.ProjectFile.clear();
    request.Project = open.project.get();
    request.Output = dir.path() / "r2.REA";
    RunRegression(request);
    ASSERT_EQ(open.project->ExternalCount(), 2);
    EXPECT_TRUE(fs::equivalent(open.project->GetExternalPath(1), folder / "R2.txt"));
    listed = ListedAfterReload(projectFile);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(fs::equivalent(listed[0], folder / "R1.txt"));
    EXPECT_TRUE(fs::equivalent(listed[1], folder / "R2.txt"));
}

TEST(Regression, FailedRunListsNothing) {
    struct Case {
        const char* name;
        int32_t signalB;
        const char* stopStage;     // a stop requested there
        bool projectUnsavable;     // the project file's place taken by a folder after reading
    } cases[] = {
        {"signal index out of range", 4, nullptr, false},
        {"stop before the commit", 0, "commit", false},
        {"project cannot be saved", 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wstest::TempDir dir("regression_project_fail");
        wstest::SampleProject sample(dir.path());
        const fs::path projectFile = sample.project->FileName();
        const fs::path folder = sample.project->ProjectDirectory();
        const std::string bytesBefore = wstest::ReadAll(projectFile);
        wstest::WriteSmallSignalChart(dir.path() / "s.SDX");
        TLoadedProject open(projectFile);
        if (c.projectUnsavable) {
            fs::remove(projectFile);
            fs::create_directory(projectFile);
        }
        TRegressionRequest request;
        request.ChartA = request.ChartB = dir.path() / "s.SDX";
        request.SignalB = c.signalB;
        request.Output = dir.path() / "r.REA";
        request.Project = open.project.get();
        if (c.stopStage) SetStopTrip(c.stopStage, 1);
        EXPECT_ANY_THROW(RunRegression(request));
        ClearStopTrip();
        ClearStopRequest();
        EXPECT_EQ(open.project->ExternalCount(), 0);
        EXPECT_FALSE(fs::exists(folder / "R1.txt"));
        EXPECT_FALSE(fs::exists(request.Output));
        if (!c.projectUnsavable) EXPECT_EQ(wstest::ReadAll(projectFile), bytesBefore);
    }
}

TEST(Regression, SkipsTextNamesEveryCount) {
    EXPECT_EQ(RegressionSkipsText({}), "");
    TRegressionSkips s;
    s.Power = 2;
    s.ExponentialA = 1;
    s.ExponentialB = 3;
    s.Overflow = 4;
    EXPECT_EQ(RegressionSkipsText(s), "Models skipped: 2 power, 1 exponential A, 3 exponential B (values not positive), "
                                      "4 with values beyond the number range");
}

} // namespace
