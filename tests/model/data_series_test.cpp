#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "model/data_series.h"
#include "model/signal_definition_manager.h"
#include "model/signal_point.h"

using namespace ws;

namespace {
// Projects are opaque here: distinct addresses stand for distinct projects.
int projectTokens[4];
TProject* Project(int i) { return reinterpret_cast<TProject*>(&projectTokens[i]); }
} // namespace

TEST(DataSeries, CreationAndPoints) {
    TProject* project = Project(0);
    tSignalDefinitionManager m;
    auto s = NewDataSeries(project, 0, m.BuiltInUnit("Celsius"), 2, "Max", "Temp(C) S1", 7, 9);
    EXPECT_EQ(s->GetCount(), 0);
    for (int i = 0; i < 25; ++i) s->AddPoint(i + 1, 1.005 * i, 40000.0 + i);
    EXPECT_EQ(s->GetCount(), 25);
    EXPECT_EQ(s->GetValue(1), 1.005);  // appended values are stored as given
    EXPECT_EQ(s->GetNumber(24), 25);
    EXPECT_EQ(s->GetTime(3), 40003.0);
    EXPECT_EQ(s->GetTimes().size(), 25u);
    EXPECT_EQ(s->GetValues()[2], 2.01);
    EXPECT_EQ(s->GetName(), "Max");
    EXPECT_EQ(s->GetSource(), "Temp(C) S1");
    EXPECT_EQ(s->GetTag1(), 7);
    EXPECT_EQ(s->GetTag2(), 9);
    EXPECT_EQ(s->GetDecimals(), 2);
    EXPECT_EQ(s->GetProject(), project);
    EXPECT_EQ(s->GetUnit(), m.BuiltInUnit("Celsius"));
    EXPECT_THROW(s->GetValue(25), ERangeError);
    EXPECT_THROW(s->GetTime(-1), ERangeError);
}

// A chart's whole array appended in one call gives the arrays AddPoint one by one gives, after what the
// series already holds; the point's padding is not a number.
TEST(DataSeries, AppendPointsEqualsAddingOneByOne) {
    TDataSeries bulk(nullptr, 0, nullptr, 2, "T", "", 0, 0);
    TDataSeries single(nullptr, 0, nullptr, 2, "T", "", 0, 0);
    for (TDataSeries* s : {&bulk, &single}) s->AddPoint(-3, 0.5, 39999.5);
    std::vector<SignalPoint> points;
    for (int i = 0; i < 1000; ++i) points.push_back({40000.0 + i / 1440.0, i * 0.25 - 7.0, i + 1, 12345});
    bulk.AppendPoints(points);
    for (const SignalPoint& p : points) single.AddPoint(p.Number, p.Value, p.Time);
    ASSERT_EQ(bulk.GetCount(), 1001);
    EXPECT_TRUE(std::ranges::equal(bulk.GetTimes(), single.GetTimes()));
    EXPECT_TRUE(std::ranges::equal(bulk.GetValues(), single.GetValues()));
    EXPECT_TRUE(std::ranges::equal(bulk.GetNumbers(), single.GetNumbers()));
    EXPECT_EQ(bulk.GetNumber(1000), 1000);
    bulk.AppendPoints({});
    EXPECT_EQ(bulk.GetCount(), 1001);
}

TEST(DataSeries, SetPointRoundsToTheDecimals) {
    auto s = NewDataSeries(nullptr, 3, nullptr, 2, "Mean", "", 0, 0);
    ASSERT_EQ(s->GetCount(), 3);  // a given length makes points to fill
    EXPECT_EQ(s->GetValue(2), 0.0);
    // Half away from zero on the binary value: 2.345 is 2.34500000000000019984 -> 2.35;
    // 1.005 is 1.00499999999999989342 -> 1.0 (both from the digits of the doubles).
    s->SetPoint(0, 1, 2.345, 1.0);
    s->SetPoint(1, 2, -2.345, 2.0);
    s->SetPoint(2, 3, 1.005, 3.0);
    EXPECT_DOUBLE_EQ(s->GetValue(0), 2.35);
    EXPECT_DOUBLE_EQ(s->GetValue(1), -2.35);
    EXPECT_DOUBLE_EQ(s->GetValue(2), 1.0);
    EXPECT_EQ(s->GetNumber(1), 2);
    EXPECT_EQ(s->GetTime(2), 3.0);
    EXPECT_THROW(s->SetPoint(3, 0, 0, 0), ERangeError);
}

TEST(DataSeriesList, ItemsCountAndProject) {
    TProject* p1 = Project(1);
    TProject* p2 = Project(2);
    TProject* current = Project(3);
    auto a = NewDataSeries(p1, 0, nullptr, 0, "A", "", 0, 0);
    auto b = NewDataSeries(p1, 0, nullptr, 0, "B", "", 0, 0);
    auto c = NewDataSeries(p2, 0, nullptr, 0, "C", "", 0, 0);
    TDataSeriesList list({a, b}, 4);
    EXPECT_EQ(list.GetKind(), 4);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetProject(), p1);
    list.SetCount(3);
    EXPECT_EQ(list.GetItem(2), nullptr);  // new slots are empty
    EXPECT_EQ(list.GetProject(), p1);
    list.SetItem(2, c);
    SetCurrentProjectProvider(nullptr);
    EXPECT_EQ(list.GetProject(), nullptr);  // mixed projects and no current project
    SetCurrentProjectProvider([current] { return current; });
    EXPECT_EQ(list.GetProject(), current);
    SetCurrentProjectProvider(nullptr);
    list.SetName("Stats");
    EXPECT_EQ(list.GetName(), "Stats");
    EXPECT_THROW(list.GetItem(3), ERangeError);
    EXPECT_THROW(list.SetItem(-1, a), ERangeError);
    list.SetCount(1);
    EXPECT_EQ(list.GetCount(), 1);
    TDataSeriesList empty(2, 0);
    EXPECT_EQ(empty.GetProject(), nullptr);
}
