// Walking a chart table row by row (what the table export streams) gives the same rows as reaching
// them by number, and the rows are the merge of the channels by time.
#include "services/chart_table_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "project/scratch_table.h"
#include "support/regional_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads every cell by row and column number. This is the reference the walk must match.
Rows ByNumber(const ws::TChartTableRows& t) {
    Rows rows;
    for (int64_t r = 0; r < t.RowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.ColumnCount(); ++c) rows.back().push_back(t.Cell(r, c));
    }
    return rows;
}

// The cells start as "stale", so any column the walk fails to fill in shows up as a mismatch. Next
// reports each row's time, and once it returns false Progress must report done equal to total.
Rows Walked(const ws::TChartTableRows& t, std::vector<double>* times = nullptr) {
    Rows rows;
    auto walk = t.Walk();
    std::vector<std::string> cells(static_cast<size_t>(t.ColumnCount()), "stale");
    double time = 0;
    while (walk->Next(time)) {
        walk->Cells(cells);
        rows.push_back(cells);
        if (times) times->push_back(time);
    }
    int64_t done = 0, total = 0;
    walk->Progress(done, total);
    EXPECT_EQ(done, total);  // a finished walk has passed everything
    return rows;
}

struct Point {
    int32_t number;
    double time;
    double value;
};

ws::ArrayOfSignalPoint ArrayOf(const std::vector<Point>& points) {
    ws::ArrayOfSignalPoint a;
    // Add takes number, value, time in that order, which is not the field order of Point.
    for (const Point& p : points) a.Add(p.number, p.value, p.time);
    return a;
}

struct MergeCase {
    const char* name;
    std::vector<Point> a, b;
    Rows expected;  // written out by hand from the points: one row per distinct time
};

TEST(ChartTableWalk, MergedRowsWalkedEqualRowsByNumber) {
    // German settings give comma decimals and day.month.year dates, which is the form of the
    // expected texts.
    ws::test::GermanRegional();
    // Times are whole days from day 1 (31.12.1899 is day 1 of the date-time count).
    const std::vector<MergeCase> cases = {
        {"same times",
         {{1, 1, 1.5}, {2, 2, 2.5}},
         {{1, 1, 10}, {2, 2, 20}},
         {{"1", "31.12.1899 00:00:00", "1,5", "10,0", "0"}, {"2", "01.01.1900 00:00:00", "2,5", "20,0", "0"}}},
        {"gaps in either channel",
         {{1, 1, 1}, {3, 3, 3}},
         {{2, 2, 20}, {3, 3, 30}, {4, 4, 40}},
         {{"1", "31.12.1899 00:00:00", "1,0", "", "0"},
          {"2", "01.01.1900 00:00:00", "", "20,0", "0"},
          {"3", "02.01.1900 00:00:00", "3,0", "30,0", "0"},
          {"4", "03.01.1900 00:00:00", "", "40,0", "0"}}},
        {"a time repeated within a channel makes a row of each point",
         {{1, 1, 1}, {2, 1, 2}, {3, 2, 3}},
         {{7, 2, 70}},
         {{"1", "31.12.1899 00:00:00", "1,0", "", "0"},
          {"2", "31.12.1899 00:00:00", "2,0", "", "0"},
          {"3", "01.01.1900 00:00:00", "3,0", "70,0", "0"}}},
        {"one channel empty", {}, {{5, 1, -1.25}}, {{"5", "31.12.1899 00:00:00", "", "-1,3", "0"}}},
        {"both empty", {}, {}, {}},
    };
    // In "gaps", A has times 1 and 3 and B has times 2, 3 and 4, giving four rows with a blank
    // cell wherever a channel has no point at that time. In "repeated", A's two points at time 1
    // make two rows, and B's single point at time 2 joins A's third point.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ws::ArrayOfSignalPoint a = ArrayOf(c.a), b = ArrayOf(c.b);
        const ws::TMergedTableRows table({&a, &b}, {"A", "B"}, {1, 1}, ws::test::GermanRegional());
        std::vector<double> times;
        const Rows walked = Walked(table, &times);
        EXPECT_EQ(walked, c.expected);
        EXPECT_EQ(walked, ByNumber(table));
        // The time reported by the walk for each row must equal RowTime for the same row number.
        for (size_t r = 0; r < times.size(); ++r) EXPECT_EQ(times[r], table.RowTime(static_cast<int64_t>(r)));
    }
}

struct DiffCase {
    const char* name;
    std::vector<Point> signal, diff;
    std::vector<std::string> diffColumn;  // by hand: the k-th point of signal 0 at a time takes the k-th of signal 1
};

// Each case builds a two-signal document with one decimal. The fourth column gives, for each point
// of signal 0, the signal 1 point matched to it at the same time.
TEST(ChartTableWalk, SignalTableDifferenceColumnWalkedEqualsRowsByNumber) {
    const std::vector<DiffCase> cases = {
        {"every other time", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {{1, 1, 10}, {3, 3, 30}}, {"10,0", "", "30,0"}},
        {"repeated times pair in order",
         {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 4}},
         {{1, 1, 10}, {2, 1, 11}, {3, 2, 20}},
         {"10,0", "11,0", "", "20,0"}},
        {"points between rows are passed", {{1, 2, 1}, {2, 4, 2}}, {{1, 1, 5}, {2, 3, 6}, {3, 4, 7}}, {"", "7,0"}},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        ws::TSignalChartData doc;
        doc.AddSignalForUnit(ws::SignalDefinitionManager().PercentUnit());
        doc.AddSignalForUnit(ws::SignalDefinitionManager().NoUnit());
        doc.Definition(0)->SetDecimals(1);
        doc.Definition(1)->SetDecimals(1);
        for (const Point& p : c.signal) doc.AppendPoint(0, p.number, p.time, p.value);
        for (const Point& p : c.diff) doc.AppendPoint(1, p.number, p.time, p.value);
        const ws::TSignalTableRows table(doc, "S", "D", ws::test::GermanRegional());
        ASSERT_EQ(table.ColumnCount(), 4);
        const Rows walked = Walked(table);
        ASSERT_EQ(walked.size(), c.diffColumn.size());
        // Only column 3 is checked against the hand-made list. The full comparison with ByNumber
        // below covers the other columns.
        for (size_t r = 0; r < walked.size(); ++r) EXPECT_EQ(walked[r][3], c.diffColumn[r]) << "row " << r;
        EXPECT_EQ(walked, ByNumber(table));
    }
}

// The table's quick texts are the texts of the general formatters (FormatFixed of the rounded value,
// FormatDateTime, MeasurementNumberText), for hand-picked edges and many values drawn at random.
TEST(ChartTableText, QuickTextsEqualTheGeneralFormatters) {
    ws::RegionalSettings comma = ws::test::GermanRegional(), dot = comma;
    // Changing both the decimal and the time separator checks that the quick texts follow the
    // settings rather than fixed characters.
    dot.DecimalSeparator = '.';
    dot.TimeSeparator = '.';
    // Hand-picked edges: signed zero, halves at two decimals and just below them, large
    // magnitudes, a subnormal-range negative, infinity, and 0.1 + 0.2.
    std::vector<std::pair<double, int>> values = {
        {0.0, 2},   {-0.0, 2},     {0.005, 2},   {-0.005, 2}, {0.0049999, 2}, {15.72, 2},     {-15.725, 2},
        {1e9, 3},   {999999999.5, 0}, {123456.789, 6}, {2.5, 0}, {-2.5, 0},   {1e-7, 6},      {0.1 + 0.2, 1},
        {1e300, 2}, {-1e-300, 3},  {42, 15},     {1.0 / 3, 7}, {std::numeric_limits<double>::infinity(), 2}};
    // The fixed seed makes the random values repeat from run to run. Magnitudes run from about
    // 1e-8 to 1e12, with 0 to 8 decimals.
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-8, 12), places(0, 8);
    for (int k = 0; k < 200000; ++k) values.emplace_back(mantissa(random) * std::pow(10.0, exponent(random)), places(random));
    // ASSERT stops at the first mismatch, so a failure reports one value instead of thousands.
    for (const ws::RegionalSettings& rs : {comma, dot})
        for (const auto& [value, decimals] : values)
            ASSERT_EQ(ws::TableValueText(value, decimals, rs),
                      ws::FormatFixed(ws::RoundToDecimals(decimals, value), decimals, rs))
                << value << " with " << decimals;

    // The times include negative days and fractions just short of midnight, where rounding to
    // whole seconds can carry over into the next day.
    std::vector<double> times = {0, 1, -1.5, 45000.999999, 45000.99999999, 2958465.99999, -693593, 36526.5};
    std::uniform_real_distribution<double> day(0, 80000);
    for (int k = 0; k < 100000; ++k) times.push_back(day(random));
    for (const ws::RegionalSettings& rs : {comma, dot})
        for (const double t : times) {
            std::string text;
            ws::AppendTableTime(text, t, rs);
            ASSERT_EQ(text, ws::FormatDateTime(ws::TableTimeFormat, t, rs)) << t;
        }

    // The limits of int32 are included, so negation and digit output are checked on the most
    // negative value.
    for (const int32_t n : {0, 1, -1, 2147483647, -2147483647 - 1, 65536}) {
        std::string text;
        ws::AppendMeasurementNumber(text, n);
        EXPECT_EQ(text, ws::ui::MeasurementNumberText(n));
    }
}

} // namespace
