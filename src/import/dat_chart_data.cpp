/*
 * Loads a logger's tab-separated DAT text file into a tDATChartData document. LineSource streams
 * the file through one block buffer and hands out lines. Load checks the first line before it
 * clears the document; DatChartReader then turns the "#" header lines into the first header,
 * signal definitions and axes, and adds neutral definitions for any channels that are missing. The
 * data lines are read either in parts on several threads or line by line through
 * DatDataLineParser. Skip counts, line warnings and time-order faults are collected in a
 * DatDataLog and applied even when a read error ends the load.
 */
#include "import/dat_chart_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/read_warnings.h"
#include "core/text_codec.h"
#include "core/text_lines.h"
#include "core/user_interface.h"
#include "import/dat_data_lines.h"
#include "import/dat_line_parser.h"
#include "import/dat_parallel_read.h"
#include "import/recorder_models.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

using ReadFailure = DatReadFailure;

// Streams a file line by line through one block buffer; lines are views into the buffer, valid
// until the next call. Never holds more than one block plus the longest allowed line.
class LineSource {
public:
    static constexpr size_t BlockSize = 1u << 20;

    // After the shift in Refill, at most MaxLineLength unfinished bytes remain (a longer line
    // throws), so each read has room for at least BlockSize + 1 new bytes.
    explicit LineSource(const std::filesystem::path& path)
        : cap_(tDATChartData::MaxLineLength + BlockSize + 1), buf_(std::make_unique_for_overwrite<char[]>(cap_)) {
        // Opened in binary mode so that CR LF pairs reach FindLineBreak untranslated, letting the
        // code itself tell CR LF, LF and lone CR apart.
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) throw ReadFailure("the file cannot be opened");
        std::error_code ec;
        // The size is used only for progress; when it cannot be read it becomes 0, and Refill then
        // reports no progress.
        const auto size = std::filesystem::file_size(path, ec);
        fileSize_ = ec ? 0 : static_cast<uint64_t>(size);
    }
    ~LineSource() {
        if (file_) std::fclose(file_);
    }
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // False at the end of the file. hasLineEnd is false only for a last line without a line end.
    // Lines end at CR LF, LF or a lone CR.
    bool Next(std::string_view& line, bool& hasLineEnd) {
        // Each pass either returns a line or, when the buffer holds no complete line, refills it;
        // scan_ marks where the search stopped, so bytes already searched are not searched again.
        for (;;) {
            if (scan_ < end_) {
                const std::string_view data(buf_.get(), end_);
                const size_t pos = FindLineBreak(data, scan_);
                if (pos == std::string_view::npos) {
                    scan_ = end_;
                } else if (data[pos] == '\r' && pos + 1 == end_ && !eof_) {
                    // Whether an LF follows this CR is told by the next block.
                    scan_ = pos;
                } else {
                    Emit(line, pos);
                    // A CR LF pair is one line end and both bytes are skipped; with "a\r\nb" the
                    // line is "a" and the next one begins at index 3.
                    const bool crLf = data[pos] == '\r' && pos + 1 < end_ && data[pos + 1] == '\n';
                    begin_ = scan_ = pos + (crLf ? 2 : 1);
                    hasLineEnd = true;
                    return true;
                }
            }
            // Reached only when no line break follows begin_, so an unfinished line longer than
            // the limit is refused before it could outgrow the buffer.
            if (end_ - begin_ > tDATChartData::MaxLineLength) TooLong();
            if (eof_) {
                // At the end of the file, leftover bytes form a last line without a line end; with
                // none left, the file is finished.
                if (begin_ == end_) return false;
                Emit(line, end_);
                begin_ = scan_ = end_;
                hasLineEnd = false;
                return true;
            }
            Refill();
        }
    }

    // The number of lines handed out so far, which is the 1-based number of the line last
    // returned.
    int64_t LineNumber() const { return lineNumber_; }
    // File offset of a character of the current block (a line view's data()).
    uint64_t OffsetOf(const char* p) const { return base_ + static_cast<uint64_t>(p - buf_.get()); }
    // The file offset of the first byte not yet handed out, that is, just past the last line and
    // its line end.
    uint64_t Consumed() const { return base_ + begin_; }
    uint64_t FileSize() const { return fileSize_; }

private:
    void Emit(std::string_view& line, size_t stop) {
        size_t len = stop - begin_;
        ++lineNumber_;
        if (len > tDATChartData::MaxLineLength) TooLong();
        line = std::string_view(buf_.get() + begin_, len);
        if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
            utf8Bom = true;
        }
    }
    [[noreturn]] void TooLong() const {
        throw ReadFailure("line " + std::to_string(lineNumber_ + 1) + " is longer than " +
                          std::to_string(tDATChartData::MaxLineLength) + " bytes");
    }
    void Refill() {
        // Moves the unfinished line to the front and adds the dropped bytes to base_, so OffsetOf
        // stays right; with begin_ 900 and end_ 1000, 100 bytes move to index 0 and base_ grows by
        // 900.
        if (begin_ > 0) {
            std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
            base_ += begin_;
            end_ -= begin_;
            scan_ -= begin_;
            begin_ = 0;
        }
        if (fileSize_ > 0) ReportProgress(static_cast<double>(base_ + end_) / static_cast<double>(fileSize_));
        const size_t n = std::fread(buf_.get() + end_, 1, cap_ - end_, file_);
        // A zero-byte read is an error only when ferror says so; otherwise it marks the end of the
        // file.
        if (n == 0) {
            if (std::ferror(file_)) throw ReadFailure("the file cannot be read");
            eof_ = true;
            return;
        }
        // Only the bytes just read are searched, because earlier ones were checked when they
        // arrived.
        if (std::memchr(buf_.get() + end_, 0, n))
            throw ReadFailure("the file holds NUL bytes; it is not a text file");
        end_ += n;
    }

    size_t cap_;
    std::unique_ptr<char[]> buf_;
    std::FILE* file_ = nullptr;
    uint64_t fileSize_ = 0;
    uint64_t base_ = 0;  // file offset of buf_[0]
    size_t begin_ = 0, scan_ = 0, end_ = 0;
    bool eof_ = false;
    int64_t lineNumber_ = 0;

public:
    bool utf8Bom = false;
};

// Splits at every tab and trims each field; the result always holds at least one field, so f[0]
// exists even for an empty line. "a\t\tb" gives "a", "" and "b".
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(TrimField(line.substr(start)));
            return fields;
        }
        fields.push_back(TrimField(line.substr(start, tab - start)));
        start = tab + 1;
    }
}

// Drops trailing bytes up to and including the space, among them tabs and CR; the unsigned cast
// keeps bytes above 127, such as parts of UTF-8 characters, from being taken as blanks.
std::string RightTrim(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

// An empty string gives '\0', which never equals the flag characters the header lines compare
// against.
char LastChar(std::string_view s) { return s.empty() ? '\0' : s.back(); }

// The text after ":" and one further character (the separating tab); the second character of the
// line when there is no ":".
std::string_view AfterColon(std::string_view s) {
    const size_t colon = s.find(':');
    const size_t start = colon == std::string_view::npos ? 1 : colon + 2;
    return start >= s.size() ? std::string_view() : s.substr(start);
}

// "T1 (°C)" gives "T1"; text without "(" is only trimmed.
std::string_view BeforeParen(std::string_view s) {
    const size_t p = s.find('(');
    return TrimField(p == std::string_view::npos ? s : s.substr(0, p));
}

// Text inside the parentheses (without the closing one); nullopt without "(".
std::optional<std::string> InsideParen(std::string_view s) {
    // "T1 (°C)" gives "°C"; "x (a" gives "a", since a missing ")" is tolerated; rfind keeps any
    // inner ")" of nested parentheses.
    const size_t p = s.find('(');
    if (p == std::string_view::npos) return std::nullopt;
    std::string_view inner = s.substr(p + 1);
    const size_t q = inner.rfind(')');
    if (q != std::string_view::npos) inner = inner.substr(0, q);
    return std::string(inner);
}

// Empty fields become nullopt, so Resolve is given no name at all rather than an empty one.
std::optional<std::string> NonEmpty(std::string_view s) {
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::string Snippet(std::string_view text) { return DatDataLineParser::Snippet(text); }

} // namespace

// Everything one Load needs; the document is filled directly so that the points read before a
// read error stay.
class DatChartReader {
public:
    // Holds references only; the document, the catalogue and the line source must outlive the
    // reader.
    DatChartReader(tDATChartData& doc, tSignalDefinitionManager& catalogue, LineSource& src)
        : doc_(doc), catalogue_(catalogue), src_(src) {}

    // Parses header lines; returns false when the file ended inside the header.
    bool ReadHeader(std::string_view firstLine, bool firstHasEnd, std::string_view& dataLine, bool& dataHasEnd);
    void CompleteDefinitions();
    // The data lines from the first one on: in parts on several threads when parts > 1 and the file
    // allows it, else line by line.
    void ReadData(std::string_view firstLine, bool firstHasEnd, int parts);

private:
    struct Axis {
        std::string Name;
        // A single space is the unit also given to a channel line that names none, so both cases
        // resolve alike.
        std::string Unit = " ";
        bool Inverted = false;
    };

    void HeaderLine(std::string_view raw);
    void ChannelLine(const std::vector<std::string_view>& f, bool withLabel);
    void SeriesLine(const std::vector<std::string_view>& f);
    void AddDefinition(SignalUnitPtr unit, std::string_view decimals, bool inverted);
    SignalUnitPtr Resolve(std::string_view group, std::optional<std::string> unitName,
                          std::optional<std::string> shortName, std::optional<std::string> symbol);
    void ReadDataLines(std::string_view line, bool hasEnd, DatDataLog& log);
    void Apply(const DatDataLog& log);

    tDATChartData& doc_;
    tSignalDefinitionManager& catalogue_;
    LineSource& src_;
    // Axes from "## Axis" lines, keyed by their number and looked up by later "## Series" lines; a
    // later line with the same number replaces an earlier one.
    std::map<int32_t, Axis> axes_;
};

SignalUnitPtr DatChartReader::Resolve(std::string_view group, std::optional<std::string> unitName,
                                 std::optional<std::string> shortName, std::optional<std::string> symbol) {
    // A nameless group would be created otherwise; such a channel gets the neutral unit instead.
    SignalUnitPtr unit = catalogue_.FindOrCreateUnit(std::string(group), unitName, !group.empty() || unitName,
                                                     shortName, symbol);
    // A null unit from the catalogue falls back to its neutral unit, so every definition has a
    // unit.
    return unit ? unit : catalogue_.NoUnit();
}

void DatChartReader::AddDefinition(SignalUnitPtr unit, std::string_view decimals, bool inverted) {
    auto def = std::make_unique<TSignalDefinition>(std::move(unit));
    int32_t d = 0;
    // Decimals are set only when the field parses as a whole number; otherwise the definition
    // keeps its own default.
    if (ParseDatInt(decimals, d)) def->SetDecimals(d);
    def->Inverted = inverted;
    doc_.definitions_.Add(std::move(def));
}

void DatChartReader::ChannelLine(const std::vector<std::string_view>& f, bool withLabel) {
    // Missing fields read as empty. f[1] is the label (used only on #99 lines), f[2] the channel
    // with an optional "(unit)", f[3] a description with an optional unit, f[4] the decimals, and
    // a "2" in f[5] marks the channel inverted. "#9\t\tT1\tWater (°C)\t1\t2" gives group "T1",
    // unit "°C", short name "Water", 1 decimal, inverted.
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    const std::string_view chan = field(2), second = field(3);
    std::optional<std::string> unit = InsideParen(second);
    if (!unit) unit = InsideParen(chan);
    if (!unit) unit = " ";
    const std::string_view name = BeforeParen(chan);
    const std::string_view description = BeforeParen(second);
    SignalUnitPtr u = Resolve(name, withLabel ? NonEmpty(field(1)) : std::nullopt, NonEmpty(description), unit);
    AddDefinition(std::move(u), field(4), field(5) == "2");
}

void DatChartReader::SeriesLine(const std::vector<std::string_view>& f) {
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    const std::string_view kind = field(1);
    // Axis lines carry their number in f[2], "name (unit)" in f[3] and "TRUE" in f[5] for
    // inverted; Series lines carry their axis number in f[5], their name in f[6] and decimals in
    // f[7].
    if (kind == "Axis") {
        int32_t n = 0;
        if (!ParseDatInt(field(2), n)) return;
        Axis a;
        const std::string_view text = field(3);
        a.Name = std::string(BeforeParen(text));
        if (auto u = InsideParen(text)) a.Unit = *u;
        a.Inverted = field(5) == "TRUE";
        axes_[n] = std::move(a);
    } else if (kind == "Series") {
        int32_t n = 0;
        Axis axis;
        // A series whose axis number does not parse or is unknown uses a default axis: no name,
        // unit " ", not inverted.
        if (ParseDatInt(field(5), n)) {
            auto it = axes_.find(n);
            if (it != axes_.end()) axis = it->second;
        }
        const std::string_view seriesName = BeforeParen(field(6));
        SignalUnitPtr u = axis.Unit == "bpm" ? catalogue_.HeartRateUnit()
                                             : Resolve(axis.Name, std::nullopt, NonEmpty(seriesName), axis.Unit);
        AddDefinition(std::move(u), field(7), axis.Inverted);
        // Each series line adds a channel, so the channel count follows the number of definitions
        // and overrides a count from a #4 line.
        doc_.FirstHeader()->ChannelCount = doc_.definitions_.Count();
    }
}

void DatChartReader::HeaderLine(std::string_view raw) {
    // Header texts are Windows-1252 on disk; a file that is already UTF-8 is kept as it is.
    const std::string full = src_.utf8Bom || IsValidUtf8(raw) ? std::string(raw) : Cp1252ToUtf8(raw);
    // Fields and last characters ignore trailing blanks; markers are searched in the whole line.
    const std::string text = RightTrim(full);
    const std::vector<std::string_view> f = SplitTabs(text);
    TChartFileHeader& h = *doc_.FirstHeader();
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };

    // A first field of exactly "##" after trimming marks an axis or series line; other kinds of
    // "##" lines add nothing.
    if (f[0] == "##") {
        SeriesLine(f);
        return;
    }
    int32_t number = 0;
    {
        // ReadHeader calls this only for lines whose first field holds a "#", so the text after it
        // is the line's number; text that is not a number counts as 0, so "#x" is taken as the
        // date line.
        const size_t hash = f[0].find('#');
        if (!ParseDatInt(TrimField(f[0].substr(hash + 1)), number)) number = 0;
    }
    switch (number) {
        case 0:
            if (f.size() > 2) h.HeaderDate = std::string(f[2]);
            return;
        case 1:
            if (f.size() > 2) {
                h.Recorder = std::string(f[2]);
                if (const int32_t model = FindRecorderModel(h.Recorder)) h.RecorderModel = model;
            }
            return;
        case 2:
            // A "1" means no separate date and time columns (0); any other value means 1.
            if (f.size() > 2) h.DateTimeColumns = f[2] == "1" ? 0 : 1;
            return;
        case 33:
        case 35:
            if (f.size() > 2) ParseDatInt(f[2], h.HeaderNumber33);
            return;
        case 34:
            if (f.size() > 2) ParseDatInt(f[2], h.HeaderNumber34);
            return;
        default: break;
    }
    // The flag tests use the right-trimmed text, so "#5\tSep:\t1  " still ends in '1'.
    const std::string_view line = text;
    auto has = [&](std::string_view marker) { return Contains(full, marker); };
    if (has("#4\t")) {
        // The loggers keep the count in one byte. Anything outside 1..255 is damage: cut to a byte
        // it would turn into a wrong count (-1 into 255 channels), so the file is refused.
        const std::string_view text = TrimField(AfterColon(line));
        int32_t v = 0;
        if (!ParseDatInt(text, v) || v < 1 || v > tDATChartData::MaxChannels)
            throw Error("Invalid DAT File: " + doc_.fileName_.string() + ", line " + std::to_string(src_.LineNumber()) +
                        ": the channel count \"" + Snippet(text) + "\" is not a whole number from 1 to " +
                        std::to_string(tDATChartData::MaxChannels));
        h.ChannelCount = v;
    } else if (has("#5\t")) {
        // Only a final '1' gives separator 1; any other last character gives 0.
        h.ColumnSeparator = LastChar(line) == '1' ? 1 : 0;
    } else if (has("#6\t")) {
        const char c = LastChar(line);
        // A final '1' or '.' gives 1; "#6\tDecimal:\t," gives 0.
        h.DecimalSeparator = c == '1' || c == '.' ? 1 : 0;
    } else if (has("#7\t")) {
        // Only lines of exactly four fields are read: f[2] is the order and f[3] the separator.
        // The order pattern is built from DateSeparatorText(), so it is computed only after
        // DateSeparator is set.
        if (f.size() == 4) {
            const std::string_view sep = f[3], order = f[2];
            h.DateSeparator = sep == "1" || sep == "/" ? 1 : sep == "2" || sep == "-" ? 2 : 0;
            const std::string s = h.DateSeparatorText();
            h.DateOrder = order == "1" || order == "mm" + s + "dd" + s + "yyyy" ? 1 : 0;
        }
    } else if (has("#8\t")) {
        const char c = LastChar(line);
        h.TimeSeparator = c == '1' || c == '.' ? 1 : 0;
    } else if (has("#11")) {
        // The correction flags add their texts in the order their lines appear.
        if (LastChar(line) == '1') h.Corrections += "-Reconverted";
    } else if (has("#12")) {
        if (LastChar(line) == '1') h.Corrections += "- No Temp. Cor.";
    } else if (has("#13")) {
        if (LastChar(line) == '1') h.Corrections += "- Pressure Offset Cor.";
    } else if (has("#20\t")) {
        h.HeaderNote = std::string(AfterColon(line));
    } else if (has("#36\t")) {
        if (f.size() > 2) ParseDatInt(f[2], doc_.seriesKind_);
    } else if (has("#98\t")) {
        doc_.description_ = std::string(field(2));
    } else {
        static constexpr std::string_view kChannelMarkers[] = {"#9", "#10", "#14", "#18", "#22",
                                                               "#23", "#24", "#25", "#99"};
        for (std::string_view m : kChannelMarkers)
            if (has(m)) {
                // Only as many channel lines become definitions as ChannelCount allows at that
                // point; the rest are ignored, so a channel line that comes before the #4 line can
                // be dropped.
                if (doc_.definitions_.Count() < h.ChannelCount) ChannelLine(f, has("#99"));
                return;
            }
    }
}

// The first line whose first field has no "#" is the first data line; its view stays valid only
// until the source is advanced again, and ReadData is the next to do that.
bool DatChartReader::ReadHeader(std::string_view line, bool hasEnd, std::string_view& dataLine, bool& dataHasEnd) {
    for (;;) {
        const size_t tab = line.find('\t');
        const std::string_view first = tab == std::string_view::npos ? line : line.substr(0, tab);
        if (!Contains(first, "#")) {
            dataLine = line;
            dataHasEnd = hasEnd;
            return true;
        }
        HeaderLine(line);
        if (!src_.Next(line, hasEnd)) return false;
    }
}

void DatChartReader::CompleteDefinitions() {
    TChartFileHeader& h = *doc_.FirstHeader();
    // Fewer channel lines than channels: the remaining channels get the neutral unit, so every
    // point array has a definition at its index.
    while (doc_.definitions_.Count() < h.ChannelCount) {
        auto def = std::make_unique<TSignalDefinition>(catalogue_.NoUnit());
        doc_.definitions_.Add(std::move(def));
    }
    for (int32_t i = 0; i < doc_.definitions_.Count(); ++i) {
        TSignalDefinition* d = doc_.definitions_.Get(i);
        if (d->FileSource.empty()) d->FileSource = h.Recorder;
    }
}

// The counts add to those already in the document, while the time-order faults replace the earlier
// ones.
void DatChartReader::Apply(const DatDataLog& log) {
    doc_.skippedLines_ += log.SkippedLines;
    doc_.skippedValues_ += log.SkippedValues;
    for (const DatDataLog::Skip& s : log.Skips)
        doc_.warnings_.push_back("Line " + std::to_string(s.Line) + ": " + s.Reason + " \"" + s.Text + "\"; line skipped");
    doc_.timeOrder_ = {log.FirstFaultLine, log.FirstFaultGoesBack, log.BackwardLines, log.RepeatedLines};
}

void DatChartReader::ReadDataLines(std::string_view line, bool hasEnd, DatDataLog& log) {
    const int32_t channels = doc_.points_.Count();
    // One sink per point array, in channel order, so a value's column selects the array of the
    // same index.
    std::vector<DatPointSink> sinks(static_cast<size_t>(channels));
    for (int32_t i = 0; i < channels; ++i) sinks[static_cast<size_t>(i)].Attach(doc_.points_.GetArray(i));
    // Keeps the counts right when a read error ends the load: the points read so far stay.
    struct FinishAll {
        std::vector<DatPointSink>& s;
        // Runs on a normal end and when an exception leaves, so the arrays' counts include the
        // points read before a failure.
        ~FinishAll() {
            for (auto& x : s) x.Finish();
        }
    } finishAll{sinks};
    DatDataLineParser parser(*doc_.FirstHeader(), Regional().ThousandSeparator, sinks, log);
    bool more = true;
    while (more) {
        CheckStop("load");
        // The line number, bytes consumed and file size travel with each line, for warnings and
        // progress.
        parser.Parse(line, hasEnd, src_.LineNumber(), src_.Consumed(), src_.FileSize());
        more = src_.Next(line, hasEnd);
    }
}

void DatChartReader::ReadData(std::string_view line, bool hasEnd, int parts) {
    DatDataLog log;
    log.MaxSkips = tDATChartData::MaxLineWarnings;
    if (parts > 1) {
        DatParallelRead read;
        read.File = doc_.fileName_;
        // The parallel read starts at the first data line's file offset and line number; the
        // source itself is not advanced here.
        read.DataOffset = src_.OffsetOf(line.data());
        read.FirstLine = src_.LineNumber();
        read.Header = doc_.FirstHeader();
        read.ThousandSeparator = Regional().ThousandSeparator;
        read.Parts = parts;
        read.MaxLineLength = tDATChartData::MaxLineLength;
        read.MaxSkips = tDATChartData::MaxLineWarnings;
        std::vector<ArrayOfSignalPoint*> arrays;
        for (int32_t i = 0; i < doc_.points_.Count(); ++i) arrays.push_back(&doc_.points_.GetArray(i));
        if (ReadDatDataInParallel(read, arrays, log)) {
            Apply(log);
            return;
        }
        // When the parallel read declines, its counts are dropped so they are not added twice, and
        // the same first line, still valid, is read again line by line.
        log = DatDataLog{};
        log.MaxSkips = tDATChartData::MaxLineWarnings;
    }
    // What was read before a failure is kept and reported.
    try {
        ReadDataLines(line, hasEnd, log);
    } catch (...) {
        Apply(log);
        throw;
    }
    Apply(log);
}

tDATChartData::tDATChartData(tSignalDefinitionManager* catalogue) : catalogue_(catalogue) {}

// A configured thread count wins; otherwise the smallest of the core count, MaxReadThreads and the
// data size divided by MinBytesPerThread. With 8 cores and data of 3 × MinBytesPerThread this
// gives 3, and below 2 × MinBytesPerThread it gives at most 1, so the read is sequential.
int tDATChartData::ReadParts(uint64_t dataBytes) const {
    if (readThreads_ > 0) return readThreads_;
    // hardware_concurrency() may report 0; the max makes that one core.
    const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<uint64_t>({cores, MaxReadThreads, dataBytes / MinBytesPerThread}));
}

// Resets everything read from a file; fileName_, the catalogue and the thread setting stay.
void tDATChartData::Clear() {
    description_.clear();
    seriesKind_ = 0;
    headers_.Clear();
    definitions_.Clear();
    points_.Clear();
    history_.clear();
    skippedLines_ = skippedValues_ = 0;
    warnings_.clear();
    timeOrder_ = {};
}

std::string tDATChartData::TimeOrderWarning() const {
    const TimeOrderFaults& f = timeOrder_;
    // An empty text means no fault in time order.
    if (f.FirstLine == 0) return {};
    std::string text = fileName_.string() + ", line " + std::to_string(f.FirstLine) +
                       (f.FirstGoesBack ? ": the time goes back" : ": the time repeats that of the line before");
    text += " (" + std::to_string(f.BackwardLines) + " line(s) earlier than the line before, " +
            std::to_string(f.RepeatedLines) + " repeating its time).";
    if (f.BackwardLines > 0) text += " The points were sorted by time; equal times keep their order in the file.";
    else text += " Points with equal times are kept in their order in the file.";
    return text;
}

void tDATChartData::SortByTime(MultiArrayOfSignalPoint& points) {
    for (int32_t c = 0; c < points.Count(); ++c) {
        ArrayOfSignalPoint& a = points.GetArray(c);
        // A stable sort keeps points with equal times in file order, as the warning text says.
        std::stable_sort(a.data(), a.data() + a.Count(),
                         [](const SignalPoint& x, const SignalPoint& y) { return x.Time < y.Time; });
    }
}

void tDATChartData::Load(const std::filesystem::path& fileName, bool withData) {
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (ec || !std::filesystem::exists(status)) throw Error("File not found: " + fileName.string());
    if (!std::filesystem::is_regular_file(status))
        throw Error("Invalid DAT File: " + fileName.string() + " is not a file (a folder or a device)");

    // Failures while reading are reported with this generic text; the detail goes to warnings_.
    const std::string readError = "Error in reading " + fileName.string();
    std::unique_ptr<LineSource> src;
    std::string_view line;
    bool hasEnd = false;
    // A failure in this block replaces warnings_ but leaves the document's data untouched.
    try {
        src = std::make_unique<LineSource>(fileName);
        // Checked before anything changes, so a file that is not a DAT file leaves the document as it was.
        if (!src->Next(line, hasEnd))
            throw Error("Invalid DAT File: " + fileName.string() + " is empty");
        if (line.find('#') == std::string_view::npos)
            throw Error("Invalid DAT File: " + fileName.string() +
                        ", line 1: not a logger header line (header lines start with \"#\")");
    } catch (const ReadFailure& e) {
        warnings_ = {std::string("Error in reading: ") + e.what()};
        throw Error(readError);
    }

    // Everything below changes the document, and on a read error it keeps what was read so far.
    Clear();
    fileName_ = fileName;
    // Without a catalogue of its own, the document uses the global signal definition manager.
    tSignalDefinitionManager& catalogue = catalogue_ ? *catalogue_ : SignalDefinitionManager();
    DatChartReader reader(*this, catalogue, *src);
    try {
        headers_.NewHeader();
        std::string_view dataLine;
        bool dataHasEnd = false;
        const bool haveData = reader.ReadHeader(line, hasEnd, dataLine, dataHasEnd);
        reader.CompleteDefinitions();
        // Without data, only the header and the definitions are loaded.
        if (!withData) return;
        const TChartFileHeader& first = *headers_.Get(0);
        for (int32_t i = 0; i < first.ChannelCount; ++i) points_.Add(std::make_unique<ArrayOfSignalPoint>(100));
        // Copies of the first header are added until each point array has a header at its index.
        while (headers_.Count() < points_.Count()) {
            auto copy = std::make_unique<TChartFileHeader>();
            copy->CopyFrom(first);
            headers_.Add(std::move(copy));
        }
        if (haveData) {
            if (first.ColumnSeparator != 0 && first.ColumnSeparator != 1)
                warnings_.push_back("The header names no column separator (line 5); data lines cannot be split");
            // The data size runs from the first data line to the end of the file; a file size of 0
            // from a failed query makes the subtraction wrap.
            reader.ReadData(dataLine, dataHasEnd, ReadParts(src->FileSize() - src->OffsetOf(dataLine.data())));
        }
    } catch (const ReadFailure& e) {
        warnings_.push_back(std::string("Error in reading: ") + e.what());
        throw Error(readError);
    } catch (const std::bad_alloc&) {
        warnings_.push_back("Error in reading: not enough memory");
        throw Error(readError);
    }
    // Points are sorted only when some line went back in time; repeated times alone keep file
    // order.
    if (timeOrder_.BackwardLines > 0) SortByTime(points_);
    if (timeOrder_.FirstLine > 0) ReportReadWarning(TimeOrderWarning());
    // Only the first MaxLineWarnings skipped lines get a warning each, so MaxLineWarnings + 5
    // skips add "5 further data lines skipped".
    if (skippedLines_ > static_cast<int64_t>(MaxLineWarnings))
        warnings_.push_back(std::to_string(skippedLines_ - static_cast<int64_t>(MaxLineWarnings)) +
                            " further data lines skipped");
    if (skippedValues_ > 0)
        warnings_.push_back(std::to_string(skippedValues_) + " value fields are not numbers and were skipped");
}

void tDATChartData::FillProjectHistory(const std::string& projectFileName) {
    // Filled only once; a second call keeps the entries already there.
    if (!history_.empty()) return;
    history_.push_back({projectFileName, "PROJ", "Project: " + projectFileName});
    const std::string dat = fileName_.string();
    history_.push_back({dat, "DAT", "DAT file: " + dat});
}

bool tDATChartData::FindTime(const SignalPoint* values, int32_t count, TDateTime time, int32_t& index) {
    return ws::FindTime(values, count, time, index);
}

bool tDATChartData::FindTimeInChannel(const tDATChartData& document, int32_t channel, TDateTime time,
                                      int32_t& index) {
    // channel must be a valid array index of document's points.
    const ArrayOfSignalPoint& a = document.points_.GetArray(channel);
    return ws::FindTime(a.data(), a.Count(), time, index);
}

} // namespace ws
