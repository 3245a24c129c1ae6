/*
 * Checks WriteStatisticsPoint, which appends one point per series at the given time from a layout
 * of statistic codes. The series laid out with code 14 gets no point. A null statistics object
 * still adds a point, with value 0, and point numbers count up from 1.
 */
#include "operations/series_statistics.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/data_series.h"

namespace ws {
namespace {

TEST(SeriesStatistics, WriteStatisticsPointSkipsRelativeDuration) {
    auto a = NewDataSeries(nullptr, 0, nullptr, 2, "Max", "", 0, 0);
    auto b = NewDataSeries(nullptr, 0, nullptr, 2, "Rel. Dur.", "", 0, 0);
    auto c = NewDataSeries(nullptr, 0, nullptr, 2, "Points", "", 0, 0);
    std::vector<DataSeriesPtr> series{a, b, c};
    // With the values 4 and 9, code 0 gives 9 in the first series (named Max) and code 5 gives 2
    // in the third (named Points).
    const int32_t layout[] = {0, 14, 5};
    TStatisticsUtil k;
    k.ComputePlainStatistics(std::vector<double>{4, 9});
    WriteStatisticsPoint(&k, series, layout, 100.0);
    WriteStatisticsPoint(nullptr, series, layout, 101.0);
    ASSERT_EQ(a->GetCount(), 2);
    EXPECT_EQ(b->GetCount(), 0);
    EXPECT_EQ(a->GetValue(0), 9);
    EXPECT_EQ(a->GetValue(1), 0);
    EXPECT_EQ(c->GetValue(0), 2);
    EXPECT_EQ(c->GetNumber(1), 2);
    EXPECT_EQ(c->GetTime(1), 101.0);
}

} // namespace
} // namespace ws
