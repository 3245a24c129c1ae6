#include "statistics/statistics_file_writer.h"

#include <gtest/gtest.h>

#include "app/periodic_statistics.h"
#include "charts/document_factory.h"
#include "charts/statistics_chart_data.h"
#include "files/binary.h"
#include "operations/operation_time_statistics.h"
#include "operations/series_chart.h"
#include "support/temp_dir.h"
#include "support/wave_signal_chart.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// The input's series from a wave chart of the given length.
TStatisticsInput WaveInput(const fs::path& chart, int32_t points) {
    wstest::WriteWaveSignalChart(chart, points);
    ResultDataPtr document = OpenDocument(chart, LoadFull, AnyKind, nullptr);
    TStatisticsInput input;
    input.Series = SeriesOfDocument(*document, 0);
    return input;
}

} // namespace

// The streamed files are byte for byte what the chart built in memory saves and what StatisticsCsv
// makes of it, for every kind of period and option (points, calendar periods with the gap's empty
// periods, interpolation and time weighting, the whole series). The prototype is the in-memory chart
// read back with its points removed, so that both carry the same creation time.
TEST(TStatisticsFileWriter, WritesWhatTheChartInMemorySaves) {
    wstest::TempDir dir("stats-writer");
    const TStatisticsInput wave = WaveInput(dir / "wave.SDX", 8'000);
    struct Case {
        TTimePeriodType type;
        int32_t value;
        bool interpolate, timeWeighted, showEmpty;
    } cases[] = {
        {TTimePeriodType::tpPoint, 1, false, false, false},  {TTimePeriodType::tpPoint, 100, false, true, false},
        {TTimePeriodType::tpMin, 15, false, false, true},    {TTimePeriodType::tpHour, 6, true, true, true},
        {TTimePeriodType::tpHour, 6, false, false, false},   {TTimePeriodType::tpDay, 1, false, true, false},
        {TTimePeriodType::tpWeek, 6, false, false, false},   {TTimePeriodType::tpMonth, 1, true, false, false},
        {TTimePeriodType::tpWhole, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TTimeStatisticsFilter::PeriodName(c.value, c.type) + (c.interpolate ? " interpolated" : "") +
                     (c.timeWeighted ? " time weighted" : "") + (c.showEmpty ? " empty shown" : ""));
        TStatisticsInput input = wave;
        input.PeriodType = c.type;
        input.PeriodValue = c.value;
        input.Interpolate = c.interpolate;
        input.TimeWeighted = c.timeWeighted;
        input.ShowEmptyPeriods = c.showEmpty;
        const fs::path sta = dir / "s.STA", csv = dir / "s.csv";

        std::unique_ptr<TStatisticsChartData> full = CreateTimeStatisticsChart(input);
        full->SetFileName(sta);
        const std::string expected = full->Container().SaveToBytes();
        ResultDataPtr copy = DocumentForContainer(tBinary::LoadFromMemory(expected, LoadFull, sta));
        std::unique_ptr<TStatisticsChartData> prototype(static_cast<TStatisticsChartData*>(copy.release()));
        for (int32_t s = 0; s < prototype->ArrayCount(); ++s) prototype->PointArray(s).Clear();

        TStatisticsFileWriter writer(input, std::move(prototype), sta, csv);
        writer.Compute();
        writer.WriteChart();
        writer.Prepare();
        writer.Commit();
        EXPECT_EQ(writer.PeriodCount(), full->PointCount(0));
        EXPECT_TRUE(wstest::ReadAll(sta) == expected) << "chart bytes differ";
        EXPECT_EQ(wstest::ReadAll(csv), StatisticsCsv(*full));
    }
    // Nothing but the input and the two outputs: the spool file never shows in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3);
}

// A writer dropped before Commit leaves the targets as they were.
TEST(TStatisticsFileWriter, UncommittedLeavesTargetsAlone) {
    wstest::TempDir dir("stats-writer-drop");
    TStatisticsInput input = WaveInput(dir / "wave.SDX", 2'000);
    input.PeriodType = TTimePeriodType::tpPoint;
    input.PeriodValue = 10;
    wstest::WriteAll(dir / "s.STA", "old");
    {
        TStatisticsFileWriter writer(input, EmptyTimeStatisticsChart(input), dir / "s.STA", dir / "s.csv");
        writer.Compute();
        writer.WriteChart();
        writer.Prepare();
    }
    EXPECT_EQ(wstest::ReadAll(dir / "s.STA"), "old");
    EXPECT_FALSE(fs::exists(dir / "s.csv"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2);
}

// The estimate: 20 bytes per series point (time, value, number), 48 per point of the longest period
// (time and value in the walker, energy weight, three sort keys), 8 MiB of buffers. Periods of points are as long as
// their block plus the closing boundary; other periods may span the whole series.
TEST(TStatisticsFileWriter, MemoryNeed) {
    constexpr uint64_t buffers = uint64_t{8} << 20;
    struct Case {
        int64_t points;
        TTimePeriodType type;
        int32_t value;
        uint64_t need;
    } cases[] = {
        {2'000'000, TTimePeriodType::tpPoint, 1, 2'000'000 * 20 + 2 * 48 + buffers},
        {2'000'000, TTimePeriodType::tpPoint, 100, 2'000'000 * 20 + 101 * 48 + buffers},
        {50, TTimePeriodType::tpPoint, 100, 50 * 20 + 50 * 48 + buffers},
        {2'000'000, TTimePeriodType::tpDay, 1, 2'000'000 * 68 + buffers},
        {10'000'000, TTimePeriodType::tpWhole, 0, 10'000'000ull * 68 + buffers},
        {0, TTimePeriodType::tpDay, 1, buffers},
    };
    for (const Case& c : cases) {
        TPeriodStatisticsOptions o;
        o.PeriodType = c.type;
        o.PeriodValue = c.value;
        EXPECT_EQ(TStatisticsFileWriter::MemoryNeed(c.points, o), c.need) << c.points;
    }
}
