#pragma once
// The data lines of a logger DAT file: the per-line parser, the point sinks it fills and the record
// of what a run of lines skipped. One parser reads one run of consecutive lines; the sequential
// reader has one run, the parallel reader one per part of the file, merged in file order.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "import/dat_line_parser.h"
#include "model/chart_file_header.h"
#include "model/signal_point.h"

namespace ws {

// Raised inside the reader for faults that end the load with "Error in reading ...".
struct DatReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a run of data lines skipped and how its times were ordered. Line numbers are those the
// parser was given.
struct DatDataLog {
    struct Skip {
        int64_t Line = 0;
        std::string Reason;
        std::string Text;  // already shortened for a message
    };
    int64_t SkippedLines = 0;
    int64_t SkippedValues = 0;
    std::vector<Skip> Skips;  // the first MaxSkips only
    size_t MaxSkips = 0;

    // Lines with a readable time against the line before them within the run.
    int64_t FirstFaultLine = 0;  // 0 when none
    bool FirstFaultGoesBack = false;
    int64_t BackwardLines = 0, RepeatedLines = 0;
    bool HaveTime = false;
    int64_t FirstTimeLine = 0;  // line of the run's first readable time
    TDateTime FirstTime = 0, LastTime = 0;

    void NoteTime(TDateTime time, int64_t line);
};

// Write cursor over one channel's point array: grows the array itself (the array's own doubling has
// no guard at 2^30 points) and fixes the array's count on every growth and at Finish.
struct DatPointSink {
    ArrayOfSignalPoint* array = nullptr;
    SignalPoint* data = nullptr;
    int64_t count = 0, capacity = 0;

    void Attach(ArrayOfSignalPoint& a);
    // used: bytes of the range read so far; total: the range's size, for the estimate of the total.
    void Grow(uint64_t used, uint64_t total);
    void Add(uint64_t used, uint64_t total, int32_t number, double value, TDateTime time) {
        if (count == capacity) Grow(used, total);
        data[count++] = MakePoint(number, value, time);
    }
    void Finish() {
        if (array) array->SetCountUninitialised(static_cast<int32_t>(count));
    }
};

// Reads data lines into one sink per channel and records skips into a log.
class DatDataLineParser {
public:
    DatDataLineParser(const TChartFileHeader& header, char thousandSeparator, std::vector<DatPointSink>& sinks,
                      DatDataLog& log);
    // One line (without its line end); hasEnd is false for a last line without a line end. used and
    // total feed the sinks' growth estimate.
    void Parse(std::string_view line, bool hasEnd, int64_t lineNumber, uint64_t used, uint64_t total);

    // Shortened, one-line form of a line for a message.
    static std::string Snippet(std::string_view text);

private:
    bool ParseDate(std::string_view s, int64_t& day);
    bool ParseTime(std::string_view dateText, std::string_view timeText, TDateTime& t);
    void Skip(int64_t line, std::string_view reason, std::string_view text);

    std::vector<DatPointSink>& sinks_;
    DatDataLog& log_;
    DatTimeFormat fmt_;
    std::string sep_;
    bool oneColumn_;
    size_t valueStart_, need_;
    std::vector<std::string_view> fields_;
    // Consecutive lines usually share their date: its day number is cached by the date text.
    char cachedDate_[16];
    size_t cachedDateLen_ = 0;
    int64_t cachedDay_ = 0;
};

} // namespace ws
