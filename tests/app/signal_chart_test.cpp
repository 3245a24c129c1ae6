/*
 * Tests SignalChartFromLoggerFile, which writes one signal of a logger file as an SDX signal
 * chart. Given a DAT input, it writes to the named output. Given a project file, it writes into
 * that project's folder and adds the chart to the project, under a generated name or under the
 * file name of a chosen output. Every run goes through a direct operation runner on a 200-point
 * sample. The error cases compare exact messages and confirm that no chart is written and the
 * project still lists only its data file.
 */
#include <gtest/gtest.h>

#include "app/command_projects.h"
#include "app/new_project.h"
#include "app/signal_chart.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "import/sample_generator.h"
#include "project/single_file_project.h"
#include "support/direct_operation_runner.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// Writes 200 sample points to s.DAT in the given folder and returns that path, so each test starts
// from the same two-signal file.
fs::path Sample(const fs::path& dir) {
    SampleOptions o;
    o.Points = 200;
    WriteSampleDat(dir / "s.DAT", o);  // temperature and depth
    return dir / "s.DAT";
}

} // namespace

TEST(SignalChartFromLoggerFile, WritesTheChosenSignalOfALoggerFile) {
    wstest::TempDir dir("app-signal");
    TSignalChartRequest request;
    request.Input = Sample(dir.path());
    request.Output = dir.path() / "d.SDX";
    // Index 1 picks the second signal, so the written chart's definition must belong to the Depth
    // group.
    request.SignalIndex = 1;
    const TSignalChartResult result = SignalChartFromLoggerFile(request, wstest::DirectOperationRunner());
    EXPECT_FALSE(result.Cancelled);
    EXPECT_FALSE(result.IntoProject);
    EXPECT_EQ(result.File, request.Output);
    EXPECT_EQ(result.PointCount, 200);
    // Reopens the written file, accepting only the SDX kind, so the point count and group are
    // checked on disk, not in the result.
    ResultDataPtr doc = OpenDocument(request.Output, LoadFull, KindBit(TFileKind::SDX), nullptr);
    auto* chart = dynamic_cast<TSignalDocument*>(doc.get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->PointCount(0), 200);
    EXPECT_EQ(chart->Definition(0)->GroupName(), "Depth");
}

TEST(SignalChartFromLoggerFile, SavesIntoTheProjectUnderANewOrAChosenName) {
    wstest::TempDir dir("app-signal-project");
    TCommandProjects projects(dir.path() / "home");
    TNewProjectRequest np;
    np.DataFile = Sample(dir.path());
    np.Name = "Demo";
    const fs::path sfp = NewProjectFromLoggerFile(projects.Manager(), np).ProjectFile;

    TSignalChartRequest request;
    // The input is the project file and no Output is set, so the use case picks a name itself
    // inside the project's folder.
    request.Input = sfp;
    const TSignalChartResult first = SignalChartFromLoggerFile(request, wstest::DirectOperationRunner());
    EXPECT_TRUE(first.IntoProject);
    EXPECT_EQ(first.File.parent_path(), sfp.parent_path());
    EXPECT_TRUE(fs::is_regular_file(first.File));
    // Only the file name of a chosen output is used: the "elsewhere" folder is dropped and the
    // chart lands in the project folder as Chosen.SDX.
    request.Output = "elsewhere/Chosen.SDX";
    const TSignalChartResult chosen = SignalChartFromLoggerFile(request, wstest::DirectOperationRunner());
    EXPECT_EQ(chosen.File, sfp.parent_path() / "Chosen.SDX");

    TProjectEnvironment env;
    TSingleFileProject project(env);
    project.Load(sfp);
    // Three entries: the project's data file at 0, then the two charts in the order they were
    // made.
    ASSERT_EQ(project.FileCount(), 3);
    EXPECT_EQ(project.FilePath(1), first.File);
    EXPECT_EQ(project.File(2), "Chosen.SDX");
}

TEST(SignalChartFromLoggerFile, ErrorsWriteNothing) {
    wstest::TempDir dir("app-signal-errors");
    const fs::path dat = Sample(dir.path());
    TCommandProjects projects(dir.path() / "home");
    TNewProjectRequest np;
    np.DataFile = dat;
    const fs::path sfp = NewProjectFromLoggerFile(projects.Manager(), np).ProjectFile;
    // A file already at Taken.SDX makes the last case fail on an existing name instead of
    // overwriting it.
    wstest::WriteAll(sfp.parent_path() / "Taken.SDX", "x");
    struct Case {
        fs::path input, output;
        int32_t signal;
        std::string message;
    } cases[] = {
        {dat, "", 0, "No output file given (-o)"},
        {dat, dir.path() / "x.SDX", 2, "Signal index 2 is out of range: the file has 2 signal(s)"},
        {dat, dir.path() / "x.SDX", -1, "Signal index -1 is out of range: the file has 2 signal(s)"},
        {sfp, "x.TXT", 0, "The signal chart must be named *.SDX"},
        {sfp, "Taken.SDX", 0, "File already exists: " + (sfp.parent_path() / "Taken.SDX").string()},
    };
    for (const Case& c : cases) {
        TSignalChartRequest request;
        request.Input = c.input;
        request.Output = c.output;
        request.SignalIndex = c.signal;
        try {
            SignalChartFromLoggerFile(request, wstest::DirectOperationRunner());
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The two signal-index cases name x.SDX as output; it must not exist, so a range error is
    // found before anything is written.
    EXPECT_FALSE(fs::exists(dir.path() / "x.SDX"));
    TProjectEnvironment env;
    TSingleFileProject project(env);
    project.Load(sfp);
    // Still one entry: no failed run on the project added the chart to its list.
    EXPECT_EQ(project.FileCount(), 1);
}
