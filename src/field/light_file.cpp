#include "field/light_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

#include "core/errors.h"
#include "core/save_target.h"
#include "core/user_interface.h"

namespace ws {

namespace {

// "00" to "99", so that a field of two digits is one copy.
struct TDigitPairs {
    char Text[200];
    constexpr TDigitPairs() : Text() {
        for (int v = 0; v < 100; ++v) {
            Text[2 * v] = static_cast<char>('0' + v / 10);
            Text[2 * v + 1] = static_cast<char>('0' + v % 10);
        }
    }
};
constexpr TDigitPairs DigitPairs;

inline char* Two(char* p, int64_t value) {
    std::memcpy(p, DigitPairs.Text + 2 * value, 2);
    return p + 2;
}

char* Digits(char* p, int64_t value, int width) {
    for (int k = width - 1; k >= 0; --k) {
        p[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// std::llround without the library call: for |x| < 2^53 the fraction x - trunc(x) is exact, so halves
// go away from zero exactly as llround takes them.
inline int64_t RoundHalfAway(double x) {
    int64_t i = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(i);
    if (fraction >= 0.5) ++i;
    else if (fraction <= -0.5) --i;
    return i;
}

// Whole days of date-times far outside the calendar are clamped, so a corrupt time cannot make the
// calendar arithmetic overflow.
constexpr double MaxDays = 2958465;  // 9999-12-31

// The longest record: "ok," date, blank, time, comma, a sign and 7 + 1 + 6 digits of the day number,
// comma, two digits of level, CR LF.
constexpr size_t MaxRecord = 3 + 8 + 1 + 8 + 1 + 15 + 1 + 2 + 2;

} // namespace

void AppendLightRecords(std::span<const double> times, std::span<const double> values, std::string& out) {
    const size_t n = std::min(times.size(), values.size());
    // Written in place: the records of a long light file are most of its cost.
    const size_t start = out.size();
    out.resize(start + n * MaxRecord);
    char* const base = out.data();
    char* p = base + start;
    int64_t cachedDay = INT64_MIN;
    char dateText[9];  // "dd/mm/yy "
    int64_t cachedWhole = -1;
    char wholeText[8] = {};
    int wholeWidth = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = times[i];
        if (!std::isfinite(t)) t = 0;
        t = std::clamp(t, -693593.0, MaxDays);
        // To the millisecond, as the calendar fields are shown; the seconds are then cut.
        const int64_t ms = RoundHalfAway(t * MSecsPerDay);
        const int64_t day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
        const int64_t msOfDay = ms - day * 86400000;
        if (day != cachedDay) {
            int y, m, d;
            CivilFromDays(day, y, m, d);
            char* q = dateText;
            q = Two(q, d);
            *q++ = '/';
            q = Two(q, m);
            *q++ = '/';
            q = Two(q, ((y % 100) + 100) % 100);
            *q = ' ';
            cachedDay = day;
        }
        std::memcpy(p, "ok,", 3);
        std::memcpy(p + 3, dateText, 9);
        p += 12;
        const int64_t secs = msOfDay / 1000;
        p = Two(p, secs / 3600);
        *p++ = ':';
        p = Two(p, (secs / 60) % 60);
        *p++ = ':';
        p = Two(p, secs % 60);
        *p++ = ',';
        // The day number, "00000.000000".
        const int64_t micro = RoundHalfAway(std::fabs(t) * 1e6);
        const int64_t whole = micro / 1000000;
        const int64_t fraction = micro % 1000000;
        if (t < 0 && micro != 0) *p++ = '-';
        if (whole != cachedWhole) {
            wholeWidth = whole >= 100000 ? 7 : 5;
            Digits(wholeText, whole, wholeWidth);
            cachedWhole = whole;
        }
        std::memcpy(p, wholeText, 7);  // the 7-byte copy is cheaper than a sized one; the rest is overwritten
        p += wholeWidth;
        *p++ = '.';
        p = Two(p, fraction / 10000);
        p = Two(p, fraction / 100 % 100);
        p = Two(p, fraction % 100);
        *p++ = ',';
        // Light below 0 (a sensor offset) is dark, not a negative level.
        double v = values[i];
        if (!(v > 0)) v = 0;
        if (v > 400) v = 400;
        const int level = static_cast<int>(std::floor(v / 6.25 + 0.5));
        if (level >= 10) {
            p = Two(p, level);
        } else {
            *p++ = static_cast<char>('0' + level);
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    out.resize(static_cast<size_t>(p - base));
}

void WriteLightFile(const std::filesystem::path& path, std::span<const double> times, std::span<const double> values) {
    const TSaveTarget resolved = ResolveSaveTarget(path);
    const std::string target = resolved.Path.string();
    std::filesystem::path tmp;
    const int fd = CreateSaveTemporary(resolved, tmp);
    auto fail = [&](const std::string& reason) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + reason);
    };
    auto writeAll = [&](const std::string& bytes) {
        const char* p = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(std::generic_category().message(errno));
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    };
    const size_t n = std::min(times.size(), values.size());
    constexpr size_t Chunk = 1 << 16;
    std::string block;
    block.reserve(Chunk * MaxRecord);
    off_t written = 0;
    for (size_t start = 0; start < n; start += Chunk) {
        const size_t count = std::min(Chunk, n - start);
        block.clear();
        AppendLightRecords(times.subspan(start, count), values.subspan(start, count), block);
        writeAll(block);
#ifdef __linux__
        // The disk starts on each block while the next is formatted, so the closing fsync waits for the
        // last block only, not for the whole file. A failure here only loses that head start.
        ::sync_file_range(fd, written, static_cast<off_t>(block.size()), SYNC_FILE_RANGE_WRITE);
#endif
        written += static_cast<off_t>(block.size());
        if (StopRequested()) {
            ::close(fd);
            ::unlink(tmp.c_str());
            throw eCancelled();
        }
    }
    if (::fsync(fd) != 0) fail(std::generic_category().message(errno));
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + std::generic_category().message(err));
    }
    if (::rename(tmp.c_str(), resolved.Path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + std::generic_category().message(err));
    }
}

} // namespace ws
