/*
 * Reads a logger DAT file's data lines. Each line is split at the header's column separator into
 * an optional point number, the date and time (one field or two) and one value per channel. Each
 * readable value becomes a point in that channel's DatPointSink. DatDataLog counts skipped lines
 * and keeps the first MaxSkips of them with a shortened text, and it tracks whether times rise. A
 * sink writes straight into its array's buffer, so Finish must run before the array's count can be
 * relied on.
 */
#include "import/dat_data_lines.h"


#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/large_pages.h"
#include "core/text_codec.h"

namespace ws {

// A time equal to or below the previous one is a fault; only the first fault's line and kind are
// kept. FirstTime is kept so a merged log can compare this run's start with the run before it.
void DatDataLog::NoteTime(TDateTime time, int64_t line) {
    if (HaveTime && time <= LastTime) {
        const bool back = time < LastTime;
        ++(back ? BackwardLines : RepeatedLines);
        if (FirstFaultLine == 0) {
            FirstFaultLine = line;
            FirstFaultGoesBack = back;
        }
    }
    if (!HaveTime) {
        HaveTime = true;
        FirstTimeLine = line;
        FirstTime = time;
    }
    LastTime = time;
}

// Caches the array's buffer, count and capacity; until Finish or Grow the array's own count is
// stale.
void DatPointSink::Attach(ArrayOfSignalPoint& a) {
    array = &a;
    data = a.data();
    count = a.Count();
    capacity = a.Capacity();
}

void DatPointSink::Grow(uint64_t used, uint64_t total) {
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    if (capacity >= Max) throw DatReadFailure("a channel holds more than 2^31 points");
    // Worked example: capacity 1000, count 1000, 500 000 of 2 000 000 bytes read. The estimate is
    // 1000·4·1.02+64 = 4144, under total/2. Since less than 1 MiB has been read it is also capped
    // at 8000, so 4144 replaces the doubled 2000.
    int64_t wanted = capacity * 2;
    // Estimate the channel's total from the share of the range read so far, so a large file needs
    // one or two blocks instead of a dozen copies. Until a megabyte has been read the sample is too
    // small to trust and the growth is at most 8 times; a point takes at least two bytes of the
    // file, which bounds any estimate by the range's own size.
    if (used > 0 && total > used) {
        double estimate =
            static_cast<double>(count) * static_cast<double>(total) / static_cast<double>(used) * 1.02 + 64.0;
        estimate = std::min(estimate, static_cast<double>(total) / 2.0);
        if (used < (1u << 20)) estimate = std::min(estimate, static_cast<double>(capacity) * 8.0);
        if (estimate > static_cast<double>(wanted)) wanted = static_cast<int64_t>(estimate);
    }
    wanted = std::min(wanted, Max);
    // Sets the array's count to the points written so far before reserving, then re-reads the
    // buffer and capacity the reserve produced.
    Finish();
    array->Reserve(static_cast<int32_t>(wanted));
    data = array->data();
    capacity = array->Capacity();
    // Only the unwritten tail is advised, since the written points are already in place.
    AdviseLargePages(data + count, static_cast<size_t>(capacity - count) * sizeof(SignalPoint));
}

namespace {

// Splits at a separator of one or more characters into at most max fields; returns the number of
// fields the line has (capped at max).
size_t SplitFields(std::string_view line, std::string_view sep, std::string_view* out, size_t max) {
    size_t n = 0, start = 0;
    // A one-character separator (the usual tab) is searched with memchr. Fields past max are not
    // looked at, and the last field kept ends at its own separator.
    if (sep.size() == 1) {
        const char c = sep[0];
        const char* p = line.data();
        const char* e = p + line.size();
        while (n < max) {
            const char* q = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(e - p)));
            if (!q) {
                out[n++] = std::string_view(p, static_cast<size_t>(e - p));
                break;
            }
            out[n++] = std::string_view(p, static_cast<size_t>(q - p));
            p = q + 1;
        }
        return n;
    }
    while (n < max) {
        const size_t q = line.find(sep, start);
        if (q == std::string_view::npos) {
            out[n++] = line.substr(start);
            break;
        }
        out[n++] = line.substr(start, q - start);
        start = q + sep.size();
    }
    return n;
}

} // namespace

DatDataLineParser::DatDataLineParser(const TChartFileHeader& h, char thousandSeparator,
                                     std::vector<DatPointSink>& sinks, DatDataLog& log)
    : sinks_(sinks), log_(log), sep_(h.ColumnSeparatorText()), oneColumn_(h.DateAndTimeInOneColumn()) {
    fmt_.DateOrder = h.DateOrder;
    fmt_.DateSeparator = h.DateSeparatorChar();
    fmt_.TimeSeparator = h.TimeSeparatorChar();
    fmt_.DecimalSeparator = h.DecimalSeparatorChar();
    fmt_.ThousandSeparator = thousandSeparator;
    // Field 0 is the point number and field 1 the date (with its time when in one column). With
    // two columns the time is field 2 and values start at 3.
    valueStart_ = oneColumn_ ? 2 : 3;
    need_ = valueStart_ + sinks.size();
    fields_.resize(need_);
}

std::string DatDataLineParser::Snippet(std::string_view text) {
    std::string s = IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
    if (s.size() > 40) {
        size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        s.resize(cut);
        s += "...";
    }
    // Tabs and other control characters would garble a one-line message.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    return s;
}

void DatDataLineParser::Skip(int64_t line, std::string_view reason, std::string_view text) {
    ++log_.SkippedLines;
    if (log_.Skips.size() < log_.MaxSkips) log_.Skips.push_back({line, std::string(reason), Snippet(text)});
}

bool DatDataLineParser::ParseDate(std::string_view s, int64_t& day) {
    // A hit needs the exact same bytes. Only texts of up to 16 bytes are cached, so longer dates
    // are always parsed.
    if (cachedDateLen_ > 0 && s.size() == cachedDateLen_ && std::memcmp(s.data(), cachedDate_, s.size()) == 0) {
        day = cachedDay_;
        return true;
    }
    if (!ParseDatDate(s, fmt_, day)) return false;
    if (s.size() <= sizeof(cachedDate_)) {
        std::memcpy(cachedDate_, s.data(), s.size());
        cachedDateLen_ = s.size();
        cachedDay_ = day;
    }
    return true;
}

bool DatDataLineParser::ParseTime(std::string_view dateText, std::string_view timeText, TDateTime& t) {
    int32_t micro = 0;
    size_t cut = 0;
    // For "12:00:00.123,456" with ',' as thousands separator, 456 µs are split off. "12:00:00.123"
    // is parsed, and then 456/86400e6 days are added.
    const bool refine = MicrosecondSuffix(timeText, fmt_, micro, cut);
    if (refine) timeText = timeText.substr(0, cut);
    int64_t day;
    if (!ParseDate(dateText, day)) return false;
    double frac = 0;
    if (!timeText.empty() && !ParseDatTime(timeText, fmt_, frac)) return false;
    t = CombineDateTime(day, frac);
    if (refine) t += micro / 86400000000.0;
    return true;
}

void DatDataLineParser::Parse(std::string_view line, bool hasEnd, int64_t lineNumber, uint64_t used,
                              uint64_t total) {
    // Empty lines are neither points nor skips.
    if (line.empty()) return;
    const size_t n = SplitFields(line, sep_, fields_.data(), need_);
    // A final line without a line end is only dropped when it has too few fields; otherwise it is
    // read normally.
    if (!hasEnd && n < need_) {
        Skip(lineNumber, "incomplete last line", line);
        return;
    }
    int32_t number = -1;
    {
        const std::string_view nf = TrimField(fields_[0]);
        // A missing, "_" or non-integer number field gives -1 and does not reject the line.
        if (nf.find('_') != std::string_view::npos || !ParseDatInt(nf, number)) number = -1;
    }
    TDateTime time = 0;
    bool timeOk = false;
    if (oneColumn_) {
        if (n >= 2) {
            std::string_view dt = TrimField(fields_[1]);
            // The time text is the whole field; split it at the first blank.
            const size_t blank = dt.find(' ');
            if (blank == std::string_view::npos) {
                // A date without a blank reads as that day at midnight.
                timeOk = ParseTime(dt, {}, time);
            } else {
                std::string_view t = dt.substr(blank);
                while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
                timeOk = !t.empty() && ParseTime(dt.substr(0, blank), t, time);
            }
        }
    } else if (n >= 3) {
        // An empty time field leaves the date alone, as "date" + " " + "" reads.
        timeOk = ParseTime(TrimField(fields_[1]), TrimField(fields_[2]), time);
    }
    if (!timeOk) {
        Skip(lineNumber, "unreadable time in", line);
        return;
    }
    log_.NoteTime(time, lineNumber);
    const char dec = fmt_.DecimalSeparator;
    const size_t channels = sinks_.size();
    for (size_t c = 0; c < channels; ++c) {
        const size_t k = valueStart_ + c;
        // A short line gives its trailing channels no point for that time.
        if (k >= n) break;
        const std::string_view v = TrimField(fields_[k]);
        // Empty or "_" means no value; neither is counted as skipped.
        if (v.empty() || v.find('_') != std::string_view::npos) continue;
        double value;
        if (ParseDatNumber(v, dec, value))
            sinks_[c].Add(used, total, number, value, time);
        else
            ++log_.SkippedValues;
    }
}

} // namespace ws
