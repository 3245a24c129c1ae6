#pragma once
// Time-averaging statistics written period by period, so that memory stays small however many periods
// a series gives: CSV rows go out as the periods come; the chart keeps its points signal after signal,
// so each period's values are spooled to an unnamed file beside the chart and copied out signal by
// signal. Both files are made under temporary names and renamed over their targets by Commit.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "operations/time_statistics_filter.h"

namespace ws {

class TStatisticsChartData;
class tBinaryWriteStream;

// The chart the statistics of the input make (signals, units, headers, period, description) with
// every signal still empty.
std::unique_ptr<TStatisticsChartData> EmptyTimeStatisticsChart(const TStatisticsInput& input);

class TStatisticsFileWriter {
public:
    // prototype: the chart as it is to be saved, its signals without points (EmptyTimeStatisticsChart).
    // csv empty: no CSV. Creates the temporary files; ws::Error naming the file when it cannot.
    TStatisticsFileWriter(const TStatisticsInput& input, std::unique_ptr<TStatisticsChartData> prototype,
                          const std::filesystem::path& chart, const std::filesystem::path& csv);
    ~TStatisticsFileWriter();
    TStatisticsFileWriter(const TStatisticsFileWriter&) = delete;
    TStatisticsFileWriter& operator=(const TStatisticsFileWriter&) = delete;

    // Cuts the series into periods: the CSV rows are written, the chart values spooled. progress
    // receives the fraction of the time span done now and then and may raise to stop.
    void Compute(const std::function<void(double)>& progress = {});
    // Writes the chart from the spool; progress after each signal.
    void WriteChart(const std::function<void(double)>& progress = {});
    // Puts both temporary files on disk, so that Commit only renames.
    void Prepare();
    // Renames the chart, then the CSV, over their targets.
    void Commit();

    int32_t PeriodCount() const { return periods_; }

    // Memory the statistics of a series of the given length need beyond the loaded chart: the copy
    // of the series, the longest period's working set and the writer's buffers.
    static uint64_t MemoryNeed(int64_t points, const TPeriodStatisticsOptions& options);

private:
    class Spool;
    void WriteCsvRow(TDateTime start, const double* values);

    TStatisticsInput input_;
    std::unique_ptr<TStatisticsChartData> prototype_;
    std::unique_ptr<tBinaryWriteStream> chart_, csv_;
    std::unique_ptr<Spool> spool_;
    int32_t periods_ = 0;
    std::string row_;
};

} // namespace ws
