// Twilights, UTC offsets, the LIG light file, behaviours and the day/night signal on hand-built data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "field/bird_behaviour.h"
#include "field/geolocation_r.h"
#include "field/light_file.h"
#include "field/twilight.h"
#include "field/utc_offset.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

constexpr double Minute = 1.0 / 1440;

// Samples every 10 minutes from day0 00:00 for `days` days: 1 lux at night, 1000 lux from 06:00
// (inclusive) to 18:00 (exclusive).
struct LightSeries {
    std::vector<double> Times, Values;
};

LightSeries Days(TDateTime day0, int days, double riseHour = 6, double setHour = 18) {
    LightSeries s;
    for (int k = 0; k < days * 144; ++k) {
        const double t = day0 + k * 10 * Minute;
        const double hour = (t - std::floor(t)) * 24;
        s.Times.push_back(t);
        s.Values.push_back(hour >= riseHour - 1e-9 && hour < setHour - 1e-9 ? 1000 : 1);
    }
    return s;
}

TBirdGeolocationInput NoFilters() {
    TBirdGeolocationInput in;
    in.EquinoxSensitivity = 0;
    in.CombineInterval = 0;
    in.RemoveInterval = 0;
    return in;
}

const TDateTime June1 = EncodeDate(2026, 6, 1);

TEST(Twilights, ThresholdIsTheCommonestDarkLevelPlusThree) {
    // Below the mean (500.5): 72 samples of 1 per day; the lux of the day are above it.
    const LightSeries s = Days(June1, 3);
    EXPECT_DOUBLE_EQ(LightThreshold(s.Values), 4);
    // Ties go to the lowest level: 2 x 7.9 (bin 7) and 2 x 3.2 (bin 3), mean 100 -> 3 + 3.
    EXPECT_DOUBLE_EQ(LightThreshold(std::vector<double>{7.9, 3.2, 7.5, 3.9, 371}), 6);
}

TEST(Twilights, KnownCrossingsInUtc) {
    const LightSeries s = Days(June1, 3);
    TBirdGeolocationInput in = NoFilters();
    in.UtcOffset = 2.0 / 24;  // recorded at UTC+2
    const TSunriseSunset t = DetectTwilights(s.Times, s.Values, in);
    ASSERT_EQ(t.Count(), 3);
    for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(t.First[d], June1 + d + 4.0 / 24, 1e-9) << d;   // 06:00 local = 04:00 UTC
        EXPECT_NEAR(t.Second[d], June1 + d + 16.0 / 24, 1e-9) << d;  // 18:00 local = 16:00 UTC
    }
}

TEST(Twilights, NeedRealCrossingsAtBothEnds) {
    // Starts in daylight at 12:00 and ends in daylight at 12:00 two days later: the first morning was
    // not seen and the last evening has not come, so only the full middle day counts.
    LightSeries s = Days(June1, 3);
    const size_t from = 72, to = 2 * 144 + 72;
    LightSeries cut{{s.Times.begin() + from, s.Times.begin() + to}, {s.Values.begin() + from, s.Values.begin() + to}};
    const TSunriseSunset t = DetectTwilights(cut.Times, cut.Values, NoFilters());
    ASSERT_EQ(t.Count(), 1);
    EXPECT_NEAR(t.First[0], June1 + 1 + 6.0 / 24, 1e-9);
    EXPECT_NEAR(t.Second[0], June1 + 1 + 18.0 / 24, 1e-9);
}

TEST(Twilights, ShortNightIsCombinedOrKept) {
    // A 30-minute dark spell at noon splits each day in two detections.
    LightSeries s = Days(June1, 1);
    for (size_t k = 0; k < s.Times.size(); ++k) {
        const double hour = (s.Times[k] - June1) * 24;
        if (hour >= 12 - 1e-9 && hour < 12.5 - 1e-9) s.Values[k] = 1;
    }
    TBirdGeolocationInput in = NoFilters();
    in.CombineInterval = 60 * Minute;
    TSunriseSunset t = DetectTwilights(s.Times, s.Values, in);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_NEAR(t.First[0], June1 + 6.0 / 24, 1e-9);
    EXPECT_NEAR(t.Second[0], June1 + 18.0 / 24, 1e-9);
    in.CombineInterval = 20 * Minute;
    t = DetectTwilights(s.Times, s.Values, in);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_NEAR(t.Second[0], June1 + 12.0 / 24, 1e-9);
    EXPECT_NEAR(t.First[1], June1 + 12.5 / 24, 1e-9);
    // Remove: the halves last 6 h and 5.5 h; a day must be longer than the remove interval.
    in.RemoveInterval = 6.01 / 24;
    EXPECT_EQ(DetectTwilights(s.Times, s.Values, in).Count(), 0);
    in.RemoveInterval = 5.99 / 24;
    t = DetectTwilights(s.Times, s.Values, in);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_NEAR(t.First[0], June1 + 6.0 / 24, 1e-9);
    in.RemoveInterval = 5.49 / 24;
    EXPECT_EQ(DetectTwilights(s.Times, s.Values, in).Count(), 2);
}

TEST(Twilights, DaysNearTheEquinoxAreLeftOut) {
    const TDateTime march20 = EncodeDate(2026, 3, 20);  // day 79
    ASSERT_EQ(DayOfYear(march20), 79);
    const LightSeries s = Days(march20 - 1, 3);
    TBirdGeolocationInput in = NoFilters();
    EXPECT_EQ(DetectTwilights(s.Times, s.Values, in).Count(), 3);
    in.EquinoxSensitivity = 1;  // only day 79 itself lies strictly within one day
    const TSunriseSunset t = DetectTwilights(s.Times, s.Values, in);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(DayOfYear(t.First[0]), 78);
    EXPECT_EQ(DayOfYear(t.First[1]), 80);
    in.EquinoxSensitivity = 15;
    EXPECT_EQ(DetectTwilights(s.Times, s.Values, in).Count(), 0);
}

TEST(Twilights, CorruptHugeValueCannotSizeTheHistogram) {
    LightSeries s = Days(June1, 2);
    s.Values[100] = 1e300;
    s.Values[101] = std::numeric_limits<double>::infinity();
    s.Values[102] = std::numeric_limits<double>::quiet_NaN();
    // The mean is now about 3.5e297: a histogram from 1 to it is impossible. Below it lie 144 samples
    // of 1 and 141 of 1000 (three daylight samples were replaced), so the dark level still wins.
    EXPECT_DOUBLE_EQ(LightThreshold(s.Values), 4);
    EXPECT_TRUE(std::isnan(LightThreshold(std::vector<double>{})));
    EXPECT_EQ(DetectTwilights({}, {}, NoFilters()).Count(), 0);
}

struct UtcCase {
    const char* Text;
    double Hours;
    const char* Message;
};

TEST(UtcOffset, TextsAndTheirMessages) {
    const UtcCase cases[] = {
        {"+05:30", 5.5, nullptr},  {"-2", -2, nullptr},       {"+00:00", 0, nullptr},
        {"-0:30", -0.5, nullptr},  {"12", 12, nullptr},       {":45", 0.75, nullptr},
        {"5+3", 0, "The \xC2\xB1 is only valid as the first character"},
        {"--1", 0, "The \xC2\xB1 is only valid as the first character"},
        {"1:2:3", 0, "Invalid format"},
        {"1h", 0, "Invalid character"},
        {" 1", 0, "Invalid character"},
        {"", 0, "Invalid format"},
        {"+", 0, "Invalid format"},
        {"99999999999999999999", 0, "Invalid format"},
    };
    for (const UtcCase& c : cases) {
        if (c.Message == nullptr) {
            EXPECT_NEAR(ParseUtcOffset(c.Text), c.Hours / 24, 1e-15) << c.Text;
        } else {
            try {
                ParseUtcOffset(c.Text);
                ADD_FAILURE() << c.Text << " accepted";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
            }
        }
    }
}

TEST(LightFile, RecordsAreFormattedCappedAndClamped) {
    // 2026-06-15 12:34:56 is day 46188 + 45296/86400 = 46188.524259 (Python: date - 1899-12-30).
    const TDateTime t = EncodeDate(2026, 6, 15) + EncodeTime(12, 34, 56, 0);
    const std::vector<double> times{t, t + 1.0 / 86400, t + 2.0 / 86400, t + 3.0 / 86400, t + 4.0 / 86400};
    const std::vector<double> values{500, -5, 100, 3.125, 399.9};
    std::string out;
    AppendLightRecords(times, values, out);
    EXPECT_EQ(out,
              "ok,15/06/26 12:34:56,46188.524259,64\r\n"   // 500 capped at 400 / 6.25
              "ok,15/06/26 12:34:57,46188.524271,0\r\n"    // negative light is dark
              "ok,15/06/26 12:34:58,46188.524282,16\r\n"   // 100 / 6.25
              "ok,15/06/26 12:34:59,46188.524294,1\r\n"    // 0.5 rounds up
              "ok,15/06/26 12:35:00,46188.524306,64\r\n");  // 63.98
}

TEST(LightFile, WrittenWholeThroughATemporary) {
    wstest::TempDir dir("lig");
    const std::vector<double> times{June1, June1 + Minute};
    const std::vector<double> values{10, 20};
    WriteLightFile(dir / "bird.LIG", times, values);
    std::string expected;
    AppendLightRecords(times, values, expected);
    EXPECT_EQ(ReadFileBytes(dir / "bird.LIG"), expected);
    EXPECT_THROW(WriteLightFile(dir / "missing-folder" / "bird.LIG", times, values), Error);
}

TEST(Behaviour, RateOfChangePerMinute) {
    const std::vector<double> times{0, 2 * Minute, 2 * Minute, 5 * Minute};
    const std::vector<double> values{1, 5, 6, 0};
    std::vector<double> out(4);
    for (size_t i = 0; i < 4; ++i) out[i] = RateOfChangeAt(times, values, i);
    EXPECT_DOUBLE_EQ(out[0], 0);
    EXPECT_NEAR(out[1], 2, 1e-9);
    EXPECT_DOUBLE_EQ(out[2], 1 / 1e8);  // same time: divided by 100,000,000
    EXPECT_NEAR(out[3], -2, 1e-9);
}

TEST(Behaviour, TemperatureIsPairedByTimeNotByIndex) {
    // 30 light samples a minute apart, dark (50 lux) and still; the temperature (7 °C, water) misses
    // minutes 10 to 14. Paired by index the temperatures would slide and the gap would vanish.
    std::vector<double> lt, lv, tt, tv;
    for (int k = 0; k < 30; ++k) {
        lt.push_back(June1 + k * Minute);
        lv.push_back(50);
        if (k < 10 || k >= 15) {
            tt.push_back(June1 + k * Minute + 1e-9);  // within the sameness tolerance
            tv.push_back(7);
        }
    }
    TBirdGeolocationInput in;
    const auto events = DetectBehaviours(lt, lv, tt, tv, TSunriseSunset{}, in);
    std::vector<TBehaviourEvent> water;
    for (const auto& e : events)
        if (e.Type == TBirdBehaviour::Water) water.push_back(e);
    ASSERT_EQ(water.size(), 2u);
    EXPECT_DOUBLE_EQ(water[0].Start, lt[0]);
    EXPECT_DOUBLE_EQ(water[0].End, lt[10]);  // ends at the first sample not in it
    EXPECT_DOUBLE_EQ(water[1].Start, lt[15]);
    EXPECT_DOUBLE_EQ(water[1].End, lt[29]);  // the last sample when none follows
    EXPECT_EQ(events.size(), 2u);            // land (20-25 °C) and flight (light > 100) never
}

TEST(Behaviour, RulesForEachBehaviour) {
    // One sample pattern per case: light, temperature -> the behaviour found (or none).
    struct Case {
        double Light, Temperature;
        int Expected;  // -1 none
    } cases[] = {{50, 7, 0}, {50, 22, 1}, {150, 15, 2}, {150, 7, -1}, {50, 15, -1}, {100, 7, -1}, {50, 10, 0}};
    for (const Case& c : cases) {
        std::vector<double> lt, lv, tt, tv;
        for (int k = 0; k < 5; ++k) {
            lt.push_back(June1 + k * Minute);
            lv.push_back(c.Light);
            tt.push_back(June1 + k * Minute);
            tv.push_back(c.Temperature);
        }
        const auto events = DetectBehaviours(lt, lv, tt, tv, TSunriseSunset{}, TBirdGeolocationInput{});
        if (c.Expected < 0) {
            EXPECT_TRUE(events.empty()) << c.Light << " " << c.Temperature;
        } else {
            ASSERT_EQ(events.size(), 1u) << c.Light << " " << c.Temperature;
            EXPECT_EQ(static_cast<int>(events[0].Type), c.Expected);
        }
    }
    // A fast temperature change (0.2 °C per minute) is no behaviour.
    std::vector<double> lt{June1, June1 + Minute, June1 + 2 * Minute}, lv{50, 50, 50}, tv{6, 6.2, 6.4};
    const auto moving = DetectBehaviours(lt, lv, lt, tv, TSunriseSunset{}, TBirdGeolocationInput{});
    ASSERT_EQ(moving.size(), 1u);  // only the first sample, whose rate is 0
    EXPECT_DOUBLE_EQ(moving[0].Start, lt[0]);
    EXPECT_DOUBLE_EQ(moving[0].End, lt[1]);
}

TEST(Behaviour, DayEventsAndDaySignalInLocalTime) {
    TSunriseSunset t;
    t.First = {June1 + 4.0 / 24};
    t.Second = {June1 + 16.0 / 24};
    TBirdGeolocationInput in;
    in.UtcOffset = 2.0 / 24;
    const std::vector<double> none;
    const auto events = DetectBehaviours(none, none, none, none, t, in);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Type, TBirdBehaviour::Day);
    EXPECT_NEAR(events[0].Start, June1 + 6.0 / 24, 1e-12);
    EXPECT_NEAR(events[0].End, June1 + 18.0 / 24, 1e-12);
    const std::vector<double> times{June1 + 5.0 / 24, June1 + 6.0 / 24, June1 + 12.0 / 24, June1 + 18.0 / 24,
                                    June1 + 19.0 / 24};
    const std::vector<double> day = DayNightValues(times, t, in.UtcOffset);
    EXPECT_EQ(day, (std::vector<double>{0, 1, 1, 1, 0}));
}

TEST(RHandOver, TextsForR) {
    EXPECT_EQ(SunElevationText(-3), "-3");
    EXPECT_EQ(SunElevationText(-3.456), "-3.46");
    EXPECT_EQ(SunElevationText(2.5), "2.5");
    EXPECT_EQ(SunElevationText(-0.001), "0");
    TSunriseSunset t;
    t.First = {June1 + 4.0 / 24};
    t.Second = {June1 + 16.5 / 24};
    EXPECT_EQ(TwilightCsv(t, true), "tFirst,tSecond,type\n2026-06-01 04:00:00,2026-06-01 16:30:00,1\n");
    EXPECT_EQ(TwilightCsv(t, false), "sunrise,sunset\n2026-06-01 04:00:00,2026-06-01 16:30:00\n");
}

} // namespace
} // namespace ws
