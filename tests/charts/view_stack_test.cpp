/*
 * Tests TViewStack, a back and forward history of chart views, against FakeChart, which keeps four
 * plain axis ranges and a resizable list of custom axes. Push stores the chart's current ranges as
 * a new row, and GoTo(row) reapplies a stored row and makes Count() row + 1, while later rows stay
 * available for stepping forward until the next Push drops them. The tests also pin the growth of
 * capacity, PushInitial's once-only rule and the handling of rows out of range.
 */
#include "charts/view_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace ws {
namespace {

// A chart whose axes are plain numbers; SetAxisRange records that the axis became fixed.
class FakeChart : public IViewStackChart {
public:
    // Indexed by Axis value, every axis starts at 0 to 10, and fixed turns true only through
    // SetAxisRange, so a restore by the stack can be told apart from a direct ShowBottom.
    double min[4] = {0, 0, 0, 0};
    double max[4] = {10, 10, 10, 10};
    bool fixed[4] = {false, false, false, false};
    // Each pair is one custom axis's (min, max); tests resize the vector to model axes that appear
    // between pushes.
    std::vector<std::pair<double, double>> custom;

    double AxisMinimum(Axis a) const override { return min[a]; }
    double AxisMaximum(Axis a) const override { return max[a]; }
    void SetAxisRange(Axis a, double lo, double hi) override {
        min[a] = lo;
        max[a] = hi;
        fixed[a] = true;
    }
    int32_t CustomAxisCount() const override { return static_cast<int32_t>(custom.size()); }
    double CustomAxisMinimum(int32_t i) const override { return custom[i].first; }
    double CustomAxisMaximum(int32_t i) const override { return custom[i].second; }
    void SetCustomAxisRange(int32_t i, double lo, double hi) override { custom[i] = {lo, hi}; }

    // Moves the bottom range without marking it fixed, as a scroll would, so later checks show
    // whether GoTo overwrote it.
    void ShowBottom(double lo, double hi) {
        min[Bottom] = lo;
        max[Bottom] = hi;
    }
};

TEST(ViewStack, StepBackAndForwardThroughThreeViews) {
    FakeChart chart;
    TViewStack stack(chart);
    // Three pushes store bottom ranges 1 to 10, 2 to 20 and 3 to 30 as rows 0, 1 and 2.
    for (int v = 1; v <= 3; ++v) {
        chart.ShowBottom(v, 10 * v);
        stack.Push();
    }
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Top(), 3);

    stack.GoTo(1);  // one view back
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_TRUE(stack.CanStepForward());
    EXPECT_DOUBLE_EQ(chart.min[IViewStackChart::Bottom], 2);
    EXPECT_DOUBLE_EQ(chart.max[IViewStackChart::Bottom], 20);
    // Only the bottom range ever changed, yet the restore also fixes the left axis.
    EXPECT_TRUE(chart.fixed[IViewStackChart::Left]);

    stack.GoTo(2);  // forward restores the third view
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_DOUBLE_EQ(chart.min[IViewStackChart::Bottom], 3);
    EXPECT_DOUBLE_EQ(chart.max[IViewStackChart::Bottom], 30);

    // Rows run from 0 to 2, so GoTo(3) must leave the 99 to 100 range set here in place.
    chart.ShowBottom(99, 100);
    stack.GoTo(3);  // at top: ignored
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_DOUBLE_EQ(chart.min[IViewStackChart::Bottom], 99);
}

TEST(ViewStack, PushAfterSteppingBackDropsTheForwardViews) {
    FakeChart chart;
    TViewStack stack(chart);
    for (int v = 1; v <= 3; ++v) {
        chart.ShowBottom(v, 10 * v);
        stack.Push();
    }
    stack.GoTo(1);
    stack.GoTo(0);
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_FALSE(stack.CanStepBack());
    chart.ShowBottom(7, 70);
    // Pushing while at row 0 stores 7 to 70 as row 1 and discards the old rows 1 and 2, so Top
    // drops from 3 to 2.
    stack.Push();
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Top(), 2);
    EXPECT_FALSE(stack.CanStepForward());
    stack.GoTo(2);  // the old third view is gone
    EXPECT_EQ(stack.Count(), 2);
    stack.GoTo(1);
    EXPECT_DOUBLE_EQ(chart.min[IViewStackChart::Bottom], 7);
}

TEST(ViewStack, GrowsByFourRows) {
    FakeChart chart;
    TViewStack stack(chart);
    // Capacity after each push: 5 rows until the sixth push, 9 until the tenth, then 13.
    const int32_t expected[] = {5, 5, 5, 5, 5, 9, 9, 9, 9, 13};
    for (int i = 0; i < 10; ++i) {
        stack.Push();
        EXPECT_EQ(stack.Capacity(), expected[i]) << "push " << i + 1;
    }
    EXPECT_EQ(stack.Count(), 10);
}

TEST(ViewStack, PushInitialOnlyWhenTheChartShowsData) {
    FakeChart chart;
    // A bottom range from 0 to 0 counts as no data, so the first PushInitial records nothing.
    chart.ShowBottom(0, 0);
    TViewStack stack(chart);
    stack.PushInitial();
    EXPECT_EQ(stack.Count(), 0);
    chart.ShowBottom(0, 5);
    stack.PushInitial();
    EXPECT_EQ(stack.Count(), 1);
    stack.PushInitial();  // only the first view
    EXPECT_EQ(stack.Count(), 1);
}

TEST(ViewStack, RestoresCustomAxesAndOrdersReversedRanges) {
    FakeChart chart;
    chart.custom = {{1, 2}, {3, 4}};
    TViewStack stack(chart);
    chart.min[IViewStackChart::Left] = 8;  // a reversed stored range becomes min < max
    chart.max[IViewStackChart::Left] = -2;
    stack.Push();
    chart.custom = {{0, 0}, {0, 0}, {5, 6}};  // gained an axis meanwhile
    stack.Push();
    // Row 0 knew two custom axes, so only those two may be reset; the third keeps its range.
    stack.GoTo(0);
    EXPECT_DOUBLE_EQ(chart.min[IViewStackChart::Left], -2);
    EXPECT_DOUBLE_EQ(chart.max[IViewStackChart::Left], 8);
    EXPECT_EQ(chart.custom[0], (std::pair<double, double>{1, 2}));
    EXPECT_EQ(chart.custom[1], (std::pair<double, double>{3, 4}));
    EXPECT_EQ(chart.custom[2], (std::pair<double, double>{5, 6}));  // unknown to row 0: left alone
}

TEST(ViewStack, NegativeRowIsIgnored) {
    FakeChart chart;
    TViewStack stack(chart);
    stack.Push();
    stack.GoTo(-1);
    EXPECT_EQ(stack.Count(), 1);
}

} // namespace
} // namespace ws
