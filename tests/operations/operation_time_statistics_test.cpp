// Time-averaging statistics as a chart and the command flows around it: the statistics dialog, the
// operation, the project's last settings, several series in a row, extraction of several series.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/operation_manager.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_extract.h"
#include "operations/operation_time_statistics.h"
#include "operations/series_chart.h"
#include "project/single_file_project.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

using namespace ws;
using wstest::TRecordingUserInterface;

namespace {

namespace fs = std::filesystem;
using wstest::TempDir;

// The first day of the test data. Starting on 28 February 2020 makes the three days cross the leap
// day.
const double kDay0 = EncodeDate(2020, 2, 28);

SignalUnitPtr Meter() {
    // Both signals share this one "Meter" unit of the "Depth" quantity.
    return SignalDefinitionManager().FindOrCreateUnit("Depth", "Meter", false, std::nullopt, std::nullopt);
}

// Two signals over three days, one point every 6 hours: depth k (k = 0..11) and 100 - k.
std::unique_ptr<TSignalChartData> MakeChart(TWavesifterProject* project) {
    auto c = std::make_unique<TSignalChartData>();
    c->SetProject(project);
    for (int s = 0; s < 2; ++s) {
        auto d = std::make_unique<TSignalDefinition>(Meter());
        d->Description = s == 0 ? "Depth" : "Height";
        d->SetDecimals(1);
        c->AddSignal(std::move(d));
    }
    c->Header0()->Recorder = "DL 9";
    c->Header0()->HeaderNumber34 = 0;
    for (int k = 0; k < 12; ++k) {
        // Point k lies at kDay0 + k * 0.25, so the last point (k = 11) is at day 2.75 and the data
        // spans three calendar days; points are numbered from 1.
        c->AppendPoint(0, k + 1, kDay0 + k * 0.25, k);
        c->AppendPoint(1, k + 1, kDay0 + k * 0.25, 100 - k);
    }
    return c;
}

} // namespace

TEST(TimeStatisticsChart, FifteenSignalsWithThePeriodAndTheKernelsValues) {
    auto doc = MakeChart(nullptr);
    // The list has one series per signal, and item 0 is "Depth".
    const DataSeriesListPtr list = SeriesListOfDocument(*doc);
    ASSERT_TRUE(list);
    TStatisticsInput in;
    in.Series = list->GetItem(0);
    in.PeriodType = TTimePeriodType::tpDay;
    in.PeriodValue = 1;
    auto chart = CreateTimeStatisticsChart(in);

    EXPECT_EQ(chart->Kind(), TFileKind::STA);
    EXPECT_EQ(chart->PeriodUnit(), TPeriodUnit::Day);
    EXPECT_EQ(chart->PeriodLength(), 1);
    EXPECT_EQ(chart->DataDescription(), "Depth");
    const std::vector<std::string> names = {"Max", "Min", "Middle", "Mean", "Median", "Range", "Total", "Std. dev.",
                                            "RSD", "Points", "Energy", "Kurtosis", "Skewness", "Mode", "Variance"};
    ASSERT_EQ(chart->DefinitionCount(), 15);
    ASSERT_EQ(chart->ArrayCount(), 15);
    // Each statistic is its own signal with its own header, copied from the source's recorder "DL
    // 9".
    EXPECT_EQ(chart->Headers().Count(), 15); // one header per signal
    for (int32_t s = 0; s < 15; ++s) {
        EXPECT_EQ(chart->Definition(s)->Description, names[static_cast<size_t>(s)]);
        EXPECT_EQ(chart->Header(s)->Recorder, "DL 9");
        // Three one-day periods give three points per statistic.
        EXPECT_EQ(chart->PointCount(s), 3) << names[static_cast<size_t>(s)];
    }
    // Day 1 holds depths 0, 1, 2, 3 (the point at the next midnight starts day 2): hand computed.
    EXPECT_EQ(chart->Point(0, 0).Time, kDay0);
    EXPECT_EQ(chart->Point(0, 0).Value, 3);   // Max
    EXPECT_EQ(chart->Point(1, 0).Value, 0);   // Min
    EXPECT_EQ(chart->Point(3, 0).Value, 1.5); // Mean
    EXPECT_EQ(chart->Point(4, 0).Value, 1.5); // Median
    EXPECT_EQ(chart->Point(9, 0).Value, 4);   // Points
    // Depths 0 to 3 have mean 1.5; the squared deviations 2.25 + 0.25 + 0.25 + 2.25 = 5 divided by
    // 4 give 1.25, where dividing by 3 would give 5/3.
    EXPECT_DOUBLE_EQ(chart->Point(14, 0).Value, 1.25); // population variance
    // 2020 is a leap year: the second period starts on 29 February.
    EXPECT_EQ(chart->Point(0, 1).Time, EncodeDate(2020, 2, 29));
    EXPECT_EQ(chart->Point(0, 2).Time, EncodeDate(2020, 3, 1));
}

TEST(TimeStatisticsChart, RefusesPeriodsTheChartCannotHold) {
    auto doc = MakeChart(nullptr);
    const DataSeriesListPtr list = SeriesListOfDocument(*doc);
    struct Case {
        TTimePeriodType type;
        int32_t value;
    } bad[] = {{TTimePeriodType::tpDay, 0},    {TTimePeriodType::tpPoint, 40000}, {TTimePeriodType::tpWeek, 7},
               {TTimePeriodType::tpSec, 1},    {TTimePeriodType::tpNone, 1},      {TTimePeriodType::tpHour, -3}};
    // Each type and value pair must throw Error; the trace prints any case that does not.
    for (const Case& c : bad) {
        TStatisticsInput in;
        in.Series = list->GetItem(0);
        in.PeriodType = c.type;
        in.PeriodValue = c.value;
        EXPECT_THROW(CreateTimeStatisticsChart(in), Error) << static_cast<int>(c.type) << " " << c.value;
    }
    TStatisticsInput none;
    // A default input has no series and is refused as well.
    EXPECT_THROW(CreateTimeStatisticsChart(none), Error);
}

class StatisticsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project has a file on disk from the start, and the first test rereads that file to
        // check the saved settings.
        project_ = std::make_unique<TSingleFileProject>(env_);
        project_->Name = "Dive";
        project_->SetFileName(dir_.path() / "Dive.SFP");
        project_->Save();
        doc_ = MakeChart(project_.get());
    }
    TempDir dir_{"stats"};
    TProjectEnvironment env_;
    std::unique_ptr<TSingleFileProject> project_;
    std::unique_ptr<TSignalChartData> doc_;
};

TEST_F(StatisticsFlowTest, CreateStatisticsChartAsksTheDialogRunsAndRemembersTheSettings) {
    TRecordingUserInterface ui;
    ui.OnStatistics = [](const IDataSeriesList& list, TStatisticsInput& in) {
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(in.Series, list.GetItem(0)); // the dialog starts on the first series
        in.Series = list.GetItem(1);
        in.PeriodType = TTimePeriodType::tpHour;
        in.PeriodValue = 12;
        in.TimeWeighted = true;
        in.ShowEmptyPeriods = true;
        return true;
    };
    // True means this flow took the chart, whether or not a chart was opened.
    EXPECT_TRUE(tOperationManager::CreateStatisticsChart(ui, *doc_));
    ASSERT_EQ(ui.Opened.size(), 1u);
    auto* chart = dynamic_cast<TStatisticsChartData*>(ui.Opened[0].get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->DataDescription(), "Height");
    EXPECT_EQ(chart->PeriodUnit(), TPeriodUnit::Hour);
    EXPECT_EQ(chart->PeriodLength(), 12);
    // Three days in 12-hour periods make 6 periods.
    EXPECT_EQ(chart->PointCount(0), 6); // three days in halves
    // Statistic 0 is Max. The first half-day holds k = 0 and 1, so the heights are 100 and 99.
    EXPECT_EQ(chart->Point(0, 0).Value, 100);
    // The statistics chart takes the source chart's project.
    EXPECT_EQ(chart->Project(), project_.get());
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.AllCallsOnOwner);
    const auto lines = ui.TopLines();
    // The operation reports three steps, and the calculation is the second.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Time-Averaging Statistics (2/3): Calculating Statistics"),
              lines.end());

    // The project keeps the choices, on disk too, and "Use project" gives them back.
    TSingleFileProject reread(env_);
    reread.Load(dir_.path() / "Dive.SFP");
    EXPECT_EQ(reread.LastStatistics.PeriodType, static_cast<int32_t>(TTimePeriodType::tpHour));
    EXPECT_EQ(reread.LastStatistics.PeriodValue, 12);
    EXPECT_TRUE(reread.LastStatistics.TimeWeighted);
    // The dialog never set Interpolate, so the saved value stays false.
    EXPECT_FALSE(reread.LastStatistics.Interpolate);
    EXPECT_TRUE(reread.LastStatistics.EmptyPeriods);
    TStatisticsInput applied;
    // The saved choices are copied into the input and true is returned; a fresh project with no
    // saved choices gives false.
    ASSERT_TRUE(ApplyProjectStatisticsSettings(reread, applied));
    EXPECT_EQ(applied.PeriodType, TTimePeriodType::tpHour);
    EXPECT_EQ(applied.PeriodValue, 12);
    EXPECT_TRUE(applied.TimeWeighted);
    TSingleFileProject fresh(env_);
    EXPECT_FALSE(ApplyProjectStatisticsSettings(fresh, applied));
}

TEST_F(StatisticsFlowTest, DialogCancelledOrNoSeriesOrAnotherFlow) {
    {
        TRecordingUserInterface ui; // the dialog answers "cancelled"
        // With no OnStatistics set the dialog answers cancelled. The flow still returns true,
        // opens nothing and leaves the project's saved PeriodType at 0.
        EXPECT_TRUE(tOperationManager::CreateStatisticsChart(ui, *doc_));
        EXPECT_EQ(ui.StatisticsRequests, 1);
        EXPECT_TRUE(ui.Opened.empty());
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_EQ(project_->LastStatistics.PeriodType, 0);
    }
    {
        TRecordingUserInterface ui;
        TSignalChartData empty;
        // A chart without signals gets a message instead of the dialog.
        EXPECT_TRUE(tOperationManager::CreateStatisticsChart(ui, empty));
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, "The chart has no signals to compute statistics of.");
        EXPECT_EQ(ui.StatisticsRequests, 0);
    }
    {
        // Event charts take the event statistics flow: not this one.
        TRecordingUserInterface ui;
        TSignalEventChartData events;
        // False tells the caller that this flow did not take the chart.
        EXPECT_FALSE(tOperationManager::CreateStatisticsChart(ui, events));
        EXPECT_EQ(ui.StatisticsRequests, 0);
        EXPECT_TRUE(ui.Messages.empty());
    }
}

TEST_F(StatisticsFlowTest, SeveralSeriesShareTheFirstDialogsSettings) {
    const DataSeriesListPtr list = SeriesListOfDocument(*doc_);
    TRecordingUserInterface ui;
    ui.OnStatistics = [](const IDataSeriesList&, TStatisticsInput& in) {
        in.PeriodType = TTimePeriodType::tpPoint;
        in.PeriodValue = 5;
        return true;
    };
    // A single dialog sets the periods for both series.
    tOperationManager::PeriodicStatistics(ui, {list->GetItem(0), list->GetItem(1)});
    EXPECT_EQ(ui.StatisticsRequests, 1);
    ASSERT_EQ(ui.Opened.size(), 2u);
    const std::string names[] = {"Depth", "Height"};
    for (size_t i = 0; i < 2; ++i) {
        auto* chart = dynamic_cast<TStatisticsChartData*>(ui.Opened[i].get());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->DataDescription(), names[i]);
        EXPECT_EQ(chart->PeriodUnit(), TPeriodUnit::Point);
        // Statistic 9 is "Points". 12 points in blocks of 5 make 3 periods, and the last one
        // counts the 2 left over.
        EXPECT_EQ(chart->PointCount(9), 3); // 12 points in blocks of 5: 5, 5 and the 2 left over
        EXPECT_EQ(chart->Point(9, 2).Value, 2);
    }

    TRecordingUserInterface none;
    // An empty selection gives a message and no dialog.
    tOperationManager::PeriodicStatistics(none, {});
    ASSERT_EQ(none.Messages.size(), 1u);
    EXPECT_EQ(none.Messages[0].Text, "No signal was chosen: check at least one signal of the project.");
}

TEST_F(StatisticsFlowTest, ExtractingSeveralSeriesReusesTheFirstWindow) {
    const DataSeriesListPtr list = SeriesListOfDocument(*doc_);
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window);
        TRecordingUserInterface ui;
        ui.OnParameters = [&](TOperation& op) {
            auto* in = dynamic_cast<TOperationExtractData*>(op.Input());
            // The extraction's input document is held in memory and is named "Temporary Memory".
            EXPECT_EQ(in->Document->ShortFileName(), "Temporary Memory");
            if (window) {
                // The window runs from 06:00 of the first day to the next midnight.
                in->From = kDay0 + 0.25;
                in->To = kDay0 + 1.0;
            }
            return true;
        };
        // Three series, the first of them twice, share one parameter request.
        tOperationManager::ExtractFromMultipleSources(ui, {list->GetItem(0), list->GetItem(1), list->GetItem(0)});
        EXPECT_EQ(ui.ParameterRequests, 1);
        // Without a window only the first series is extracted.
        ASSERT_EQ(ui.Opened.size(), window ? 3u : 1u);
        // With a window this is the third extraction, the first series again; without one it is
        // the only one.
        const auto* second = dynamic_cast<TSignalDocument*>(ui.Opened.back().get());
        ASSERT_NE(second, nullptr);
        // The window holds the points at 0.25, 0.5, 0.75 and 1.0 days, so both ends count: 4
        // points. Without a window all 12 are kept.
        EXPECT_EQ(second->PointCount(0), window ? 4 : 12);
        EXPECT_TRUE(ui.Messages.empty());
    }
}
