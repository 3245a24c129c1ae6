/*
 * Checks the histogram helpers on cases worked out by hand: parsing a bin count, the default bin
 * tables, equal-width edges, counting values into bins, and the labels and percentages shown for
 * them. Two local helpers turn the counting call into a lookup for one value, so the table test
 * can compare bin indices found by name. Counting is checked on edge values, values out of range
 * and NaN. The bisection search is compared with the bin-by-bin scan on the same data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/histogram.h"

using namespace ws;

namespace {

// Index of the bin a value counts in, -1 for none.
int BinOf(double v, const std::vector<THistogramBin>& bins) {
    // A single value is counted, so the first bin holding 1 is where it went; -1 means it fell
    // outside every bin.
    const THistogramCounts c = CountIntoBins(std::vector<double>{v}, bins);
    for (size_t i = 0; i < c.Counts.size(); ++i)
        if (c.Counts[i] == 1) return static_cast<int>(i);
    return -1;
}

int BinNamed(const std::vector<THistogramBin>& bins, const std::string& name) {
    for (size_t i = 0; i < bins.size(); ++i)
        if (bins[i].Name == name) return static_cast<int>(i);
    // Returns -2 rather than -1, so a misspelled bin name never matches a value that was not
    // counted.
    return -2;
}

} // namespace

TEST(Histogram, BinCountTextIsCappedAndFallsBackToOne) {
    struct Case {
        const char* text;
        int32_t count;
    } cases[] = {{"5", 5}, {"250", 100}, {"100", 100}, {"abc", 1}, {"0", 1}, {"-3", 1}, {"", 1},
                 {" 12 ", 12}, {"7.5", 1}, {"99999999999999999999", 100}, {"12x", 1}};
    // Counts above 100 are capped, text that is not a whole number of at least 1 falls back to 1,
    // and surrounding spaces are accepted.
    for (const Case& c : cases) EXPECT_EQ(ParseBinCount(c.text), c.count) << c.text;
}

TEST(Histogram, DefaultTablesTakeTheFirstMatchingBin) {
    // Table rows by hand from the bin layouts: the catch-all bins ("N", "±180") come last.
    struct Case {
        const char* group;
        const char* unit;
        double value;
        const char* bin;
    } cases[] = {
        {"Compass", "Degree", 30, "N"},     {"Compass", "Degree", 45, "E"},    {"Compass", "Degree", 135, "E"},
        {"Compass", "Degree", 200, "S"},    {"Compass", "Degree", 315, "W"},   {"Compass", "Degree", 350, "N"},
        {"Angle", "Degree", 170, "\u00b1180"}, {"Angle", "Degree", -22.5, "0"}, {"Angle", "Degree", 22.5, "45"},
        {"Inclination", "Degree", -100, "-90"}, {"Angle", "Pitch", 75, "90"},  {"Angle", "Roll", 20, "60"},
        {"Inclination", "Roll", -20, "\u00b120"}, {"Inclination", "Roll", -20.5, "-60"},  {"Angle", "Pitch", 0, "\u00b120"},
    };
    for (const Case& c : cases) {
        const auto bins = DefaultBins(c.group, c.unit, 0, 1);
        EXPECT_EQ(BinOf(c.value, bins), BinNamed(bins, c.bin)) << c.group << " " << c.unit << " " << c.value;
    }
    EXPECT_EQ(BinOf(100, DefaultBins("Angle", "Pitch", 0, 1)), -1); // outside every pitch bin
    const auto plain = DefaultBins("Temperature", "Celsius", 10, 20);
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(plain[0].From, 10);
    EXPECT_EQ(plain[4].To, 20);
    EXPECT_EQ(plain[2].Name, "[MID]");
}

TEST(Histogram, EqualWidthEdgesComeFromRepeatedAddition) {
    const auto bins = EqualWidthBins(0.1, 0.8, 7);
    ASSERT_EQ(bins.size(), 7u);
    double edge = 0.1;
    // The width is computed once and added bin by bin, so the expected edges carry the same
    // rounding as the bins' own edges.
    const double width = (0.8 - 0.1) / 7;
    for (size_t i = 0; i < bins.size(); ++i) {
        EXPECT_EQ(bins[i].From, edge) << i; // exactly, not from + i * width
        if (i + 1 < bins.size()) {
            edge += width;
            EXPECT_EQ(bins[i].To, edge) << i;
        }
    }
    // The last edge is the upper bound itself, not the sum of seven added widths.
    EXPECT_EQ(bins.back().To, 0.8);
    // 250 bins are capped to 100, and 0 bins become 1.
    EXPECT_EQ(EqualWidthBins(0, 1, 250).size(), 100u);
    EXPECT_EQ(EqualWidthBins(0, 1, 0).size(), 1u);
}

TEST(Histogram, InnerEdgesGoLowAndEqualExtremesFillTheFirstBin) {
    // An inner edge belongs to the lower bin (1 goes to bin 0, 2 to bin 1), while the outer bounds
    // 0 and 4 are both inside; Counted 6 plus NotCounted 3 makes the 9 values.
    const auto bins = EqualWidthBins(0, 4, 4); // edges 0 1 2 3 4
    // Hand counts: 0 and 1 -> bin 0; 1.5 and 2 -> bin 1; 3 -> bin 2; 4 -> bin 3; -1, 5 and NaN nowhere.
    const std::vector<double> v = {0, 1, 1.5, 2, 3, 4, -1, 5, std::numeric_limits<double>::quiet_NaN()};
    const THistogramCounts c = CountIntoBins(v, bins);
    EXPECT_EQ(c.Counts, (std::vector<int64_t>{2, 2, 1, 1}));
    EXPECT_EQ(c.Counted, 6);
    EXPECT_EQ(c.NotCounted, 3);

    // A zero-width range still yields five bins, and every value equal to it lands in the first.
    const auto same = EqualWidthBins(7, 7, 5);
    const THistogramCounts s = CountIntoBins(std::vector<double>{7, 7, 7}, same);
    EXPECT_EQ(s.Counts, (std::vector<int64_t>{3, 0, 0, 0, 0}));
}

TEST(Histogram, BisectionAgreesWithTheBinByBinScan) {
    // Touching ascending bins are searched by bisection; the same bins with a far-off bin appended are
    // not touching any more and go bin by bin. Both must count alike.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(-2, 12);
    std::vector<double> v(20000);
    // With a width of 10 / 8 = 1.25, rounding to quarters puts many values exactly on the edges
    // 1.25, 2.5, 3.75 and so on, and the range -2 to 12 leaves some values outside 0 to 10.
    for (double& x : v) x = std::round(d(gen) * 4) / 4; // many values on edges
    const auto chained = EqualWidthBins(0, 10, 8);
    auto scanned = chained;
    // The far bin leaves a gap after 10, so this set no longer counts as touching bins.
    scanned.push_back({1000, 2000, "far"});
    const THistogramCounts a = CountIntoBins(v, chained), b = CountIntoBins(v, scanned);
    for (size_t i = 0; i < chained.size(); ++i) EXPECT_EQ(a.Counts[i], b.Counts[i]) << i;
    EXPECT_EQ(b.Counts.back(), 0);
    EXPECT_EQ(a.NotCounted, b.NotCounted);
}

TEST(Histogram, LabelsAndPercentages) {
    // [MID] gives the midpoint, [MIN] the From and [MAX] the To, each with the given decimals; any
    // other name is returned as it stands.
    EXPECT_EQ(BinLabel({1, 2, "[MID]"}, 2), "1.50");
    EXPECT_EQ(BinLabel({1, 2, "[MIN]"}, 3), "1.000");
    EXPECT_EQ(BinLabel({1, 2, "[MAX]"}, 0), "2");
    EXPECT_EQ(BinLabel({1, 2, "N"}, 2), "N");
    EXPECT_EQ(BinLabel({1, 2, "[MID]"}, 400), "1.500000000000000000"); // decimals clamped to 18
    EXPECT_EQ(BinPercent(1, 4), 25);
    // A total of zero gives 0 rather than a division by zero.
    EXPECT_EQ(BinPercent(3, 0), 0);
    // General format, precision 3 + integer part of log10: 25 -> 4 digits, 0.5 -> 3, 100 -> 5.
    EXPECT_EQ(PercentAxisLabel(25), "25%");
    EXPECT_EQ(PercentAxisLabel(12.3456), "12.35%");
    EXPECT_EQ(PercentAxisLabel(0.51234), "0.512%");
    EXPECT_EQ(PercentAxisLabel(0), "0%");
}
