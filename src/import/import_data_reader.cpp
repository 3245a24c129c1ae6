/*
 * Converts a delimited text file of measurements into a DAT file. Convert reads lines through
 * TTextLineReader and hands each, in file order, to a Converter. The Converter skips non-data
 * lines, takes the FixedRate setup lines, checks the column count and builds one tab-separated DAT
 * line of number, formatted time, channel texts and optional comment. Output collects in a string
 * that is written in pieces of about 1 MiB to a TemporaryFile, which replaces the target only
 * after all lines and the summary checks passed. Line problems are thrown as LineFault and turned
 * into Error, with the source name and line text, at the one catch in Convert.
 */
#include "import/import_data_reader.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "import/dat_line_parser.h"
#include "import/text_line_reader.h"
#include "model/signal_unit_group.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// A fault of one line: its detail message; the caller adds the file and the line.
struct LineFault {
    // Detail already starts with the line number, as each throw in Converter builds it.
    std::string Detail;
};

// Strips only the space character, so tabs stay; this matters because the tab can be the column
// separator.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An optional single sign, then at least one digit, so "", "+" and "-" give false. It is used only
// to tell an out-of-range measurement number such as "99999999999" from a non-numeric one.
bool AllDigits(std::string_view s) {
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Tabs and line ends would break the DAT line apart.
void AppendCleanText(std::string& out, std::string_view text) {
    for (char c : text) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

// Rounds toward negative infinity, unlike "/": FloorDiv(-1, MicrosPerDay) is -1, not 0. This gives
// times before day 0 the previous day and a non-negative remainder. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Expects v from 0 to 99, e.g. 7 gives "07".
void AppendTwo(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

// Zero-padded to at least width digits; wider values are not cut, e.g. (5, 3) gives "005" and
// (12345, 4) gives "12345".
void AppendDigits(std::string& out, int64_t v, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    out += buf;
}

// Texts for the #99 header lines: Group is "groupName(symbol)", with an empty name when the unit
// has no group; Short is "shortName(symbol)".
class UnitText {
public:
    static std::string Group(const TImportChannel& c) {
        auto g = c.Unit->GetGroup();
        return (g ? g->GetName() : std::string()) + "(" + c.Unit->GetSymbol() + ")";
    }
    static std::string Short(const TImportChannel& c) { return c.Unit->GetShortName() + "(" + c.Unit->GetSymbol() + ")"; }
};

// Removes the temporary file unless it was handed over.
class TemporaryFile {
public:
    // Nothing is opened here; Open creates the file. An empty path_ is what marks the file as
    // handed over.
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    // Any exception between Open and CommitTo thus leaves no temporary file behind; errors from
    // remove are swallowed through the error_code overload.
    ~TemporaryFile() {
        if (file_) std::fclose(file_);
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    // "wb" truncates a leftover file of the same name. setvbuf must come before any write, and it
    // gives a full 1 MiB buffer.
    std::FILE* Open() {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) throw Error("Cannot write " + path_.string());
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        return file_;
    }
    // Requires a successful Open; a short write throws and leaves the temporary file for the
    // destructor to remove.
    void Write(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            throw Error("Cannot write " + path_.string());
    }
    // Flushes before closing so a deferred write error is caught before the rename. file_ is
    // nulled so the destructor does not close it twice. If the rename fails, path_ is still set
    // and the temporary file is removed; only success clears path_.
    void CommitTo(const fs::path& target) {
        const bool ok = std::fflush(file_) == 0;
        std::fclose(file_);
        file_ = nullptr;
        if (!ok) throw Error("Cannot write " + path_.string());
        std::error_code ec;
        fs::rename(path_, target, ec);
        if (ec) throw Error("Cannot write " + target.string() + ": " + ec.message());
        path_.clear();
    }

private:
    fs::path path_;
    std::FILE* file_ = nullptr;
};

} // namespace

// Throws for any value outside the four enumerators.
char TImportDataReader::SeparatorChar(TImportSeparator separator) {
    switch (separator) {
    case TImportSeparator::Tab: return '\t';
    case TImportSeparator::Space: return ' ';
    case TImportSeparator::Semicolon: return ';';
    case TImportSeparator::Comma: return ',';
    }
    throw Error("Invalid column seperator");
}

// Factor follows the enum order Milliseconds to Days; a millisecond is 1000 µs. The limit is
// tested by dividing, so the check cannot overflow before the multiply. For example, 5 Minutes
// gives 5 * 60'000'000 = 300'000'000.
int64_t TImportDataReader::IntervalMicros(int64_t count, TImportIntervalUnit unit) {
    static constexpr int64_t Factor[] = {1000, MicrosPerSecond, 60 * MicrosPerSecond, 3600 * MicrosPerSecond,
                                         MicrosPerDay};
    const auto index = static_cast<size_t>(unit);
    if (count <= 0 || index >= std::size(Factor)) return 0;
    // Ten thousand years is more than any recording spans.
    if (count > 3'652'500 * MicrosPerDay / Factor[index]) return 0;
    return count * Factor[index];
}

// hour and minute are combined in int; second is widened first so the multiply by MicrosPerSecond
// is 64-bit. For example, 01:00:00 adds 3600 * 1'000'000.
int64_t TImportDataReader::ToMicros(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * MicrosPerDay +
           ((hour * 60 + minute) * 60 + static_cast<int64_t>(second)) * MicrosPerSecond;
}

// Data starts with a digit, a minus, "_" (a missing value, see CheckValue) or the separator itself
// (an empty first column). Because only spaces are trimmed, a line starting with a tab counts as
// data for the Tab separator.
bool TImportDataReader::IsDataLine(std::string_view line, TImportSeparator separator) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty()) return false;
    const char first = trimmed.front();
    return (first >= '0' && first <= '9') || first == '-' || first == '_' || first == SeparatorChar(separator);
}

// For the blank separator, runs of non-blanks are the columns, so "  1  2 " gives {"1","2"} and
// never an empty column. For the other separators, each separator splits: k separators always give
// k+1 blank-trimmed columns, e.g. "1;;3" gives {"1","","3"}.
std::vector<std::string> TImportDataReader::SplitLine(std::string_view line, TImportSeparator separator) {
    std::vector<std::string> columns;
    const char sep = SeparatorChar(separator);
    if (separator == TImportSeparator::Space) {
        // Columns padded with several blanks are one column each.
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ') ++i;
            if (i >= line.size()) break;
            // find gives npos for the last column; min turns that into the line end.
            const size_t end = std::min(line.find(' ', i), line.size());
            columns.emplace_back(line.substr(i, end - i));
            i = end;
        }
        return columns;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(sep, start);
        // For the last field, substr with npos takes the rest of the line.
        columns.emplace_back(TrimBlanks(line.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return columns;
}

// Checks the settings once, so Convert only fails on file content. DecimalPoint 0 means the comma,
// hence the clash test. A blank separator with one date-time column would split that column at its
// inner blank.
TImportDataReader::TImportDataReader(const TImportSettings& settings, std::vector<TImportChannel> channels)
    : settings_(settings), channels_(std::move(channels)) {
    if (channels_.empty() || channels_.size() > static_cast<size_t>(MaxChannels))
        throw Error("The number of data columns must be from 1 to " + std::to_string(MaxChannels));
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i].Unit) throw Error("Channel " + std::to_string(i + 1) + ": Channel units missing");
        if (channels_[i].Decimals < 0 || channels_[i].Decimals > MaxDecimals)
            throw Error("Channel " + std::to_string(i + 1) + ": decimals must be from 0 to " +
                        std::to_string(MaxDecimals));
    }
    if (settings_.Separator == TImportSeparator::Comma && settings_.DecimalPoint == 0)
        throw Error("The comma cannot be both the column separator and the decimal point");
    if (settings_.Separator == TImportSeparator::Space && settings_.TimeSource == TImportTimeSource::FileColumns &&
        !settings_.SeparateDateTime)
        throw Error("With the blank column separator date and time must be separate columns");
    if (settings_.TimeSource == TImportTimeSource::StartTime &&
        IntervalMicros(settings_.IntervalCount, settings_.IntervalUnit) == 0)
        throw Error("The interval must be a positive whole number, found " + std::to_string(settings_.IntervalCount));
}

// The column order is optional number, date-time (one or two columns, FileColumns only), channels,
// then optional comment. For example, 3 channels with numbers, separate date and time and comments
// give 3+1+2+1 = 7.
int32_t TImportDataReader::ExpectedColumns() const {
    int32_t n = static_cast<int32_t>(channels_.size());
    if (settings_.MeasurementNumbers) ++n;
    if (settings_.TimeSource == TImportTimeSource::FileColumns) n += settings_.SeparateDateTime ? 2 : 1;
    if (settings_.Comments) ++n;
    return n;
}

namespace {

// Holds state across lines: rows written, setup lines read and per-channel counts. Lines must come
// in file order, because row_ drives the generated numbers and times, and FixedRate takes its
// first two data lines as setup.
class Converter {
public:
    Converter(const TImportSettings& s, const std::vector<TImportChannel>& channels, int32_t expected)
        : s_(s), channels_(channels), expected_(expected) {
        fmt_.DateOrder = s.DateOrder;
        fmt_.DateSeparator = s.DateSeparator == 1 ? '/' : s.DateSeparator == 2 ? '-' : '.';
        fmt_.TimeSeparator = s.TimeSeparator == 1 ? '.' : ':';
        fmt_.DecimalSeparator = s.DecimalPoint == 1 ? '.' : ',';
        // The thousands separator comes from the regional settings, not from the import settings;
        // AppendTime compares it with the decimal separator.
        fmt_.ThousandSeparator = Regional().ThousandSeparator;
        values_.assign(channels.size(), 0);
        bad_.assign(channels.size(), 0);
        firstBad_.assign(channels.size(), 0);
        firstBadText_.assign(channels.size(), std::string());
        if (s.TimeSource == TImportTimeSource::StartTime) {
            start_ = s.StartMicros;
            interval_ = TImportDataReader::IntervalMicros(s.IntervalCount, s.IntervalUnit);
        }
        // Only FixedRate reads setup lines; the other sources start at 2, so Line never calls
        // SetupLine for them.
        if (s.TimeSource != TImportTimeSource::FixedRate) setupLines_ = 2;
    }

    std::string Header() const {
        const size_t n = channels_.size();
        std::string h;
        h += "#2\tFile type:\t1\r\n";
        // The count is the number and time columns plus the channels; the comment column is not
        // counted.
        h += "#3\tColumns:\t" + std::to_string(n + 2) + "\r\n";
        h += "#4\tChannels:\t" + std::to_string(n) + "\r\n";
        h += "#5\tField Separation:\t0\r\n";
        h += std::string("#6\tDecimal point:\t") + (s_.DecimalPoint == 1 ? "1" : "0") + "\r\n";
        h += std::string("#7\tDate def.:\t") + (s_.DateOrder == 1 ? "1" : "0") + "\t" +
             (s_.DateSeparator == 1 ? "1" : s_.DateSeparator == 2 ? "2" : "0") + "\r\n";
        h += std::string("#8\tTime def.:\t") + (s_.TimeSeparator == 1 ? "1" : "0") + "\r\n";
        for (const auto& c : channels_) {
            h += "#99\t";
            AppendCleanText(h, c.Unit->GetName());
            h += "\t";
            AppendCleanText(h, UnitText::Group(c));
            h += "\t";
            AppendCleanText(h, UnitText::Short(c));
            // Each channel's line ends with its decimals and 2 for inverted, else 1.
            h += "\t" + std::to_string(c.Decimals) + "\t" + (c.Inverted ? "2" : "1") + "\r\n";
        }
        return h;
    }

    // Appends the DAT line of a data line to out; false for a line that is no data (skipped).
    bool Line(std::string_view raw, int64_t n, std::string& out) {
        // The blank separator keeps the raw line because SplitLine handles blanks itself; probe is
        // the fully trimmed text used for the setup lines.
        const std::string_view line = s_.Separator == TImportSeparator::Space ? raw : TrimBlanks(raw);
        if (!TImportDataReader::IsDataLine(line, s_.Separator)) return false;
        const std::string_view probe = TrimBlanks(line);

        if (setupLines_ < 2) {
            SetupLine(probe, n);
            return false;
        }
        const auto columns = TImportDataReader::SplitLine(line, s_.Separator);
        const auto found = static_cast<int32_t>(columns.size());
        // With comments on, one column fewer is taken as a line without its comment.
        const bool commentMissing = s_.Comments && found == expected_ - 1;
        if (found != expected_ && !commentMissing)
            throw LineFault{std::to_string(n) + ": Import error: Wrong number of columns, found " + std::to_string(found) +
                            ", expected " + std::to_string(expected_)};
        size_t col = 0;
        // Without a number column, rows are numbered from 1 and limited to INT32_MAX. A number
        // from the file is used as it stands, repeats included.
        int64_t number = row_ + 1;
        if (s_.MeasurementNumbers) {
            const std::string& text = columns[col++];
            int32_t v = 0;
            if (!ParseDatInt(text, v)) {
                if (AllDigits(text))
                    throw LineFault{std::to_string(n) + ": Measurement number out of range \"" + text + "\""};
                throw LineFault{std::to_string(n) + ": Non-numeric measurement number \"" + text + "\""};
            }
            number = v;
        } else if (number > INT32_MAX) {
            throw LineFault{std::to_string(n) + ": Import error: more than " + std::to_string(INT32_MAX) + " rows"};
        }
        int64_t time = 0;
        if (s_.TimeSource == TImportTimeSource::FileColumns) {
            // Joined with a blank so ParseTime always sees "date time".
            std::string text = columns[col++];
            if (s_.SeparateDateTime) text += " " + columns[col++];
            if (!ParseTime(text, time))
                throw LineFault{std::to_string(n) + ": Import error: Unreadable date and time \"" + text + "\""};
        } else {
            // The time is start_ + row_ * interval_, with both steps overflow-checked. For
            // example, start 0, a 60 s interval and row_ 2 give 120'000'000.
            int64_t offset = 0;
            if (__builtin_mul_overflow(row_, interval_, &offset) || __builtin_add_overflow(start_, offset, &time))
                throw LineFault{std::to_string(n) + ": Import error: time out of range"};
        }
        // Advanced only after the number and time succeeded.
        ++row_;

        out += std::to_string(number);
        out += '\t';
        AppendTime(out, time);
        // The text goes into the DAT line whatever CheckValue finds; it only counts.
        for (size_t i = 0; i < channels_.size(); ++i) {
            const std::string& text = columns[col++];
            CheckValue(i, text, n);
            out += '\t';
            AppendCleanText(out, text);
        }
        if (s_.Comments) {
            out += '\t';
            // A missing comment still gets its tab, so every DAT line has the same column count.
            if (!commentMissing) AppendCleanText(out, columns[col]);
        }
        out += "\r\n";
        return true;
    }

    int64_t Rows() const { return row_; }

    // One warning per channel that had a non-number, with the count, its singular or plural form,
    // and the first such line and text.
    TImportSummary Summary() const {
        TImportSummary summary;
        summary.Rows = row_;
        summary.Values = values_;
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (bad_[i] == 0) continue;
            summary.Warnings.push_back("Channel " + std::to_string(i + 1) + ": " + std::to_string(bad_[i]) +
                                       (bad_[i] == 1 ? " value is" : " values are") +
                                       " not a number with the decimal point \"" + fmt_.DecimalSeparator +
                                       "\" and left out, first in line " + std::to_string(firstBad_[i]) + ": \"" +
                                       firstBadText_[i] + "\"");
        }
        return summary;
    }

private:
    // First call: the start date and time into start_. Second call: the interval as a positive
    // whole number of seconds, e.g. "30" gives 30'000'000.
    void SetupLine(std::string_view text, int64_t n) {
        if (setupLines_ == 0) {
            if (!ParseTime(std::string(text), start_))
                throw LineFault{std::to_string(n) + ": Import error: Unreadable start date and time \"" +
                                std::string(text) + "\""};
        } else {
            int32_t seconds = 0;
            if (!ParseDatInt(text, seconds) || seconds <= 0)
                throw LineFault{std::to_string(n) +
                                ": Import error: The sampling interval must be a positive whole number of seconds, found \"" +
                                std::string(text) + "\""};
            interval_ = seconds * MicrosPerSecond;
        }
        ++setupLines_;
    }

    // Date and optional time of day, rounded once to whole microseconds.
    bool ParseTime(const std::string& text, int64_t& micros) const {
        std::string_view s = TrimBlanks(text);
        const size_t blank = s.find(' ');
        const std::string_view date = s.substr(0, blank);
        const std::string_view tod = blank == std::string_view::npos ? std::string_view() : TrimBlanks(s.substr(blank));
        int64_t day = 0;
        if (!ParseDatDate(date, fmt_, day)) return false;
        double fraction = 0;
        if (!tod.empty() && !ParseDatTime(tod, fmt_, fraction)) return false;
        const auto us = static_cast<int64_t>(std::llround(fraction * static_cast<double>(MicrosPerDay)));
        micros = day * MicrosPerDay + us;
        return true;
    }

    // "ddddd tt" with the import's separators; a sub-second part follows as milliseconds and microseconds,
    // or as six digits when the regional thousands separator is the decimal point (else unreadable).
    void AppendTime(std::string& out, int64_t micros) const {
        // FloorDiv keeps inDay within 0 to MicrosPerDay - 1 for negative times too. A sub part of
        // 123456 is written as "123", the thousands separator, then "456".
        const int64_t day = FloorDiv(micros, MicrosPerDay);
        const int64_t inDay = micros - day * MicrosPerDay;
        int y = 0, m = 0, d = 0;
        CivilFromDays(day, y, m, d);
        const char ds = fmt_.DateSeparator;
        if (s_.DateOrder == 1) {
            AppendTwo(out, m);
            out += ds;
            AppendTwo(out, d);
        } else {
            AppendTwo(out, d);
            out += ds;
            AppendTwo(out, m);
        }
        out += ds;
        AppendDigits(out, y, 4);
        out += ' ';
        const int64_t secs = inDay / MicrosPerSecond;
        const int64_t sub = inDay % MicrosPerSecond;
        AppendTwo(out, static_cast<int>(secs / 3600));
        out += fmt_.TimeSeparator;
        AppendTwo(out, static_cast<int>(secs / 60 % 60));
        out += fmt_.TimeSeparator;
        AppendTwo(out, static_cast<int>(secs % 60));
        if (sub == 0) return;
        out += fmt_.DecimalSeparator;
        if (fmt_.ThousandSeparator == fmt_.DecimalSeparator) {
            AppendDigits(out, sub, 6);
            return;
        }
        AppendDigits(out, sub / 1000, 3);
        out += fmt_.ThousandSeparator;
        AppendDigits(out, sub % 1000, 3);
    }

    void CheckValue(size_t i, const std::string& text, int64_t n) {
        // Empty text or any "_" counts as missing: neither a value nor bad.
        if (text.empty() || text.find('_') != std::string::npos) return;  // a missing value
        double v = 0;
        if (ParseDatNumber(TrimField(text), fmt_.DecimalSeparator, v)) {
            ++values_[i];
            return;
        }
        // The post-increment tests the old count, so only the first bad value of a channel records
        // its line and text.
        if (bad_[i]++ == 0) {
            firstBad_[i] = n;
            firstBadText_[i] = text;
        }
    }

    const TImportSettings& s_;
    const std::vector<TImportChannel>& channels_;
    int32_t expected_;
    DatTimeFormat fmt_;
    int setupLines_ = 0;  // FixedRate: start and interval lines read so far
    int64_t start_ = 0;
    int64_t interval_ = 0;
    int64_t row_ = 0;
    // Per-channel counts of numeric and non-numeric texts; firstBad_ holds the line number of the
    // first non-numeric one.
    std::vector<int64_t> values_, bad_, firstBad_;
    std::vector<std::string> firstBadText_;
};

} // namespace

TImportSummary TImportDataReader::Convert(const fs::path& source, const fs::path& datFile,
                                          const std::function<bool(int64_t, int64_t)>& progress) const {
    TTextLineReader reader(source, MaxLineLength);
    Converter converter(settings_, channels_, ExpectedColumns());
    TemporaryFile temp(datFile.string() + ".importing");
    temp.Open();
    // The header is written before any line, so the temporary file already holds it if a line
    // fails.
    temp.Write(converter.Header());

    std::string out;
    std::string_view line;
    int64_t n = 0;
    try {
        while (reader.Next(line)) {
            n = reader.LineNumber();
            // The return value is ignored; skipped and setup lines add nothing to out.
            converter.Line(line, n, out);
            if (out.size() >= (1u << 20)) {
                temp.Write(out);
                out.clear();
            }
            // Asks for progress only on lines whose number is a multiple of 4096. eCancelled is
            // not a LineFault, so it passes the catch, and the temporary file is removed on
            // unwinding.
            if (progress && (n & 0xFFF) == 0 && !progress(reader.BytesRead(), reader.FileSize())) throw eCancelled();
        }
    } catch (const LineFault& fault) {
        // n and line are set before Converter::Line runs, so they name the failing line.
        throw Error(source.string() + ": " + fault.Detail + "\nFailed in line " + std::to_string(n) + ": " +
                    std::string(line));
    }
    temp.Write(out);

    TImportSummary summary = converter.Summary();
    // Both checks run before CommitTo, so a file with no rows, or with no numeric value in any
    // channel, leaves no DAT file.
    if (summary.Rows == 0) throw Error(source.string() + ": No data lines found");
    bool anyValue = false;
    for (int64_t v : summary.Values) anyValue = anyValue || v > 0;
    if (!anyValue) {
        std::string text = source.string() + ": No channel got a value";
        for (const auto& w : summary.Warnings) text += "\n" + w;
        throw Error(text);
    }
    temp.CommitTo(datFile);
    // Reports completion; the callback's answer is ignored here.
    if (progress) progress(reader.FileSize(), reader.FileSize());
    return summary;
}

} // namespace ws
