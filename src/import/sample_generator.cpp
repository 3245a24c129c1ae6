/*
 * Builds a made-up logger recording as DAT text that comes out byte for byte the same for the same
 * options. GenerateSampleDat checks the options and writes the header lines. Then, for each point,
 * it advances one shared Recording state and formats the measurement number, date, time and one
 * value per channel, marking a share of fields as missing from a second, independent random
 * stream. Text goes to a caller's sink in blocks of about one megabyte. SampleDatText gathers the
 * blocks into a string, and WriteSampleDat streams them into a temporary file that is renamed over
 * the target only after every step succeeded.
 */
#include "import/sample_generator.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/errors.h"

namespace ws {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// splitmix64: tiny, fast and the same everywhere.
class Rng {
public:
    // The state starts at the seed itself, and each Next adds a fixed increment and mixes the sum,
    // so equal seeds give equal sequences.
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Linear map of Uniform, so the result lies in [lo, hi); Range(8, 16) at Uniform 0.5 gives 12.
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Approximately standard normal: sum of four uniforms, scaled to unit variance.
    double Normal() { return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * 1.7320508075688772; }

private:
    uint64_t state_;
};

// Sine from + - * only (argument reduced to [-pi/2, pi/2], Taylor series to x^15), so the output
// does not depend on the C library.
double DetSin(double x) {
    // Removes whole turns: for x = 7, nearbyint(7 / 2pi) is 1 and x becomes about 0.717.
    x -= kTwoPi * std::nearbyint(x / kTwoPi);  // [-pi, pi]
    // Folds by sin(x) = sin(pi - x), so x = 2.0 becomes about 1.142, where seven series terms are
    // enough.
    if (x > kTwoPi / 4) x = kTwoPi / 2 - x;
    else if (x < -kTwoPi / 4) x = -kTwoPi / 2 - x;
    const double x2 = x * x;
    double term = x, sum = x;
    // Each pass turns the term for x^(2k-1) into the one for x^(2k+1) by multiplying with -x^2 /
    // ((2k)(2k+1)), so k = 1..7 adds the terms up to x^15.
    for (int k = 1; k <= 7; ++k) {
        term *= -x2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

// Writes fixed-point text with d decimals, halves away from zero.
char* WriteFixed(char* p, double v, int d) {
    // Powers of ten for d = 0..4; the channel table below uses only 0..3.
    static constexpr double scale[] = {1, 10, 100, 1000, 10000};
    const double s = v * scale[d];
    // Rounds half away from zero by hand: v = -1.25 with d = 1 gives s = -12.5 and n = -13,
    // printed as -1.3. A negative value that rounds to zero, such as -0.004 with two decimals,
    // gives n = 0 and no sign.
    long long n = static_cast<long long>(s < 0 ? s - 0.5 : s + 0.5);
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    char digits[24];
    int len = 0;
    // Collects digits least significant first and goes on until there are more than d, so a
    // leading zero appears: 0.05 with d = 2 gives n = 5, the digits 5, 0, 0 and the text 0.05.
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 || len <= d);
    for (int i = len - 1; i >= 0; --i) {
        *p++ = digits[i];
        // The point goes after the digit at index d, that is right before the last d digits; with
        // d = 0 no point is written.
        if (i == d && d > 0) *p++ = '.';
    }
    return p;
}

// Writes exactly two digits, so v must be 0..99; 7 becomes 07.
char* Write2(char* p, int v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
}

// For every kind below, Decimals equals the second-to-last number in Line.
struct ChannelInfo {
    const char* Line;  // the "#99" line without its line end, Windows-1252
    int Decimals;
};

ChannelInfo Info(SampleChannelKind k) {
    switch (k) {
        // \xB0 is the degree sign in Windows-1252; the literal is split after it so that the
        // following C is not read as a further hex digit.
        case SampleChannelKind::Temperature: return {"#99\tCelsius\tTemperature(\xB0""C)\tTemp(\xB0""C)\t2\t1", 2};
        case SampleChannelKind::Depth: return {"#99\tMeter\tDepth(m)\tDepth(m)\t1\t2", 1};
        case SampleChannelKind::Salinity:
            return {"#99\tPractical Salinity Unit\tSalinity(psu)\tSalt(psu)\t2\t1", 2};
        case SampleChannelKind::Light: return {"#99\tLux\tLight(lx)\tLight(lx)\t0\t1", 0};
        case SampleChannelKind::Heart: return {"#99\tBeats Per Minute\tHeart(Bpm)\tBpm(Bpm)\t0\t1", 0};
        case SampleChannelKind::Pressure: return {"#99\tBar\tPressure(bar)\tPress(bar)\t3\t1", 3};
        case SampleChannelKind::Conductivity:
            return {"#99\tElectrical Conductivity\tConductivity(mS/cm)\tCon.(mS/cm)\t2\t1", 2};
        case SampleChannelKind::Tilt: return {"#99\tTilt-X\tAngle(\xB0)\tTilt-X(\xB0)\t1\t1", 1};
    }
    // Reached only for a value outside the enum; gives an empty line and no decimals.
    return {"", 0};
}

// The animal or instrument the logger rides on: one state shared by all channels of a point.
class Recording {
public:
    // The random draws happen in a fixed order: base temperature, salinity, tilt, then the first
    // surface spell. Changing that order or adding a draw changes every later value for the same
    // seed. Dives are simulated only when a Depth or Pressure channel is asked for, so other
    // recordings keep depth 0.
    Recording(const SampleOptions& o) : rng_(o.Seed ^ 0x5A17E5EEDULL), dt_(o.IntervalSeconds) {
        for (auto k : o.Channels) {
            if (k == SampleChannelKind::Depth || k == SampleChannelKind::Pressure) hasDepth_ = true;
        }
        temperatureBase_ = rng_.Range(8, 16);
        salinity_ = rng_.Range(33.5, 35.5);
        tilt_ = rng_.Range(-10, 10);
        NewSurfaceSpell();
    }

    // Advances to the point at the given time (days) and updates every quantity.
    void Step(double t) {
        // t is in days, so its fraction is the time of day: 0.625 is 15:00.
        const double dayFrac = t - std::floor(t);
        if (hasDepth_) StepDive();
        // Daily cycle peaking in the afternoon, a slow wander of the water mass, cooler at depth.
        drift_ += rng_.Normal() * 0.002 * std::sqrt(dt_ / 60.0) - drift_ * 0.0005;
        // The sine peaks where dayFrac - 0.375 = 0.25, at 15:00, adding 2.5 degrees. drift_ is a
        // slow random walk pulled back by 0.0005 of itself each point, and each metre of depth
        // takes off 0.06.
        temperature_ = temperatureBase_ + 2.5 * DetSin(kTwoPi * (dayFrac - 0.375)) + drift_ - 0.06 * depth_ +
                       0.03 * rng_.Normal();
        // The random step is scaled by the square root of the interval in minutes (about 0.41 for
        // 10 s), while the pull of 0.0002 per point draws salinity back toward 34.5.
        salinity_ += rng_.Normal() * 0.001 * std::sqrt(dt_ / 60.0) + (34.5 - salinity_) * 0.0002;
        // Positive only between 06:00 and 18:00, peaking at noon.
        const double sun = DetSin(kTwoPi * (dayFrac - 0.25));
        if (sun > 0) {
            // Clouds wander only in daylight and are held to 0.2..1.
            cloud_ += rng_.Normal() * 0.01 + (0.8 - cloud_) * 0.01;
            if (cloud_ < 0.2) cloud_ = 0.2;
            if (cloud_ > 1) cloud_ = 1;
            // At noon at depth 0.2 with cloud 0.8 this is 60000 * 0.8 / 1.052, roughly 45600 lux;
            // depth dims the light quadratically.
            light_ = 60000.0 * sun * std::sqrt(sun) * cloud_ / (1.0 + 0.25 * depth_ + 0.05 * depth_ * depth_);
        } else {
            light_ = 0;
        }
        // Heart rate closes a fifth of the gap per point, toward 72 at the surface and 38 in any
        // dive phase; without dives the phase stays Surface.
        const double targetHeart = phase_ == Phase::Surface ? 72 : 38;
        heart_ += (targetHeart - heart_) * 0.2 + rng_.Normal() * 2.0;
        tilt_ += rng_.Normal() * 0.5 - tilt_ * 0.01;
    }

    double Value(SampleChannelKind k) const {
        switch (k) {
            case SampleChannelKind::Temperature: return temperature_;
            case SampleChannelKind::Depth: return depth_;
            case SampleChannelKind::Salinity: return salinity_;
            case SampleChannelKind::Light: return light_;
            // Noise can drive heart_ below 20; the reported value is held at 20 while the state
            // keeps its own value.
            case SampleChannelKind::Heart: return heart_ < 20 ? 20 : heart_;
            // Derived from depth: 20 m gives 3.013 bar.
            case SampleChannelKind::Pressure: return 1.013 + depth_ / 10.0;
            // Derived rather than stored: at 10 degrees and 30 psu it is exactly 29.0.
            case SampleChannelKind::Conductivity: return 29.0 + 0.9 * (temperature_ - 10.0) + 0.8 * (salinity_ - 30.0);
            case SampleChannelKind::Tilt: return tilt_;
        }
        return 0;
    }

private:
    enum class Phase { Surface, Descent, Bottom, Ascent };

    // Surface time in seconds, since remaining_ is counted down by dt_, the interval in seconds.
    void NewSurfaceSpell() {
        phase_ = Phase::Surface;
        remaining_ = rng_.Range(120, 1800);
    }
    // Dives: time at the surface, descent to a chosen depth, time at the bottom, ascent.
    void StepDive() {
        // remaining_ counts down on every point in every phase, but only Surface and Bottom test
        // it; Descent and Ascent end on depth alone.
        remaining_ -= dt_;
        switch (phase_) {
            case Phase::Surface:
                depth_ = 0.2 + 0.05 * rng_.Normal();
                if (remaining_ <= 0) {
                    phase_ = Phase::Descent;
                    // Target depth and descent speed are drawn once per dive; the ascent reuses
                    // the speed at 1.2 times.
                    target_ = rng_.Range(5, 90);
                    speed_ = rng_.Range(0.6, 1.6);
                }
                break;
            case Phase::Descent:
                depth_ += speed_ * dt_;
                if (depth_ >= target_) {
                    // Clamps an overshoot: with speed 1.5 and dt 10 one step moves 15, so the
                    // depth can pass the target by almost that much.
                    depth_ = target_;
                    phase_ = Phase::Bottom;
                    remaining_ = rng_.Range(30, 400);
                }
                break;
            case Phase::Bottom:
                // Bottom depth undulates around the target with amplitude 1.5 as the remaining
                // time runs down.
                depth_ = target_ + 1.5 * DetSin(remaining_ / 40.0) + 0.1 * rng_.Normal();
                if (remaining_ <= 0) phase_ = Phase::Ascent;
                break;
            case Phase::Ascent:
                depth_ -= speed_ * 1.2 * dt_;
                if (depth_ <= 0.2) {
                    depth_ = 0.2;
                    // Ascent ends at 0.2, the level the surface phase hovers around, and a new
                    // surface time is drawn.
                    NewSurfaceSpell();
                }
                break;
        }
        // Surface noise can produce a negative depth, which is clamped to 0.
        if (depth_ < 0) depth_ = 0;
    }

    Rng rng_;
    double dt_;
    bool hasDepth_ = false;
    Phase phase_ = Phase::Surface;
    double remaining_ = 0, target_ = 0, speed_ = 1;
    double depth_ = 0, temperature_ = 0, temperatureBase_ = 12, drift_ = 0, salinity_ = 35, light_ = 0;
    double cloud_ = 0.8, heart_ = 72, tilt_ = 0;
};

// Earlier tests win, so any recording with Heart gets a heart model whatever else it has, and one
// with only temperature falls through to TEMPLOG.
const char* ModelFor(const SampleOptions& o) {
    auto has = [&](SampleChannelKind k) {
        for (auto c : o.Channels)
            if (c == k) return true;
        return false;
    };
    if (has(SampleChannelKind::Heart)) return has(SampleChannelKind::Depth) ? "PULSELOG" : "HEARTLOG";
    if (has(SampleChannelKind::Conductivity)) return "CONDLOG";
    if (has(SampleChannelKind::Salinity)) return "SALTLOG";
    if (has(SampleChannelKind::Light)) return "GEOLOG";
    if (has(SampleChannelKind::Tilt)) return "TILTLOG";
    if (has(SampleChannelKind::Pressure)) return "PRESSLOG";
    if (has(SampleChannelKind::Depth)) return "DEPTHLOG";
    return "TEMPLOG";
}

// Writes dd.mm.yyyy as exactly 10 characters with no terminator, so p needs room for 10.
void WriteDate(char* p, int64_t day) {
    int y, m, d;
    CivilFromDays(day, y, m, d);
    p = Write2(p, d);
    *p++ = '.';
    p = Write2(p, m);
    *p++ = '.';
    p = Write2(p, y / 100);
    Write2(p, y % 100);
}

} // namespace

// Only ASCII A..Z are lowered, so TEMP and Temp match temp; blanks are not trimmed here.
bool ParseSampleChannelKind(std::string_view name, SampleChannelKind& kind) {
    std::string n(name);
    for (char& c : n) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    struct Entry {
        const char* name;
        SampleChannelKind kind;
    };
    static const Entry entries[] = {
        {"temp", SampleChannelKind::Temperature},        {"temperature", SampleChannelKind::Temperature},
        {"depth", SampleChannelKind::Depth},             {"salinity", SampleChannelKind::Salinity},
        {"salt", SampleChannelKind::Salinity},           {"light", SampleChannelKind::Light},
        {"heart", SampleChannelKind::Heart},             {"bpm", SampleChannelKind::Heart},
        {"pressure", SampleChannelKind::Pressure},       {"press", SampleChannelKind::Pressure},
        {"conductivity", SampleChannelKind::Conductivity}, {"cond", SampleChannelKind::Conductivity},
        {"tilt", SampleChannelKind::Tilt},
    };
    // Linear search of the table; kind is left untouched when nothing matches.
    for (const auto& e : entries)
        if (n == e.name) {
            kind = e.kind;
            return true;
        }
    return false;
}

std::string SampleChannelName(SampleChannelKind kind) {
    switch (kind) {
        case SampleChannelKind::Temperature: return "temp";
        case SampleChannelKind::Depth: return "depth";
        case SampleChannelKind::Salinity: return "salinity";
        case SampleChannelKind::Light: return "light";
        case SampleChannelKind::Heart: return "heart";
        case SampleChannelKind::Pressure: return "pressure";
        case SampleChannelKind::Conductivity: return "conductivity";
        case SampleChannelKind::Tilt: return "tilt";
    }
    return "";
}

// Splits at every comma and trims blanks at both ends of each item. An empty list, an empty item
// or a trailing comma yields an empty name and throws. "temp, depth" gives Temperature, Depth, and
// duplicates are kept.
std::vector<SampleChannelKind> ParseSampleChannels(std::string_view list) {
    std::vector<SampleChannelKind> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        SampleChannelKind k;
        if (!ParseSampleChannelKind(item, k))
            throw Error("Unknown channel kind \"" + std::string(item) +
                        "\" (known: temp, depth, salinity, light, heart, pressure, conductivity, tilt)");
        out.push_back(k);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

void CheckSampleOptions(const SampleOptions& o) {
    if (o.Channels.empty()) throw Error("A sample recording needs at least one channel");
    if (o.Channels.size() > 255) throw Error("A DAT file holds at most 255 channels");
    if (o.Points < 0 || o.Points > 2147483647LL) throw Error("The number of points must be 0 .. 2147483647");
    if (!std::isfinite(o.IntervalSeconds) || o.IntervalSeconds < 0.001 || o.IntervalSeconds > 86400.0 * 366)
        throw Error("The interval must be between 0.001 seconds and one year");
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(o.MissingFraction >= 0 && o.MissingFraction <= 1)) throw Error("The missing fraction must be 0 .. 1");
    if (!std::isfinite(o.Start) || o.Start < EncodeDate(1900, 1, 1) || o.Start >= EncodeDate(9999, 1, 1))
        throw Error("The start time must lie between 1900 and 9999");
    // Time of the point after the last, in milliseconds, with the interval rounded to whole
    // milliseconds as GenerateSampleDat does.
    const double lastMs = o.Start * 86400000.0 + static_cast<double>(o.Points) * std::round(o.IntervalSeconds * 1000);
    if (lastMs >= EncodeDate(9999, 12, 31) * 86400000.0) throw Error("The recording would end after the year 9999");
}

void GenerateSampleDat(const SampleOptions& o, const std::function<void(std::string_view)>& sink) {
    CheckSampleOptions(o);
    const size_t channels = o.Channels.size();
    std::string head;
    const int64_t startMs = std::llround(o.Start * 86400000.0);
    const int64_t stepMs = std::llround(o.IntervalSeconds * 1000.0);
    // Milliseconds are printed only when needed: IntervalSeconds 0.5 gives stepMs 500 and times
    // such as 12:00:00.500, while the default start and 10 s keep plain hh:mm:ss.
    const bool withMs = startMs % 1000 != 0 || stepMs % 1000 != 0;
    char date[11] = {};
    // date holds 11 zero bytes, so the 10 characters from WriteDate stay terminated for the
    // std::string below.
    WriteDate(date, startMs / 86400000);
    head += "#0\tDate:\t" + std::string(date) + "\r\n";
    // The serial after the model name is 1000 + Seed mod 9000, always four digits; seed 1 gives
    // S1001.
    head += "#1\tRecorder:\t" + std::string(ModelFor(o)) + " S" + std::to_string(1000 + o.Seed % 9000) + "\r\n";
    head += "#2\tFile type:\t1\r\n";
    head += "#3\tColumns:\t" + std::to_string(channels + 2) + "\r\n";
    head += "#4\tChannels:\t" + std::to_string(channels) + "\r\n";
    head += "#5\tField Separation:\t0\r\n";
    head += "#6\tDecimal point:\t1\r\n";
    head += "#7\tDate def.:\t0\t0\r\n";
    head += "#8\tTime def.:\t0\r\n";
    head += "#98\tDescription:\tSample recording, seed " + std::to_string(o.Seed) + "\r\n";
    // Collected in channel order so the point loop can index them by column.
    std::vector<int> decimals;
    for (auto k : o.Channels) {
        const ChannelInfo info = Info(k);
        head += info.Line;
        head += "\r\n";
        decimals.push_back(info.Decimals);
    }
    sink(head);

    Recording rec(o);
    // A separate generator decides missing fields and Value draws no random numbers, so the
    // written values are the same for any MissingFraction.
    Rng missing(o.Seed * 0x2545F4914F6CDD1DULL + 7);
    const uint64_t missingLimit =
        o.MissingFraction >= 1 ? UINT64_MAX : static_cast<uint64_t>(o.MissingFraction * 18446744073709551616.0);
    constexpr size_t Chunk = 1u << 20;
    // A line is at most 11 + 24 + 255 * 24 bytes; flush whenever less than that is left.
    const size_t maxLine = 64 + channels * 32;
    // The buffer is flushed once it holds at least Chunk bytes, so the spare maxLine bytes behind
    // Chunk take the line that crosses that mark.
    std::string buf(Chunk + maxLine, '\0');
    char* const base = buf.data();
    char* p = base;
    // The date text is rebuilt only when the day changes; -1 forces it for the first point.
    int64_t cachedDay = -1;
    char dateText[11];
    for (int64_t i = 0; i < o.Points; ++i) {
        const int64_t ms = startMs + i * stepMs;
        const int64_t day = ms / 86400000;
        int64_t rest = ms % 86400000;
        // The state advances on every point, even when all of its fields are written as missing.
        rec.Step(static_cast<double>(ms) / 86400000.0);
        if (day != cachedDay) {
            WriteDate(dateText, day);
            cachedDay = day;
        }
        // Measurement number.
        {
            // i + 1 is at most 2147483647, ten digits, which fits the array.
            char digits[12];
            int len = 0;
            int64_t n = i + 1;
            do {
                digits[len++] = static_cast<char>('0' + n % 10);
                n /= 10;
            } while (n > 0);
            while (len > 0) *p++ = digits[--len];
        }
        *p++ = '\t';
        std::memcpy(p, dateText, 10);
        p += 10;
        *p++ = ' ';
        // rest is the time within the day in milliseconds: 45296789 gives 12:34:56 and, with
        // milliseconds, .789.
        const int h = static_cast<int>(rest / 3600000);
        rest %= 3600000;
        const int mi = static_cast<int>(rest / 60000);
        rest %= 60000;
        p = Write2(p, h);
        *p++ = ':';
        p = Write2(p, mi);
        *p++ = ':';
        p = Write2(p, static_cast<int>(rest / 1000));
        if (withMs) {
            const int msec = static_cast<int>(rest % 1000);
            *p++ = '.';
            *p++ = static_cast<char>('0' + msec / 100);
            p = Write2(p, msec % 100);
        }
        for (size_t c = 0; c < channels; ++c) {
            *p++ = '\t';
            // With a fraction of 0 no number is drawn from the missing generator at all.
            if (missingLimit != 0 && missing.Next() < missingLimit) {
                std::memcpy(p, "___", 3);
                p += 3;
            } else {
                p = WriteFixed(p, rec.Value(o.Channels[c]), decimals[c]);
            }
        }
        *p++ = '\r';
        *p++ = '\n';
        if (static_cast<size_t>(p - base) >= Chunk) {
            sink(std::string_view(base, static_cast<size_t>(p - base)));
            p = base;
        }
    }
    // Sends the final partial block; with zero points only the header reaches the sink.
    if (p != base) sink(std::string_view(base, static_cast<size_t>(p - base)));
}

std::string SampleDatText(const SampleOptions& options) {
    std::string out;
    GenerateSampleDat(options, [&](std::string_view s) { out.append(s); });
    return out;
}

void WriteSampleDat(const std::filesystem::path& path, const SampleOptions& options) {
    // Checked before the temporary file is created, so invalid options leave nothing on disk.
    CheckSampleOptions(options);
    std::filesystem::path tmp = path;
    // The process id keeps concurrent writers of the same target apart, and the temporary file
    // lies next to the target so the rename stays within one folder.
    tmp += ".tmp" + std::to_string(static_cast<long long>(::getpid()));
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw Error("Cannot write " + path.string() + ": " + std::strerror(errno));
    bool ok = true;
    try {
        GenerateSampleDat(options, [&](std::string_view s) {
            // The first short write latches ok to false; later blocks are no longer written, but
            // generation runs to its end.
            if (ok && std::fwrite(s.data(), 1, s.size(), f) != s.size()) ok = false;
        });
    } catch (...) {
        std::fclose(f);
        std::remove(tmp.c_str());
        throw;
    }
    if (std::fflush(f) != 0) ok = false;
    // Forces the data to disk before the rename replaces the target.
    if (ok && ::fsync(::fileno(f)) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    // The rename happens only after every write, flush, sync and close succeeded; a failure at any
    // step removes the temporary file instead.
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::remove(tmp.c_str());
        throw Error("Cannot write " + path.string());
    }
}

} // namespace ws
