// wavesifter-cli make-sample OUT.DAT: a deterministic logger recording for tests, demos and benchmarks.
#include <iostream>
#include <memory>

#include "cli/command.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
#include "import/sample_generator.h"

namespace ws::cli {

namespace {

struct MakeSampleOptions {
    std::string out;
    int64_t points = 1000;
    std::string channels = "temp,depth";
    double interval = 10;
    uint64_t seed = 1;
    double missing = 0;
    std::string start;
};

// An empty start leaves the start time of SampleOptions as it is. Otherwise the full date-time
// pattern is tried before the date-only one, so "2010-03-04" fails the first pattern and is read
// by the second.
void RunMakeSample(const MakeSampleOptions& o) {
    SampleOptions s;
    s.Points = o.points;
    s.Channels = ParseSampleChannels(o.channels);
    s.IntervalSeconds = o.interval;
    s.Seed = o.seed;
    s.MissingFraction = o.missing;
    if (!o.start.empty()) {
        TDateTime t;
        if (!TryStrToDateTime(o.start, "yyyy-mm-dd hh:nn:ss", t) && !TryStrToDateTime(o.start, "yyyy-mm-dd", t))
            throw Error("Invalid start time \"" + o.start + "\" (expected YYYY-MM-DD or YYYY-MM-DD HH:MM:SS)");
        s.Start = t;
    }
    // The writer's own failure does not say why; most causes are known before it starts.
    CheckOutputWritable(o.out);
    WriteSampleDat(o.out, s);
    // Reports the points and channels actually requested. With the defaults it prints "out.dat:
    // 1000 points, 2 channels".
    std::cout << o.out << ": " << s.Points << " points, " << s.Channels.size() << " channels\n";
    SetExitCode(0);
}

// The options sit in a shared_ptr that the callback captures. This keeps them alive after this
// setup lambda returns, so they hold the parsed values when the callback runs.
const bool make_sample_registered = RegisterCommand("make-sample", "Write a deterministic sample logger DAT file", [](CLI::App& sub) {
    auto o = std::make_shared<MakeSampleOptions>();
    sub.add_option("out", o->out, "DAT file to write")->required();
    sub.add_option("--points", o->points, "Number of data lines (default 1000)");
    sub.add_option("--channels", o->channels,
                   "Comma-separated kinds: temp, depth, salinity, light, heart, pressure, conductivity, tilt");
    sub.add_option("--interval", o->interval, "Seconds between points (default 10)");
    sub.add_option("--seed", o->seed, "Seed of the generator (default 1)");
    sub.add_option("--missing", o->missing, "Share of values written as missing (0..1)");
    sub.add_option("--start", o->start, "Time of the first point, YYYY-MM-DD[ HH:MM:SS] (default 2009-06-01 12:00:00)");
    sub.callback([o] { RunMakeSample(*o); });
});

} // namespace

} // namespace ws::cli
