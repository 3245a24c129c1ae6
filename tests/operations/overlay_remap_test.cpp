// Overlay re-mappings and interpolation on small hand-made signals. Week figures come from pandas
// (Timestamp.to_period('W').start_time and isocalendar(), printed once for the table below); a second
// test asks /usr/bin/python3 itself for every day over several New Years when it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/date_time.h"
#include "core/regional_settings.h"
#include "operations/overlay_remap.h"
#include "support/temp_dir.h"

namespace {

using namespace ws;

int64_t Day(int y, int m, int d) { return DaysFromCivil(y, m, d); }
double At(int y, int m, int d, int h = 0, int mi = 0) { return EncodeDate(y, m, d) + EncodeTime(h, mi, 0, 0); }

TOverlaySignal Signal(int32_t source, std::initializer_list<double> times, int32_t firstNumber = 1) {
    TOverlaySignal s;
    s.Source = source;
    int32_t n = firstNumber;
    for (double t : times) s.Points.push_back(MakePoint(n++, static_cast<double>(n), t));
    return s;
}

TEST(OverlayWeeks, NewYearWeeksFollowTheIsoCalendar) {
    // date, Monday of its week, ISO week-year, week (pandas).
    struct Row {
        int y, m, d, my, mm, md, wy, w;
    } rows[] = {
        {2014, 12, 29, 2014, 12, 29, 2015, 1}, {2015, 1, 1, 2014, 12, 29, 2015, 1},
        {2015, 12, 31, 2015, 12, 28, 2015, 53}, {2016, 1, 1, 2015, 12, 28, 2015, 53},
        {2016, 1, 3, 2015, 12, 28, 2015, 53},   {2016, 1, 4, 2016, 1, 4, 2016, 1},
        {2019, 12, 30, 2019, 12, 30, 2020, 1},  {2020, 12, 31, 2020, 12, 28, 2020, 53},
        {2021, 1, 1, 2020, 12, 28, 2020, 53},   {2021, 1, 3, 2020, 12, 28, 2020, 53},
        {2021, 1, 4, 2021, 1, 4, 2021, 1},      {2024, 12, 29, 2024, 12, 23, 2024, 52},
        {2024, 12, 31, 2024, 12, 30, 2025, 1},  {2025, 1, 1, 2024, 12, 30, 2025, 1},
        {2026, 12, 31, 2026, 12, 28, 2026, 53}, {2027, 1, 1, 2026, 12, 28, 2026, 53},
        {2027, 1, 3, 2026, 12, 28, 2026, 53},   {2027, 1, 4, 2027, 1, 4, 2027, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.y) + "-" + std::to_string(r.m) + "-" + std::to_string(r.d));
        EXPECT_EQ(IsoWeekMonday(Day(r.y, r.m, r.d)), Day(r.my, r.mm, r.md));
        int wy = 0, w = 0;
        IsoWeekOf(Day(r.y, r.m, r.d), wy, w);
        EXPECT_EQ(wy, r.wy);
        EXPECT_EQ(w, r.w);
        EXPECT_EQ(IsoWeekStart(r.wy, r.w), Day(r.my, r.mm, r.md));
    }
}

TEST(OverlayWeeks, YearsWithWeek53) {
    // datetime.date(y, 12, 28).isocalendar()[1] == 53 for 2000..2030: 2004, 2009, 2015, 2020, 2026.
    for (int y = 2000; y <= 2030; ++y)
        EXPECT_EQ(HasIsoWeek53(y), y == 2004 || y == 2009 || y == 2015 || y == 2020 || y == 2026) << y;
}

TEST(OverlayWeeks, MondayMatchesPandasOverSeveralNewYears) {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    wstest::TempDir dir("overlay_weeks");
    const auto out = dir.path() / "mondays.txt";
    const std::string cmd =
        "/usr/bin/python3 -c \"import pandas as pd\n"
        "d = pd.date_range('2014-12-01', '2027-01-31', freq='D')\n"
        "m = d.to_period('W').start_time\n"
        "open('" + out.string() + "', 'w').write('\\n'.join(f'{a:%Y-%m-%d} {b:%Y-%m-%d}' for a, b in zip(d, m)))\" 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "pandas not usable";
    std::ifstream in(out);
    int y = 0, m = 0, d = 0, my = 0, mm = 0, md = 0, rows = 0;
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d %d-%d-%d", &y, &m, &d, &my, &mm, &md), 6) << line;
        ASSERT_EQ(IsoWeekMonday(Day(y, m, d)), Day(my, mm, md)) << line;
        ++rows;
    }
    EXPECT_GT(rows, 4400);
}

TEST(OverlayRemap, AnnualSplitsByYearAndPicksALeapReferenceYear) {
    // 30 Dec 2011 .. 2 Jan 2012: parts 1-2011 and 1-2012; 2012 is a leap year in the span, so the
    // reference year is the latest leap year not after 2011, 2008.
    const auto parts = RemapOverlaySignals({Signal(0, {At(2011, 12, 30, 12), At(2011, 12, 31, 6), At(2012, 1, 1, 3),
                                                       At(2012, 1, 2, 18, 30)})},
                                           {TOverlayRemap::Annual});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Name, "1-2011");
    EXPECT_EQ(parts[1].Name, "1-2012");
    ASSERT_EQ(parts[0].Points.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0].Points[0].Time, At(2008, 12, 30, 12));
    EXPECT_DOUBLE_EQ(parts[0].Points[1].Time, At(2008, 12, 31, 6));
    EXPECT_DOUBLE_EQ(parts[1].Points[1].Time, At(2008, 1, 2, 18, 30));
    // Measurement numbers and values travel with their points.
    EXPECT_EQ(parts[1].Points[0].Number, 3);
    EXPECT_EQ(parts[1].Points[1].Number, 4);
}

TEST(OverlayRemap, AnnualWeeksUsesTheIsoWeekYear) {
    struct Case {
        const char* what;
        std::vector<double> times;
        std::vector<std::string> names;
        std::vector<double> mapped;
    } cases[] = {
        // Tuesday and Friday of week 10 of 2021 (no 53-week year spanned): Monday of week 10 of 2021.
        {"week 10", {At(2021, 3, 9, 10), At(2021, 3, 12, 17)}, {"1-2021"}, {At(2021, 3, 8), At(2021, 3, 8)}},
        // 30 Dec 2020 .. 2 Jan 2021 all lie in week 53 of 2020: one part, all on Monday 28 Dec 2020.
        // (Calendar years would split it and look for week 53 of 2021, which does not exist.)
        {"New Year week 53", {At(2020, 12, 30), At(2021, 1, 1, 12), At(2021, 1, 2)}, {"1-2020"},
         {At(2020, 12, 28), At(2020, 12, 28), At(2020, 12, 28)}},
        // 29 Dec 2014 is week 1 of 2015, so the part is 2015 and 2015 (53 weeks) is the reference.
        {"week 1 in December", {At(2014, 12, 29), At(2015, 1, 5)}, {"1-2015"}, {At(2014, 12, 29), At(2015, 1, 5)}},
        // From 2019 into 2020 (53 weeks): reference = latest 53-week year not after 2019 = 2015.
        {"reference 2015", {At(2019, 12, 20), At(2020, 12, 31)}, {"1-2019", "1-2020"},
         {double(IsoWeekStart(2015, 51)), double(IsoWeekStart(2015, 53))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOverlaySignal s;
        for (size_t i = 0; i < c.times.size(); ++i) s.Points.push_back(MakePoint(int32_t(i), 0, c.times[i]));
        TOverlayRemapOptions o{TOverlayRemap::Annual};
        o.AnnualWeeks = true;
        const auto parts = RemapOverlaySignals({s}, o);
        ASSERT_EQ(parts.size(), c.names.size());
        std::vector<double> mapped;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].Name, c.names[p]);
            for (const auto& q : parts[p].Points) mapped.push_back(q.Time);
        }
        EXPECT_EQ(mapped, c.mapped);
    }
}

TEST(OverlayRemap, DailyKeepsTimeOfDayOnTheFirstDate) {
    SetRegional(RegionalSettings{});
    const auto sig = Signal(0, {At(2023, 5, 1, 6), At(2023, 5, 1, 18), At(2023, 5, 2, 7) + 0.25 * OneSecond});
    const auto parts = RemapOverlaySignals({sig}, {TOverlayRemap::Daily});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Name, "1-01.05.2023");
    EXPECT_EQ(parts[1].Name, "1-02.05.2023");
    EXPECT_NEAR(parts[1].Points[0].Time, At(2023, 5, 1, 7) + 0.25 * OneSecond, 1e-10);

    // "Fix one point period": only the milliseconds are kept.
    TOverlayRemapOptions fixed{TOverlayRemap::Daily};
    fixed.FixOnePointPeriod = true;
    const auto collapsed = RemapOverlaySignals({sig}, fixed);
    EXPECT_DOUBLE_EQ(collapsed[0].Points[0].Time, At(2023, 5, 1));
    EXPECT_NEAR(collapsed[1].Points[0].Time, At(2023, 5, 1) + 250 * OneMillisecond, 1e-10);
}

TEST(OverlayRemap, WeeklyAcrossNewYear) {
    // Thu 31 Dec 2020 and Sat 2 Jan 2021 share the week of Monday 28 Dec 2020; Mon 4 Jan 2021 starts the
    // next. Reference Monday: 28 Dec 2020.
    const auto parts = RemapOverlaySignals(
        {Signal(0, {At(2020, 12, 31, 10), At(2021, 1, 2, 10), At(2021, 1, 4, 6)}), Signal(1, {At(2021, 1, 13, 12)})},
        {TOverlayRemap::Weekly});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].Name, "1");
    EXPECT_EQ(parts[1].Name, "2");
    EXPECT_EQ(parts[2].Name, "3");
    ASSERT_EQ(parts[0].Points.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0].Points[1].Time, At(2021, 1, 2, 10));
    EXPECT_DOUBLE_EQ(parts[1].Points[0].Time, At(2020, 12, 28, 6));
    EXPECT_DOUBLE_EQ(parts[2].Points[0].Time, At(2020, 12, 30, 12));  // a Wednesday
    EXPECT_EQ(parts[2].Source, 1);
}

TEST(OverlayRemap, BurstBlocks) {
    TOverlaySignal s;
    for (int i = 0; i < 25; ++i) s.Points.push_back(MakePoint(i + 1, i * 2.0, 45000 + i));
    struct Case {
        int32_t count;
        std::vector<size_t> sizes;
    } cases[] = {{10, {10, 10, 5}}, {0, std::vector<size_t>(25, 1)}, {-3, std::vector<size_t>(25, 1)}, {30, {25}}};
    for (const Case& c : cases) {
        TOverlayRemapOptions o{TOverlayRemap::Burst};
        o.BurstCount = c.count;
        const auto parts = RemapOverlaySignals({s}, o);
        ASSERT_EQ(parts.size(), c.sizes.size()) << c.count;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].Points.size(), c.sizes[p]);
            EXPECT_EQ(parts[p].Name, "1-" + std::to_string(p + 1));
            for (size_t k = 0; k < parts[p].Points.size(); ++k) EXPECT_EQ(parts[p].Points[k].Time, double(k + 1));
        }
    }
    const auto three = RemapOverlaySignals({s}, {TOverlayRemap::Burst, false, false, 10});
    EXPECT_EQ(three[2].Points[0].Number, 21);
    EXPECT_EQ(three[2].Points[0].Value, 40.0);
}

TEST(OverlayRemap, ShiftToTheEarliestStart) {
    const auto parts = RemapOverlaySignals({Signal(0, {45010.5, 45011}), Signal(1, {45000.25, 45000.5})},
                                           {TOverlayRemap::Shift});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0].Points[0].Time, 45000.25);
    EXPECT_DOUBLE_EQ(parts[0].Points[1].Time, 45000.75);
    EXPECT_DOUBLE_EQ(parts[1].Points[0].Time, 45000.25);
}

TEST(OverlayRemap, EmptySignalsGiveNoPartsAndNoCrash) {
    for (TOverlayRemap r : {TOverlayRemap::None, TOverlayRemap::Annual, TOverlayRemap::Shift, TOverlayRemap::Daily,
                            TOverlayRemap::Weekly, TOverlayRemap::Burst}) {
        EXPECT_TRUE(RemapOverlaySignals({TOverlaySignal{}}, {r}).empty());
        EXPECT_TRUE(RemapOverlaySignals({}, {r}).empty());
        const auto one = RemapOverlaySignals({TOverlaySignal{}, Signal(1, {45000.5})}, {r});
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].Source, 1);
    }
    std::vector<TOverlaySignal> none;
    InterpolateOverlaySignals(none);
    std::vector<TOverlaySignal> empty{TOverlaySignal{}};
    InterpolateOverlaySignals(empty);
    EXPECT_TRUE(empty[0].Points.empty());
}

TEST(OverlayInterpolate, SharedStampsWithinEachSignalsSpan) {
    // A at 0, 1, 2 (values 0, 5, 2); B at 1 + 5e-9 day (the same instant as 1) and 3 (values 10, 30);
    // C at 0.5 only (value 7). Stamps: 0, 0.5, 1, 2, 3. By hand: A at 0.5 is 2.5 (number -2, from its
    // next point), nothing at 3 (after A's end); B nothing before 1, at 1 its own point on the shared
    // stamp, at 2 is 20 (number -7); C only its own point.
    TOverlaySignal a, b, c;
    a.Points = {MakePoint(1, 0, 0), MakePoint(2, 5, 1), MakePoint(3, 2, 2)};
    b.Points = {MakePoint(6, 10, 1 + 5e-9), MakePoint(7, 30, 3)};
    c.Points = {MakePoint(9, 7, 0.5)};
    std::vector<TOverlaySignal> s{a, b, c};
    InterpolateOverlaySignals(s);
    ASSERT_EQ(s[0].Points.size(), 4u);
    EXPECT_EQ(s[0].Points[1].Time, 0.5);
    EXPECT_DOUBLE_EQ(s[0].Points[1].Value, 2.5);
    EXPECT_EQ(s[0].Points[1].Number, -2);
    EXPECT_EQ(s[0].Points[2].Number, 2);
    EXPECT_EQ(s[0].Points[3].Time, 2.0);
    ASSERT_EQ(s[1].Points.size(), 3u);
    EXPECT_EQ(s[1].Points[0].Time, 1.0);  // joined to the shared stamp
    EXPECT_EQ(s[1].Points[0].Number, 6);
    EXPECT_EQ(s[1].Points[1].Time, 2.0);
    EXPECT_DOUBLE_EQ(s[1].Points[1].Value, 20.0);
    EXPECT_EQ(s[1].Points[1].Number, -7);
    EXPECT_EQ(s[1].Points[2].Time, 3.0);
    ASSERT_EQ(s[2].Points.size(), 1u);
    EXPECT_EQ(s[2].Points[0].Value, 7.0);
}

TEST(OverlayCalendar, DayNumberRoundsToTheMillisecond) {
    EXPECT_EQ(DayNumberOf(At(2021, 1, 1) - 0.0004 * OneSecond), Day(2021, 1, 1));
    EXPECT_EQ(DayNumberOf(At(2021, 1, 1) - 0.002 * OneSecond), Day(2020, 12, 31));
    EXPECT_EQ(IsoWeekday(Day(2026, 12, 14)), 1);  // today, a Monday
    EXPECT_EQ(IsoWeekday(Day(1899, 12, 30)), 6);
    EXPECT_EQ(IsoWeekday(Day(1899, 12, 24)), 7);
}

} // namespace
