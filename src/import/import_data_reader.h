#pragma once
// Reads a delimited text file of measurements line by line and writes it as a logger DAT file. Rows are
// written as they are read: nothing but the current line is held in memory.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/signal_unit.h"

namespace ws {

enum class TImportSeparator : uint8_t { Tab, Space, Semicolon, Comma };
enum class TImportTimeSource : uint8_t {
    FileColumns,  // date and time in the first column(s) after the measurement number
    FixedRate,    // the first two data lines give the start and the interval in seconds
    StartTime,    // start and interval given with the settings
};
enum class TImportIntervalUnit : uint8_t { Milliseconds, Seconds, Minutes, Hours, Days };

constexpr int64_t MicrosPerSecond = 1'000'000;
constexpr int64_t MicrosPerDay = 86'400 * MicrosPerSecond;

struct TImportSettings {
    TImportSeparator Separator = TImportSeparator::Tab;
    bool MeasurementNumbers = false;
    TImportTimeSource TimeSource = TImportTimeSource::FileColumns;
    bool Comments = false;              // one last column of free text
    bool SeparateDateTime = false;      // a date column followed by a time column
    uint8_t DateOrder = 0;              // 0 day-month-year, 1 month-day-year
    uint8_t DateSeparator = 0;          // 0 ".", 1 "/", 2 "-"
    uint8_t TimeSeparator = 0;          // 0 ":", 1 "."
    uint8_t DecimalPoint = 0;           // 0 ",", 1 "."
    int64_t StartMicros = 0;            // StartTime: microseconds since 1899-12-30 00:00
    int64_t IntervalCount = 1;          // StartTime: a positive whole number of IntervalUnit
    TImportIntervalUnit IntervalUnit = TImportIntervalUnit::Seconds;
};

struct TImportChannel {
    SignalUnitPtr Unit;
    int32_t Decimals = 4;  // 0 to MaxDecimals
    bool Inverted = false;
};

struct TImportSummary {
    int64_t Rows = 0;
    std::vector<int64_t> Values;          // per channel: values that are numbers
    std::vector<std::string> Warnings;    // per channel with texts that are not numbers
};

class TImportDataReader {
public:
    static constexpr int32_t MaxChannels = 255;  // the DAT header's channel count is one byte
    static constexpr int32_t MaxDecimals = 15;
    static constexpr size_t MaxLineLength = 1u << 20;

    // ws::Error for settings that cannot be imported (no channels, decimals, interval).
    TImportDataReader(const TImportSettings& settings, std::vector<TImportChannel> channels);

    // Reads the whole source and writes datFile through a temporary file beside it that replaces datFile
    // only when the read succeeded. ws::Error naming the source and the reason otherwise: then no file is
    // left. progress(bytesRead, totalBytes) returning false cancels (eCancelled).
    TImportSummary Convert(const std::filesystem::path& source, const std::filesystem::path& datFile,
                           const std::function<bool(int64_t, int64_t)>& progress = {}) const;

    // Columns of a line as the reader splits it (trimmed, blanks run together for the blank separator).
    static std::vector<std::string> SplitLine(std::string_view line, TImportSeparator separator);
    // A line the reader takes as data; other lines (empty, titles, comments) are skipped.
    static bool IsDataLine(std::string_view line, TImportSeparator separator);
    static char SeparatorChar(TImportSeparator separator);
    // Interval of StartTime in microseconds; 0 when the count is not positive or too large.
    static int64_t IntervalMicros(int64_t count, TImportIntervalUnit unit);
    // Day number and time of day as microseconds since 1899-12-30 00:00.
    static int64_t ToMicros(int year, int month, int day, int hour, int minute, int second);
    // Number of columns a data line must have (one fewer is accepted with comments).
    int32_t ExpectedColumns() const;

private:
    TImportSettings settings_;
    std::vector<TImportChannel> channels_;
};

} // namespace ws
