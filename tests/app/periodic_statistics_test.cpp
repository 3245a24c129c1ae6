/*
 * Tests the periodic statistics use case, which reads one signal of a chart, computes statistics
 * per time period, writes them as a statistics chart and, when asked, as CSV rows, all through a
 * direct operation runner. The first test checks hand-computed values on a small chart and that
 * the CSV mirrors the chart. The second checks that bad arguments or a missing input fail with the
 * command's messages and leave no output. The third stops the run at each stage and checks that
 * the outputs, the input and the folder are left as they were.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/periodic_statistics.h"
#include "charts/document_factory.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "support/direct_operation_runner.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"
#include "support/wave_signal_chart.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(PeriodicStatisticsToChart, DailyStatisticsAsChartAndCsv) {
    wstest::TempDir dir("app-stats");
    wstest::WriteSmallSignalChart(dir.path() / "small.SDX");
    TPeriodicStatisticsRequest request;
    request.Chart = dir.path() / "small.SDX";
    request.Period = {TTimePeriodType::tpDay, 1};
    request.Output = dir.path() / "st.STA";
    request.Csv = dir.path() / "st.csv";
    const TPeriodicStatisticsResult result = PeriodicStatisticsToChart(request, wstest::DirectOperationRunner());
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.PeriodCount, 2);
    EXPECT_EQ(result.PeriodName, TTimeStatisticsFilter::PeriodName(1, TTimePeriodType::tpDay));

    // KindBit restricts the load to STA files, so the cast below fails if the output was written
    // as any other kind.
    ResultDataPtr doc = OpenDocument(request.Output, LoadFull, KindBit(TFileKind::STA), nullptr);
    auto* sta = dynamic_cast<TStatisticsChartData*>(doc.get());
    ASSERT_NE(sta, nullptr);
    ASSERT_EQ(sta->PointCount(0), 2);
    // Hand computed: day one 1, 2, 3, 4 (max 4, mean 2.5); day two 10, 10, 20, 40 (max 40, mean 20).
    EXPECT_DOUBLE_EQ(sta->Point(0, 0).Value, 4);
    EXPECT_DOUBLE_EQ(sta->Point(0, 1).Value, 40);
    // Series 0 holds the maximum and series 3 the mean, the same order as the CSV columns. The
    // middle column is (max + min) / 2: (4 + 1) / 2 = 2.5 and (40 + 10) / 2 = 25.
    EXPECT_DOUBLE_EQ(sta->Point(3, 0).Value, 2.5);
    EXPECT_DOUBLE_EQ(sta->Point(3, 1).Value, 20);

    // The CSV holds the chart's rows: the header and one line per period.
    EXPECT_EQ(wstest::ReadAll(request.Csv), StatisticsCsv(*sta));
    std::istringstream lines(wstest::ReadAll(request.Csv));
    std::string header, day1, day2, extra;
    std::getline(lines, header);
    std::getline(lines, day1);
    std::getline(lines, day2);
    EXPECT_FALSE(std::getline(lines, extra));
    // rfind with position 0 equal to 0 is a prefix test: only the leading columns are checked, and
    // the rest of each row is left free.
    EXPECT_EQ(header.rfind("Period start,Max,Min,Middle,Mean,", 0), 0u) << header;
    EXPECT_EQ(day1.rfind("2021-03-14T00:00:00.000,4,1,2.5,2.5,", 0), 0u) << day1;
    EXPECT_EQ(day2.rfind("2021-03-15T00:00:00.000,40,10,25,20,", 0), 0u) << day2;
}

TEST(PeriodicStatisticsToChart, ErrorsWriteNothing) {
    wstest::TempDir dir("app-stats-errors");
    const fs::path small = dir.path() / "small.SDX";
    wstest::WriteSmallSignalChart(small);
    struct Case {
        fs::path chart, output;
        int32_t signal;
        std::string message;
    } cases[] = {
        {small, "", 0, "No output file given (-o)"},
        {small, dir.path() / "e.STA", 4, "Signal index 4 is out of range: the chart has 1 signal(s)"},
        {small, dir.path() / "e.STA", -1, "Signal index -1 is out of range: the chart has 1 signal(s)"},
        {dir.path() / "missing.SDX", dir.path() / "e.STA", 0,
         "File not found: " + (dir.path() / "missing.SDX").string()},
    };
    for (const Case& c : cases) {
        TPeriodicStatisticsRequest request;
        request.Chart = c.chart;
        request.Output = c.output;
        request.SignalIndex = c.signal;
        request.Csv = dir.path() / "e.csv";
        try {
            PeriodicStatisticsToChart(request, wstest::DirectOperationRunner());
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Checked after every case has run, so none of the four failures left the chart or the CSV
    // behind.
    EXPECT_FALSE(fs::exists(dir.path() / "e.STA"));
    EXPECT_FALSE(fs::exists(dir.path() / "e.csv"));
}

// A stop at any stage up to the commit: the use case ends as cancelled, the outputs stay as they were
// (absent, or the previous run's files), the input is untouched and no temporary or spool file is left.
// The trip fires at the Nth cancel point of a stage; that it fired is checked, so every stage is reached.
TEST(PeriodicStatisticsToChart, StopAtEveryStageWritesNothing) {
    wstest::TempDir dir("app-stats-stop");
    const fs::path chart = dir.path() / "wave.SDX";
    // 70,000 points: two load slices, hundreds of compute points with "10 Points", megabytes to write.
    wstest::WriteWaveSignalChart(chart, 70'000);
    const std::string input = wstest::ReadAll(chart);
    struct Case {
        const char* stage;
        int64_t nth;
        bool previousOutputs;
    } cases[] = {
        {"arguments", 1, false}, {"load", 1, false},  {"load", 2, true},    {"compute", 1, false},
        {"compute", 50, true},   {"write", 1, false}, {"write", 30, true},  {"commit", 1, false},
        {"commit", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " #" + std::to_string(c.nth));
        TPeriodicStatisticsRequest request;
        request.Chart = chart;
        // Periods of 10 points give 70,000 / 10 = 7,000 periods.
        request.Period = {TTimePeriodType::tpPoint, 10};
        request.Output = dir.path() / "w.STA";
        request.Csv = dir.path() / "w.csv";
        // Earlier cases must not leave files that make this one's checks pass; with
        // previousOutputs, placeholder texts stand for an earlier run's outputs and must survive
        // the stop.
        fs::remove(request.Output);
        fs::remove(request.Csv);
        if (c.previousOutputs) {
            wstest::WriteAll(request.Output, "old chart");
            wstest::WriteAll(request.Csv, "old rows");
        }
        bool fired = false;
        // The trip runs its callback at the nth cancel point of the named stage; the callback
        // records that it ran and requests the stop.
        SetStopTrip(c.stage, c.nth, [&fired] {
            fired = true;
            RequestStop();
        });
        const TPeriodicStatisticsResult result = PeriodicStatisticsToChart(request, wstest::DirectOperationRunner());
        // The trip and the stop request are cleared at once, so they cannot carry into the next
        // case or the final full run.
        ClearStopTrip();
        ClearStopRequest();
        EXPECT_TRUE(fired);
        EXPECT_TRUE(result.Cancelled);
        if (c.previousOutputs) {
            EXPECT_EQ(wstest::ReadAll(request.Output), "old chart");
            EXPECT_EQ(wstest::ReadAll(request.Csv), "old rows");
        } else {
            EXPECT_FALSE(fs::exists(request.Output));
            EXPECT_FALSE(fs::exists(request.Csv));
        }
        EXPECT_EQ(wstest::ReadAll(chart), input);
        // Only the input and the two output names may exist, so any temporary or spool file left
        // by the stopped run fails here.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "wave.SDX" || name == "w.STA" || name == "w.csv") << name;
        }
    }
    // The same run without a stop completes: 7,000 periods of 10 points.
    TPeriodicStatisticsRequest request;
    request.Chart = chart;
    request.Period = {TTimePeriodType::tpPoint, 10};
    request.Output = dir.path() / "w.STA";
    // No Csv is set, so this run writes only the chart.
    const TPeriodicStatisticsResult result = PeriodicStatisticsToChart(request, wstest::DirectOperationRunner());
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.PeriodCount, 7000);
}
