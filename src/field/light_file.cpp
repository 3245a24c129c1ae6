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

char* Digits(char* p, int64_t value, int width) {
    for (int k = width - 1; k >= 0; --k) {
        p[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// Whole days of date-times far outside the calendar are clamped, so a corrupt time cannot make the
// calendar arithmetic overflow.
constexpr double MaxDays = 2958465;  // 9999-12-31

} // namespace

void AppendLightRecords(std::span<const double> times, std::span<const double> values, std::string& out) {
    const size_t n = std::min(times.size(), values.size());
    char line[96];
    int64_t cachedDay = INT64_MIN;
    char dateText[9];  // dd/mm/yy
    for (size_t i = 0; i < n; ++i) {
        double t = times[i];
        if (!std::isfinite(t)) t = 0;
        t = std::clamp(t, -693593.0, MaxDays);
        // To the millisecond, as the calendar fields are shown; the seconds are then cut.
        const int64_t ms = static_cast<int64_t>(std::llround(t * MSecsPerDay));
        int64_t day = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
        int64_t msOfDay = ms - day * 86400000;
        if (day != cachedDay) {
            int y, m, d;
            CivilFromDays(day, y, m, d);
            char* q = dateText;
            q = Digits(q, d, 2);
            *q++ = '/';
            q = Digits(q, m, 2);
            *q++ = '/';
            Digits(q, ((y % 100) + 100) % 100, 2);
            cachedDay = day;
        }
        char* p = line;
        std::memcpy(p, "ok,", 3);
        p += 3;
        std::memcpy(p, dateText, 8);
        p += 8;
        *p++ = ' ';
        const int64_t secs = msOfDay / 1000;
        p = Digits(p, secs / 3600, 2);
        *p++ = ':';
        p = Digits(p, (secs / 60) % 60, 2);
        *p++ = ':';
        p = Digits(p, secs % 60, 2);
        *p++ = ',';
        // The day number, "00000.000000".
        const int64_t micro = std::llround(std::fabs(t) * 1e6);
        const int64_t whole = micro / 1000000;
        const int64_t fraction = micro % 1000000;
        if (t < 0 && micro != 0) *p++ = '-';
        p = Digits(p, whole, whole >= 100000 ? 7 : 5);
        *p++ = '.';
        p = Digits(p, fraction, 6);
        *p++ = ',';
        // Light below 0 (a sensor offset) is dark, not a negative level.
        double v = values[i];
        if (!(v > 0)) v = 0;
        if (v > 400) v = 400;
        const int level = static_cast<int>(std::floor(v / 6.25 + 0.5));
        if (level >= 10) *p++ = static_cast<char>('0' + level / 10);
        *p++ = static_cast<char>('0' + level % 10);
        *p++ = '\r';
        *p++ = '\n';
        out.append(line, static_cast<size_t>(p - line));
    }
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
    block.reserve(Chunk * 48);
    for (size_t start = 0; start < n; start += Chunk) {
        const size_t count = std::min(Chunk, n - start);
        block.clear();
        AppendLightRecords(times.subspan(start, count), values.subspan(start, count), block);
        writeAll(block);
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
