/*
 * Produces the time-statistics chart and the optional CSV without holding all periods in memory.
 * For each period, Compute spools a record of the period start and every layout value, and writes
 * a CSV row. WriteChart copies the prototype's saved bytes minus its empty point arrays. It then
 * emits each column's points by rereading the spool once per filled column, relying on the records
 * and period count that Compute left. The spool is an unlinked file, so its disk space goes when
 * its descriptor is closed.
 */
#include "statistics/statistics_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "charts/statistics_chart_data.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "files/binary_stream.h"
#include "operations/series_chart.h"
#include "operations/series_statistics.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

constexpr size_t kColumns = TimeStatisticsLayout.size();
// One spooled period: its start, then one value per layout entry.
using SpoolRecord = std::array<double, 1 + kColumns>;
// Each buffer holds about one mebibyte of records or points, which bounds the memory of both the
// spool and the chart chunks.
constexpr size_t kSpoolBufferRecords = (1u << 20) / sizeof(SpoolRecord);
constexpr size_t kPointsPerChunk = (1u << 20) / sizeof(SignalPoint);

// RelDur is not filled: its value is zero in records and CSV rows, and its chart array is written
// empty.
bool Filled(int32_t code) { return code != static_cast<int32_t>(TStatisticKind::RelDur); }

std::string Reason(int err) { return std::generic_category().message(err); }

} // namespace

// An unnamed file beside the chart: created under a dot name and removed from the folder at once, so
// that nothing is left behind however the run ends.
class TStatisticsFileWriter::Spool {
public:
    explicit Spool(const std::filesystem::path& chart) : name_(chart.string()) {
        const std::filesystem::path dir = chart.has_parent_path() ? chart.parent_path() : std::filesystem::path(".");
        const std::filesystem::path path =
            dir / ("." + chart.filename().string() + "." + std::to_string(::getpid()) + ".spool");
        // O_EXCL with the process id in the name avoids taking over an existing file. Unlinking
        // straight after leaves the descriptor as the only reference.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0) Fail(errno);
        ::unlink(path.c_str());
        buffer_.reserve(kSpoolBufferRecords);
    }
    ~Spool() {
        if (fd_ >= 0) ::close(fd_);
    }

    void Add(const SpoolRecord& r) {
        buffer_.push_back(r);
        // Writes out whenever the buffer is full, so at most kSpoolBufferRecords records sit in
        // memory.
        if (buffer_.size() == kSpoolBufferRecords) Flush();
    }
    void Flush() {
        const auto* p = reinterpret_cast<const char*>(buffer_.data());
        size_t left = buffer_.size() * sizeof(SpoolRecord);
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            // A write that returns 0 makes no progress, so it is reported as a full disk instead
            // of looping.
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
            p += n;
            left -= static_cast<size_t>(n);
        }
        records_ += buffer_.size();
        buffer_.clear();
    }
    // Calls each(record) for every spooled record in order, reading a buffer at a time.
    template <class F> void ForEach(F&& each) {
        // Flushes first so that records still in the buffer are read back too; the buffer is then
        // reused for reading.
        Flush();
        for (uint64_t first = 0; first < records_;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kSpoolBufferRecords, records_ - first));
            buffer_.resize(n);
            auto* p = reinterpret_cast<char*>(buffer_.data());
            size_t done = 0;
            const size_t bytes = n * sizeof(SpoolRecord);
            while (done < bytes) {
                // pread takes an explicit offset, so repeated passes need no seek and leave the
                // write position at the end.
                const ssize_t got = ::pread(fd_, p + done, bytes - done,
                                            static_cast<off_t>(first * sizeof(SpoolRecord) + done));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) Fail(got < 0 ? errno : EIO);
                done += static_cast<size_t>(got);
            }
            for (const SpoolRecord& r : buffer_) each(r);
            first += n;
        }
        // Cleared so that later Add calls start from an empty write buffer.
        buffer_.clear();
    }

private:
    [[noreturn]] void Fail(int err) const {
        throw Error("Error in writing \"" + name_ + "\". " + Reason(err));
    }
    std::string name_;
    int fd_ = -1;
    std::vector<SpoolRecord> buffer_;
    uint64_t records_ = 0;
};

std::unique_ptr<TStatisticsChartData> EmptyTimeStatisticsChart(const TStatisticsInput& input) {
    if (!input.Series) throw Error("Error");
    const IDataSeries& source = *input.Series;
    TDataSeriesList list(TTimeStatisticsFilter::CreateTimeStatisticsSeries(source), 0);
    list.SetName(source.GetName());
    const std::string name = source.GetName();
    std::unique_ptr<TSignalDocument> chart = CreateSeriesListChart(list, name, false);
    std::unique_ptr<TStatisticsChartData> result(static_cast<TStatisticsChartData*>(chart.release()));
    // Whole-series periods carry a period value of 0.
    result->SetPeriod(static_cast<TPeriodUnit>(input.PeriodType),
                      input.PeriodType == TTimePeriodType::tpWhole ? 0 : input.PeriodValue);
    result->SetDataDescription(name);
    // A chart created without a project takes the series' project, when that is a
    // TWavesifterProject.
    if (!result->Project()) result->SetProject(dynamic_cast<TWavesifterProject*>(source.GetProject()));
    return result;
}

TStatisticsFileWriter::TStatisticsFileWriter(const TStatisticsInput& input,
                                             std::unique_ptr<TStatisticsChartData> prototype,
                                             const std::filesystem::path& chart, const std::filesystem::path& csv)
    : input_(input), prototype_(std::move(prototype)) {
    if (!input_.Series) throw Error("Error");
    // WriteChart strips exactly one empty array per layout column from the saved bytes, so the two
    // counts must agree.
    if (!prototype_ || prototype_->ArrayCount() != static_cast<int32_t>(kColumns))
        throw Error("The statistics chart does not match its statistics");
    // The name set here is what ShortFileName gives WriteChart for the history source.
    prototype_->SetFileName(chart);
    chart_ = std::make_unique<tBinaryWriteStream>(chart);
    if (!csv.empty()) csv_ = std::make_unique<tBinaryWriteStream>(csv);
    spool_ = std::make_unique<Spool>(chart);
}

TStatisticsFileWriter::~TStatisticsFileWriter() = default;

void TStatisticsFileWriter::WriteCsvRow(TDateTime start, const double* values) {
    row_ = FormatIsoMs(start);
    char buffer[32];
    for (size_t c = 0; c < kColumns; ++c) {
        // %.17g keeps enough digits to read every double back unchanged. row_ is reused, so its
        // capacity carries over between rows.
        std::snprintf(buffer, sizeof buffer, "%.17g", values[c]);
        row_ += ',';
        row_ += buffer;
    }
    row_ += '\n';
    csv_->Write(row_.data(), row_.size());
}

void TStatisticsFileWriter::Compute(const std::function<void(double)>& progress) {
    if (csv_) {
        // The same columns the chart has: its signals' descriptions.
        std::string head = "Period start";
        // Only signals that have both a definition and an array are named.
        const int32_t signals = std::min(prototype_->DefinitionCount(), prototype_->ArrayCount());
        for (int32_t s = 0; s < signals; ++s) head += "," + prototype_->Definition(s)->Description;
        head += "\n";
        csv_->Write(head.data(), head.size());
    }
    const IDataSeries& source = *input_.Series;
    const int32_t n = source.GetCount();
    std::span<const double> times = source.GetTimes().first(static_cast<size_t>(n));
    std::span<const double> values = source.GetValues().first(static_cast<size_t>(n));
    // Progress is the share of the series' time span already passed; a single-point or empty
    // series reports 0 until the end.
    const double first = n > 0 ? times.front() : 0, span = n > 0 ? times.back() - first : 0;
    SpoolRecord record{};
    TTimeStatisticsFilter::ComputePeriods(times, values, input_.Options(), [&](TDateTime start, const TStatisticsUtil* k) {
        record[0] = start;
        for (size_t c = 0; c < kColumns; ++c) {
            const int32_t code = TimeStatisticsLayout[c];
            // A period without a kernel (k null) is spooled as zeros.
            record[1 + c] = Filled(code) && k ? k->Value(code) : 0.0;
        }
        spool_->Add(record);
        if (csv_) WriteCsvRow(start, record.data() + 1);
        // Every 64th period is often enough to follow and to stop a run.
        if ((++periods_ & 63) == 0) {
            CheckStop("compute");
            if (progress) progress(span > 0 ? (start - first) / span : 0.0);
        }
    });
    // A final check and a progress of 1 cover runs with fewer than 64 periods and the tail after
    // the last multiple.
    CheckStop("compute");
    if (progress) progress(1.0);
}

void TStatisticsFileWriter::WriteChart(const std::function<void(double)>& progress) {
    // The chart's bytes up to its point arrays come from the prototype, whose arrays are all empty:
    // its tail is the array count and a zero count per array.
    prototype_->RenameHistorySource("UnSaved", prototype_->ShortFileName());
    const std::string bytes = prototype_->Container().SaveToBytes();
    tBinaryWriteStream tail;
    WriteInt32(tail, static_cast<int32_t>(kColumns));
    for (size_t c = 0; c < kColumns; ++c) WriteInt32(tail, 0);
    const std::string& emptyArrays = tail.Data();
    // Guards the splice: if the saved bytes ended otherwise, cutting off the expected tail would
    // write a broken file.
    if (bytes.size() < emptyArrays.size() ||
        bytes.compare(bytes.size() - emptyArrays.size(), emptyArrays.size(), emptyArrays) != 0)
        throw Error("The statistics chart does not end with its point arrays");
    chart_->Write(bytes.data(), bytes.size() - emptyArrays.size());

    WriteInt32(*chart_, static_cast<int32_t>(kColumns));
    std::vector<SignalPoint> chunk;
    chunk.reserve(kPointsPerChunk);
    auto flush = [&] {
        CheckStop("write");
        WriteRawBlock(*chart_, chunk.data(), chunk.size() * sizeof(SignalPoint));
        chunk.clear();
    };
    for (size_t c = 0; c < kColumns; ++c) {
        if (!Filled(TimeStatisticsLayout[c])) {
            WriteInt32(*chart_, 0);
        } else {
            // The count is periods_, which equals the number of spooled records because Compute
            // adds one record per period.
            WriteInt32(*chart_, periods_);
            int32_t number = 0;
            spool_->ForEach([&](const SpoolRecord& r) {
                // Points are numbered from 1 in period order, each carrying the column's value at
                // the period start.
                chunk.push_back(MakePoint(++number, r[1 + c], r[0]));
                if (chunk.size() == kPointsPerChunk) flush();
            });
            if (!chunk.empty()) flush();
        }
        if (progress) progress(static_cast<double>(c + 1) / kColumns);
    }
}

uint64_t TStatisticsFileWriter::MemoryNeed(int64_t points, const TPeriodStatisticsOptions& options) {
    const uint64_t n = points > 0 ? static_cast<uint64_t>(points) : 0;
    // A series point: time, value and number. A point of the open period: its time and value in the
    // period walker, its energy weight and three sort keys in the statistics kernel. Calendar periods
    // may span the series.
    constexpr uint64_t seriesPointBytes = 8 + 8 + 4, periodPointBytes = 2 * 8 + 8 + 3 * 8;
    // Point periods hold at most PeriodValue + 1 points; any other period type may hold the whole
    // series.
    const uint64_t longest = options.PeriodType == TTimePeriodType::tpPoint
                                 ? std::min<uint64_t>(n, static_cast<uint64_t>(std::max(options.PeriodValue, 1)) + 1)
                                 : n;
    constexpr uint64_t buffers = uint64_t{8} << 20;
    // For example, 1000 points of type tpPoint with PeriodValue 10 give longest = min(1000, 11) =
    // 11. The result is then 1000·20 + 11·48 + 8 MiB = 8 409 136 bytes.
    return n * seriesPointBytes + longest * periodPointBytes + buffers;
}

void TStatisticsFileWriter::Prepare() {
    chart_->Prepare();
    if (csv_) csv_->Prepare();
}

void TStatisticsFileWriter::Commit() {
    chart_->Commit();
    if (csv_) csv_->Commit();
}

} // namespace ws
