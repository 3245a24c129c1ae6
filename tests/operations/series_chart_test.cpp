// Series from charts and charts from series lists.
#include <gtest/gtest.h>

#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "operations/series_chart.h"

using namespace ws;

namespace {

// Returns the catalogue's unit for this group and name; the tests compare these units with ==, so
// two calls with the same pair are expected to give equal results.
SignalUnitPtr Unit(const char* group, const char* name) {
    return SignalDefinitionManager().FindOrCreateUnit(group, name, false, std::nullopt, std::nullopt);
}

// Builds the sample chart: signal 0 has four points (numbers 10 to 13, times 100 to 103, values 0,
// 0.5, 1, 1.5) and signal 1 has one point (number 1, time 100, value 42), as AppendPoint takes
// signal, number, time, value. The header numbers 33 and 34 are set to different values (5 and 9)
// so that the tests can tell which one feeds which tag.
std::unique_ptr<TSignalChartData> TwoSignals() {
    auto c = std::make_unique<TSignalChartData>();
    auto a = std::make_unique<TSignalDefinition>(Unit("Temperature", "Celsius"));
    a->Description = "Surface";
    a->SetDecimals(3);
    c->AddSignal(std::move(a));
    auto b = std::make_unique<TSignalDefinition>(Unit("Depth", "Meter"));
    b->Description = "Depth";
    c->AddSignal(std::move(b));
    c->Header0()->Recorder = "REC-1";
    c->Header0()->HeaderNumber33 = 5;
    c->Header0()->HeaderNumber34 = 9;
    c->SetDescription("Trip 3");
    for (int k = 0; k < 4; ++k) c->AppendPoint(0, 10 + k, 100.0 + k, 0.5 * k);
    c->AppendPoint(1, 1, 100.0, 42);
    return c;
}

} // namespace

// The list takes its name from the chart description, and each series takes its name, unit and
// decimals from its definition and its source from the header's recorder; point k = 3 reads back
// as time 103, value 1.5, number 13.
TEST(SeriesListOfDocument, OneSeriesPerSignalWithTheHeadersTextsAndTags) {
    auto doc = TwoSignals();
    const DataSeriesListPtr list = SeriesListOfDocument(*doc);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), "Trip 3");
    EXPECT_EQ(list->GetKind(), 0);
    ASSERT_EQ(list->GetCount(), 2);
    const DataSeriesPtr s = list->GetItem(0);
    EXPECT_EQ(s->GetName(), "Surface");
    EXPECT_EQ(s->GetSource(), "REC-1");
    EXPECT_EQ(s->GetUnit(), Unit("Temperature", "Celsius"));
    EXPECT_EQ(s->GetDecimals(), 3);
    EXPECT_EQ(s->GetTag1(), 9); // HeaderNumber34 first, HeaderNumber33 second
    EXPECT_EQ(s->GetTag2(), 5);
    ASSERT_EQ(s->GetCount(), 4);
    EXPECT_EQ(s->GetTime(3), 103.0);
    EXPECT_EQ(s->GetValue(3), 1.5);
    EXPECT_EQ(s->GetNumber(3), 13);
    EXPECT_EQ(list->GetItem(1)->GetCount(), 1);

    // One series alone is the list's, points included; outside the signals there is none.
    EXPECT_EQ(SeriesCountOfDocument(*doc), 2);
    // A single series fetched by index has the same name, source and points as the list's item at
    // that index; index 2 is past the two signals and throws ERangeError.
    const DataSeriesPtr second = SeriesOfDocument(*doc, 1);
    EXPECT_EQ(second->GetName(), list->GetItem(1)->GetName());
    EXPECT_EQ(second->GetSource(), "REC-1");
    ASSERT_EQ(second->GetCount(), 1);
    EXPECT_EQ(second->GetValue(0), list->GetItem(1)->GetValue(0));
    EXPECT_THROW(SeriesOfDocument(*doc, 2), ERangeError);

    // Event charts hand their events over differently: no series list.
    TSignalEventChartData events;
    // A default event chart gives a null list, a count of 0, and ERangeError even for index 0.
    EXPECT_FALSE(SeriesListOfDocument(events));
    EXPECT_EQ(SeriesCountOfDocument(events), 0);
    EXPECT_THROW(SeriesOfDocument(events, 0), ERangeError);
}

// Round trip: the list built from TwoSignals is charted again, and every definition, header and
// point must match its series, for both the statistics (STA) and the overlay (ODX) kind.
TEST(CreateSeriesListChart, StatisticsOrOverlayChartWithOneHeaderPerSeries) {
    auto doc = TwoSignals();
    const DataSeriesListPtr list = SeriesListOfDocument(*doc);
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        auto chart = CreateSeriesListChart(*list, "Derived", overlay);
        EXPECT_EQ(chart->Kind(), overlay ? TFileKind::ODX : TFileKind::STA);
        EXPECT_EQ(chart->Description(), "Derived");
        ASSERT_EQ(chart->DefinitionCount(), 2);
        ASSERT_EQ(chart->Headers().Count(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            const DataSeriesPtr s = list->GetItem(i);
            EXPECT_EQ(chart->Definition(i)->Description, s->GetName());
            EXPECT_EQ(chart->Definition(i)->Unit, s->GetUnit());
            EXPECT_EQ(chart->Definition(i)->Decimals, s->GetDecimals());
            EXPECT_EQ(chart->Header(i)->HeaderNumber33, 9); // both take the first tag
            EXPECT_EQ(chart->Header(i)->HeaderNumber34, 9);
            // Only a positive creation time is checked, not a particular clock value.
            EXPECT_GT(chart->Header(i)->Created, 0);
            ASSERT_EQ(chart->PointCount(i), s->GetCount());
            for (int32_t k = 0; k < s->GetCount(); ++k) {
                EXPECT_EQ(chart->Point(i, k).Time, s->GetTime(k));
                EXPECT_EQ(chart->Point(i, k).Value, s->GetValue(k));
                EXPECT_EQ(chart->Point(i, k).Number, s->GetNumber(k));
            }
        }
    }
}
