#include "import/sample_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "import/dat_chart_data.h"
#include "import/dat_test_util.h"
#include "model/signal_definition_manager.h"

namespace ws {
namespace {

uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

TEST(SampleGenerator, SameOptionsSameBytesEverywhere) {
    SampleOptions o;
    o.Points = 2000;
    o.Channels = ParseSampleChannels("temp,depth,salinity,light,heart,pressure,conductivity,tilt");
    o.Seed = 7;
    o.MissingFraction = 0.05;
    const std::string a = SampleDatText(o), b = SampleDatText(o);
    EXPECT_EQ(a, b);
    // Pinned when the generator was written: a different value means files generated on another
    // machine or by an earlier build no longer match (fixtures and benchmarks rely on that).
    EXPECT_EQ(Fnv1a(a), 16354924370925946178ULL) << std::hex << Fnv1a(a);
    o.Seed = 8;
    EXPECT_NE(SampleDatText(o), a);
}

TEST(SampleGenerator, HeaderIsTheFormatTheReaderAccepts) {
    SampleOptions o;
    o.Points = 3;
    o.Channels = {SampleChannelKind::Temperature};
    const std::string text = SampleDatText(o);
    const std::string expectedHead =
        "#0\tDate:\t01.06.2009\r\n#1\tRecorder:\tTEMPLOG S1001\r\n#2\tFile type:\t1\r\n#3\tColumns:\t3\r\n"
        "#4\tChannels:\t1\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n"
        "#8\tTime def.:\t0\r\n#98\tDescription:\tSample recording, seed 1\r\n"
        "#99\tCelsius\tTemperature(\xB0" "C)\tTemp(\xB0" "C)\t2\t1\r\n"
        "1\t01.06.2009 12:00:00\t";
    EXPECT_EQ(text.substr(0, expectedHead.size()), expectedHead);
    EXPECT_NE(text.find("\r\n3\t01.06.2009 12:00:20\t"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(SampleGenerator, ReadsBackWithRealisticValues) {
    SetRegional(RegionalSettings{});
    test::TempDir dir;
    SampleOptions o;
    o.Points = 4 * 24 * 60;  // four days, one point a minute
    o.IntervalSeconds = 60;
    o.Channels = ParseSampleChannels("temp, depth ,light,heart");
    o.Seed = 3;
    o.MissingFraction = 0.1;
    const auto path = dir / "s.dat";
    WriteSampleDat(path, o);
    tSignalDefinitionManager catalogue;
    tDATChartData doc(&catalogue);
    doc.Load(path);
    ASSERT_EQ(doc.ChannelCount(), 4);
    EXPECT_EQ(doc.SkippedLines(), 0);
    EXPECT_EQ(doc.SkippedValues(), 0);
    EXPECT_EQ(doc.Definition(0)->Unit, catalogue.BuiltInUnit("Celsius"));
    EXPECT_EQ(doc.Definition(1)->Unit, catalogue.BuiltInUnit("Meter"));
    EXPECT_TRUE(doc.Definition(1)->Inverted);
    EXPECT_EQ(doc.Definition(2)->Unit, catalogue.BuiltInUnit("Lux"));
    EXPECT_EQ(doc.Definition(3)->Unit, catalogue.HeartRateUnit());
    for (int c = 0; c < 4; ++c) {
        // 5760 values per channel, each missing with probability 0.1: 576 expected, sd about 23.
        const double missing = static_cast<double>(o.Points - doc.PointCount(c));
        EXPECT_NEAR(missing, 576, 120) << c;
    }
    // Times: one minute apart, numbers follow the line.
    const auto& temp = doc.Points().GetArray(0);
    for (int i = 0; i < temp.Count(); ++i) {
        const SignalPoint& p = temp.GetPoint(i);
        EXPECT_NEAR(p.Time, o.Start + (p.Number - 1) / 1440.0, 1e-9);
    }
    // Temperature: warmer in the afternoon than before dawn.
    double afternoon = 0, night = 0;
    int na = 0, nn = 0;
    for (const SignalPoint& p : temp) {
        const double h = (p.Time - std::floor(p.Time)) * 24;
        if (h >= 14 && h < 16) afternoon += p.Value, ++na;
        if (h >= 2 && h < 4) night += p.Value, ++nn;
    }
    ASSERT_GT(na, 0);
    ASSERT_GT(nn, 0);
    EXPECT_GT(afternoon / na, night / nn + 2.0);
    // Depth: never above the surface, with real dives.
    double deepest = 0;
    for (const SignalPoint& p : doc.Points().GetArray(1)) {
        EXPECT_GE(p.Value, 0);
        deepest = std::max(deepest, p.Value);
    }
    EXPECT_GT(deepest, 5);
    // Light: dark at night, bright around noon.
    for (const SignalPoint& p : doc.Points().GetArray(2)) {
        const double h = (p.Time - std::floor(p.Time)) * 24;
        EXPECT_GE(p.Value, 0);
        if (h < 5 || h > 19) EXPECT_EQ(p.Value, 0) << h;
    }
    // Heart rate stays physiological.
    for (const SignalPoint& p : doc.Points().GetArray(3)) {
        EXPECT_GE(p.Value, 20);
        EXPECT_LE(p.Value, 150);
    }
}

TEST(SampleGenerator, FractionalIntervalsWriteMilliseconds) {
    SampleOptions o;
    o.Points = 3;
    o.IntervalSeconds = 0.25;
    o.Channels = {SampleChannelKind::Depth};
    const std::string text = SampleDatText(o);
    EXPECT_NE(text.find("1\t01.06.2009 12:00:00.000\t"), std::string::npos);
    EXPECT_NE(text.find("3\t01.06.2009 12:00:00.500\t"), std::string::npos);
}

TEST(SampleGenerator, InvalidOptionsAndUnknownKinds) {
    auto bad = [](auto change) {
        SampleOptions o;
        change(o);
        EXPECT_THROW(CheckSampleOptions(o), Error);
        EXPECT_THROW(SampleDatText(o), Error);
    };
    bad([](SampleOptions& o) { o.Channels.clear(); });
    bad([](SampleOptions& o) { o.Channels.assign(256, SampleChannelKind::Temperature); });
    bad([](SampleOptions& o) { o.Points = -1; });
    bad([](SampleOptions& o) { o.Points = 1LL << 31; });
    bad([](SampleOptions& o) { o.IntervalSeconds = 0; });
    bad([](SampleOptions& o) { o.IntervalSeconds = NAN; });
    bad([](SampleOptions& o) { o.MissingFraction = -0.1; });
    bad([](SampleOptions& o) { o.MissingFraction = NAN; });
    bad([](SampleOptions& o) { o.Start = -5; });
    bad([](SampleOptions& o) {
        o.Start = EncodeDate(9998, 12, 1);
        o.Points = 100000000;
    });
    EXPECT_THROW(ParseSampleChannels("temp,,depth"), Error);
    EXPECT_THROW(ParseSampleChannels("wind"), Error);
    SampleChannelKind k;
    for (SampleChannelKind kind : ParseSampleChannels("temp,depth,salinity,light,heart,pressure,conductivity,tilt")) {
        ASSERT_TRUE(ParseSampleChannelKind(SampleChannelName(kind), k));
        EXPECT_EQ(k, kind);
    }
    // All values missing still makes a valid file.
    SampleOptions o;
    o.Points = 10;
    o.MissingFraction = 1;
    const std::string text = SampleDatText(o);
    EXPECT_NE(text.find("10\t01.06.2009 12:01:30\t___\t___\r\n"), std::string::npos);
}

TEST(SampleGenerator, WritingIsAtomic) {
    test::TempDir dir;
    const auto path = dir.Write("keep.dat", "old contents");
    SampleOptions bad;
    bad.Points = -1;
    EXPECT_THROW(WriteSampleDat(path, bad), Error);
    EXPECT_EQ(test::ReadAll(path), "old contents");
    SampleOptions o;
    o.Points = 5;
    WriteSampleDat(path, o);
    EXPECT_EQ(test::ReadAll(path), SampleDatText(o));
    EXPECT_THROW(WriteSampleDat(dir / "missing" / "x.dat", o), Error);
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace ws
