// Level/band compare: the worked cases (level 10: 9.9, 10, 10.1 give 1, 0, 0; band 10 to 20 outside:
// 9, 10, 20, 21 give 1, 0, 0, 1) and the refusal of a band whose low limit is above its high limit.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/errors.h"
#include "statistics/band_compare.h"

using namespace ws;

namespace {

TEST(BandCompare, WorkedCases) {
    struct Case {
        TBandCompareParameters p;
        std::vector<double> in, want;
    } cases[] = {
        {{10, 0, false, true}, {9.9, 10, 10.1}, {1, 0, 0}},
        {{10, 0, false, false}, {9.9, 10, 10.1}, {1, 0, 0}},  // level mode ignores the band choice
        {{10, 20, true, false}, {9, 10, 20, 21}, {1, 0, 0, 1}},
        {{10, 20, true, true}, {9, 10, 20, 21}, {0, 1, 1, 0}},
        {{5, 5, true, true}, {4.999, 5, 5.001}, {0, 1, 0}},
        {{0, 0, false, true}, {std::numeric_limits<double>::quiet_NaN(), -1}, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<double> out(c.in.size());
        BandCompare(c.in, out, c.p);
        EXPECT_EQ(out, c.want) << BandCompareText(c.p);
    }
}

TEST(BandCompare, RefusesLowAboveHigh) {
    EXPECT_THROW(CheckBandCompare({20, 10, true, true}), Error);
    EXPECT_NO_THROW(CheckBandCompare({20, 10, false, true}));  // level mode has no high limit
    EXPECT_NO_THROW(CheckBandCompare({10, 10, true, false}));
    EXPECT_EQ(BandCompareText({10, 20, true, false}), "Outside Band 10 to 20");
    EXPECT_EQ(BandCompareText({2.5, 0, false, true}), "Level 2.5");
}

} // namespace
