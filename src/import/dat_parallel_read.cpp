#include "import/dat_parallel_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <thread>

#include "core/errors.h"
#include "core/large_pages.h"
#include "core/text_lines.h"
#include "core/user_interface.h"

namespace ws {

namespace {

// The data lines' bytes, read into memory by one thread per slice. A copy rather than a mapping: a
// file cut short by another program while it is read must end in a message, not in a crash.
class DataBytes {
public:
    // False when the file cannot be opened or read, or holds no more than offset bytes.
    bool Read(const std::filesystem::path& path, uint64_t offset, size_t slices) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > offset;
        if (ok) {
            size_ = static_cast<size_t>(static_cast<uint64_t>(st.st_size) - offset);
            bytes_ = std::make_unique_for_overwrite<char[]>(size_);
            AdviseLargePages(bytes_.get(), size_);
            std::atomic<bool> allRead{true};
            auto slice = [&](size_t k) {
                size_t at = size_ / slices * k;
                const size_t end = k + 1 == slices ? size_ : size_ / slices * (k + 1);
                while (at < end) {
                    const ssize_t got = ::pread(fd, bytes_.get() + at, end - at, static_cast<off_t>(offset + at));
                    if (got < 0 && errno == EINTR) continue;
                    if (got <= 0) {
                        allRead.store(false);
                        return;
                    }
                    at += static_cast<size_t>(got);
                }
            };
            {
                std::vector<std::jthread> threads;
                for (size_t k = 1; k < slices; ++k) threads.emplace_back(slice, k);
                slice(0);
            }
            ok = allRead.load();
        }
        ::close(fd);
        return ok;
    }
    std::string_view Text() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
};

// Raised by a part that found a line the line-by-line reader must report itself.
struct NeedsSequentialRead {};

// Start of the line after the first line end at or after pos (a CR LF counts as one), or the end.
size_t NextLineStart(std::string_view text, size_t pos) {
    const size_t q = FindLineBreak(text, pos);
    if (q == std::string_view::npos) return text.size();
    return q + (text[q] == '\r' && q + 1 < text.size() && text[q + 1] == '\n' ? 2 : 1);
}

struct Part {
    size_t Begin = 0, End = 0;
    std::vector<std::unique_ptr<ArrayOfSignalPoint>> Own;  // parts after the first
    std::vector<ArrayOfSignalPoint*> Arrays;
    DatDataLog Log;
    int64_t Lines = 0;
    std::exception_ptr Failure;
};

// Parses one part with line numbers counted from 1 within the part; raises NeedsSequentialRead for a
// NUL byte or an overlong line. The first part estimates its
// arrays from the whole text, so they usually hold every point without another copy.
void ReadPart(const DatParallelRead& read, std::string_view text, Part& part, bool first,
              const std::atomic<bool>& abandon) {
    std::vector<DatPointSink> sinks(part.Arrays.size());
    for (size_t c = 0; c < sinks.size(); ++c) sinks[c].Attach(*part.Arrays[c]);
    struct FinishAll {
        std::vector<DatPointSink>& s;
        ~FinishAll() {
            for (auto& x : s) x.Finish();
        }
    } finishAll{sinks};
    part.Log.MaxSkips = read.MaxSkips;
    DatDataLineParser parser(*read.Header, read.ThousandSeparator, sinks, part.Log);
    const std::string_view own = text.substr(0, part.End);
    // The line-by-line reader names a NUL byte itself; each part looks through its own bytes.
    if (std::memchr(own.data() + part.Begin, 0, part.End - part.Begin)) throw NeedsSequentialRead{};
    const uint64_t total = first ? text.size() : part.End - part.Begin;
    const uint64_t reportEvery = 1u << 22;
    uint64_t nextReport = reportEvery;
    size_t pos = part.Begin;
    while (pos < part.End) {
        CheckStop("load");
        if (abandon.load(std::memory_order_relaxed)) return;
        const size_t q = FindLineBreak(own, pos);
        const bool hasEnd = q != std::string_view::npos;
        const size_t stop = hasEnd ? q : part.End;
        if (stop - pos > read.MaxLineLength) throw NeedsSequentialRead{};
        const size_t next = hasEnd ? NextLineStart(own, q) : part.End;
        ++part.Lines;
        const uint64_t used = next - part.Begin;
        parser.Parse(own.substr(pos, stop - pos), hasEnd, part.Lines, used, total);
        if (first && used >= nextReport) {
            nextReport += reportEvery;
            // The parts run side by side, so the first one's share stands for all of them.
            const double done = static_cast<double>(read.DataOffset) +
                                static_cast<double>(used) * static_cast<double>(read.Parts);
            ReportProgress(std::min(1.0, done / static_cast<double>(read.DataOffset + text.size())));
        }
        pos = next;
    }
}

// Adds a part's record, its line numbers moved by offset, after what came before it.
void MergeLog(DatDataLog& into, const DatDataLog& part, int64_t offset) {
    into.SkippedLines += part.SkippedLines;
    into.SkippedValues += part.SkippedValues;
    for (const DatDataLog::Skip& s : part.Skips) {
        if (into.Skips.size() >= into.MaxSkips) break;
        into.Skips.push_back({s.Line + offset, s.Reason, s.Text});
    }
    if (!part.HaveTime) return;
    // The part's first time against the last one before the part comes before any fault inside it.
    into.NoteTime(part.FirstTime, part.FirstTimeLine + offset);
    into.BackwardLines += part.BackwardLines;
    into.RepeatedLines += part.RepeatedLines;
    if (into.FirstFaultLine == 0 && part.FirstFaultLine != 0) {
        into.FirstFaultLine = part.FirstFaultLine + offset;
        into.FirstFaultGoesBack = part.FirstFaultGoesBack;
    }
    into.LastTime = part.LastTime;
}

void EmptyArrays(const std::vector<ArrayOfSignalPoint*>& arrays) {
    for (ArrayOfSignalPoint* a : arrays) a->SetCountUninitialised(0);
}

} // namespace

bool ReadDatDataInParallel(const DatParallelRead& read, const std::vector<ArrayOfSignalPoint*>& arrays,
                           DatDataLog& log) {
    const size_t parts = static_cast<size_t>(std::max(1, read.Parts));
    DataBytes bytes;
    if (!bytes.Read(read.File, read.DataOffset, parts)) return false;
    const std::string_view text = bytes.Text();

    std::vector<Part> p(parts);
    size_t begin = 0;
    for (size_t k = 0; k < parts; ++k) {
        p[k].Begin = begin;
        const size_t cut = k + 1 == parts ? text.size() : std::max(begin, text.size() / parts * (k + 1));
        p[k].End = k + 1 == parts ? text.size() : (cut == 0 ? 0 : NextLineStart(text, cut - 1));
        // A cut inside a CR LF lands after it: NextLineStart from the byte before the cut finds the
        // line end that the cut falls in or follows.
        if (p[k].End < begin) p[k].End = begin;
        begin = p[k].End;
        if (k == 0) {
            p[k].Arrays = arrays;
        } else {
            for (size_t c = 0; c < arrays.size(); ++c) {
                p[k].Own.push_back(std::make_unique<ArrayOfSignalPoint>(100));
                p[k].Arrays.push_back(p[k].Own.back().get());
            }
        }
    }

    std::atomic<bool> abandon{false};
    auto run = [&](size_t k) {
        try {
            ReadPart(read, text, p[k], k == 0, abandon);
        } catch (...) {
            p[k].Failure = std::current_exception();
            abandon.store(true);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (size_t k = 1; k < parts; ++k) threads.emplace_back(run, k);
        run(0);
    }

    bool fallBack = false;
    for (const Part& part : p) {
        if (!part.Failure) continue;
        try {
            std::rethrow_exception(part.Failure);
        } catch (const eCancelled&) {
            throw;
        } catch (...) {
            fallBack = true;
        }
    }
    if (fallBack) {
        EmptyArrays(arrays);
        return false;
    }

    for (size_t c = 0; c < arrays.size(); ++c) {
        int64_t total = 0;
        for (const Part& part : p) total += part.Arrays[c]->Count();
        if (total > std::numeric_limits<int32_t>::max()) {
            EmptyArrays(arrays);
            return false;
        }
        ArrayOfSignalPoint& into = *arrays[c];
        int32_t at = into.Count();
        into.Reserve(static_cast<int32_t>(total));
        for (size_t k = 1; k < parts; ++k) {
            const ArrayOfSignalPoint& from = *p[k].Arrays[c];
            if (from.Count() == 0) continue;
            into.SetCountUninitialised(at + from.Count());
            std::memcpy(into.data() + at, from.data(), sizeof(SignalPoint) * static_cast<size_t>(from.Count()));
            at += from.Count();
            p[k].Own[c].reset();
        }
    }

    log.MaxSkips = read.MaxSkips;
    int64_t firstLine = read.FirstLine;
    for (const Part& part : p) {
        MergeLog(log, part.Log, firstLine - 1);
        firstLine += part.Lines;
    }
    return true;
}

} // namespace ws
