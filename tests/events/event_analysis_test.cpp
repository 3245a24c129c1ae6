// The two detectors on small signals built to sit on level bounds, with flat runs, single-point runs
// and changes at the first and last point; the event chart they produce.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <unistd.h>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "events/event_analysis.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// Times are a day number plus whole ticks of 1/1024 day (84.375 s): every time and every gap is exact,
// so a gap of exactly the cut interval is tested as such.
constexpr double kT0 = 40000.0;
constexpr double kTick = 1.0 / 1024.0;
constexpr double kTickSeconds = 84.375;

SignalUnitPtr Unit(const std::string& group, const std::string& name) {
    SignalUnitPtr u = SignalDefinitionManager().FindOrCreateUnit(group, name, false, std::nullopt, std::nullopt);
    EXPECT_TRUE(u) << group << "/" << name;
    return u;
}

// A temperature ("T") or depth ("D") series; point k at tick ticks[k] (k when none are given).
DataSeriesPtr Series(const std::vector<double>& values, bool depth = false, std::vector<double> ticks = {}) {
    auto s = std::make_shared<TDataSeries>(nullptr, 0, depth ? Unit("Depth", "Meter") : Unit("Temperature", "Celsius"),
                                           2, "signal", "REC1", 0, 0);
    for (size_t k = 0; k < values.size(); ++k)
        s->AddPoint(static_cast<int32_t>(k + 1), values[k], kT0 + (ticks.empty() ? double(k) : ticks[k]) * kTick);
    return s;
}

double T(int k) { return kT0 + k * kTick; }

struct Expected {
    std::string type;
    int32_t level;
    double start, end;
    double amplitude;  // NaN: not computed
};

void ExpectEvents(IEventSeries& es, const std::vector<Expected>& expected) {
    ASSERT_EQ(es.Events().Count(), static_cast<int32_t>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const TEventData* e = es.Events().Get(static_cast<int32_t>(k));
        SCOPED_TRACE("event " + std::to_string(k));
        EXPECT_EQ(es.Definitions().Get(e->Type)->Name, expected[k].type);
        EXPECT_EQ(e->Level, expected[k].level);
        EXPECT_EQ(e->Start, expected[k].start);
        EXPECT_EQ(e->End, expected[k].end);
        if (std::isnan(expected[k].amplitude)) EXPECT_TRUE(e->Amplitude.IsNaN());
        else EXPECT_NEAR(static_cast<double>(e->AmplitudeValue()), expected[k].amplitude, 1e-12);
    }
}

EventSeriesPtr Detect(const DataSeriesPtr& s, const TEventDetectionParameters& p) {
    EventSeriesPtr es = CreateEventSeries(s->GetUnit(), nullptr, s->GetSource());
    DetectEvents(*s, *es, p);
    return es;
}

TEventDetectionParameters Slope(std::vector<double> lower, int32_t minPoints, double minAmplitude) {
    TEventDetectionParameters p;
    p.Kind = TEventDetectionKind::Behavioral;
    p.Lower = std::move(lower);
    p.MinPoints = minPoints;
    p.MinAmplitude = minAmplitude;
    return p;
}

TEventDetectionParameters Ambient(std::vector<double> lower, double cutSeconds = 0) {
    TEventDetectionParameters p;
    p.Kind = TEventDetectionKind::Ambient;
    p.Lower = std::move(lower);
    p.CutSeconds = cutSeconds;
    return p;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(LevelLookupTest, BoundsBelongToTheirLevelAndTheEdgesDiffer) {
    const std::vector<double> L = {0, 10, 20};
    struct Case {
        double x;
        int32_t slope, band;
    };
    const Case cases[] = {
        {0, 1, 1},    {9.999, 1, 1}, {10, 2, 2}, {19.5, 2, 2}, {20, 3, 3},
        {25, 3, 3},   {-0.001, 3, 1},  // below L[0]: n for slope runs, 1 for bands
        {NaN, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlopeLevel(c.x, L), c.slope) << c.x;
        EXPECT_EQ(BandLevel(c.x, L), c.band) << c.x;
    }
}

TEST(SlopeDetectionTest, StrictlyRisingSeriesIsOneEventOfTheRisingType) {
    // Levels 0/10/20: the run starts at 5, slope level 1, stored mirrored as 3 - 1 + 1 = 3.
    auto es = Detect(Series({5, 6, 7, 8, 9}), Slope({0, 10, 20}, 5, 0.1));
    ASSERT_EQ(es->Definitions().Count(), 3);
    EXPECT_EQ(es->Definitions().Get(0)->Name, "T-");
    EXPECT_EQ(es->Definitions().Get(0)->Color, 0xFF0000);
    EXPECT_EQ(es->Definitions().Get(1)->Name, "T0");
    EXPECT_EQ(es->Definitions().Get(1)->Color, 0x000000);
    EXPECT_EQ(es->Definitions().Get(2)->Name, "T+");
    EXPECT_EQ(es->Definitions().Get(2)->Color, 0x0000FF);
    EXPECT_EQ(es->Definitions().Get(2)->Description, "Celsius");
    ExpectEvents(*es, {{"T+", 3, T(0), T(4), 4}});

    // A depth series: rising depth is a descent, "D-", and its level is stored as looked up.
    auto depth = Detect(Series({5, 6, 7, 8, 9}, true), Slope({0, 10, 20}, 5, 0.1));
    ExpectEvents(*depth, {{"D-", 1, T(0), T(4), 4}});
}

TEST(SlopeDetectionTest, AShortRunOpensAFlatStretchThatTheNextRunCloses) {
    // 0 -> 1 is a run of 2 points (< P = 3): a flat stretch opens at point 0; the fall 1 -> -2 over
    // points 2..5 is significant and first closes the stretch with a "T0" event ending at point 2.
    auto es = Detect(Series({0, 1, 1, 0, -1, -2}), Slope({-10, 0, 10}, 3, 0.5));
    // Slope level of 0 with L = (-10, 0, 10) is 2 (0 <= x < 10), mirrored 3 - 2 + 1 = 2;
    // the fall starts at 1: level 2, mirrored 2.
    ExpectEvents(*es, {{"T0", 2, T(0), T(2), 0}, {"T-", 2, T(2), T(5), 3}});
}

TEST(SlopeDetectionTest, ChangesAtTheFirstAndLastPointAndAnOpenEnd) {
    // Falls at the first step, rises at the last: the flat middle becomes a "T0" event.
    auto es = Detect(Series({3, 2, 2, 2, 3}), Slope({0, 10}, 2, 0.5));
    ExpectEvents(*es, {{"T-", 2, T(0), T(1), 1}, {"T0", 2, T(1), T(3), 0}, {"T+", 2, T(3), T(4), 1}});

    // A series ending in a flat stretch, or in a run too small to count, leaves it without an event.
    ExpectEvents(*Detect(Series({0, 1, 2, 2, 2}), Slope({0, 10}, 2, 0.5)), {{"T+", 2, T(0), T(2), 2}});
    ExpectEvents(*Detect(Series({0, 1, 2, 2.1}), Slope({0, 10}, 2, 0.5)), {{"T+", 2, T(0), T(3), 2.1}});
    ExpectEvents(*Detect(Series({0, 2, 2, 2.1}), Slope({0, 10}, 2, 0.5)), {{"T+", 2, T(0), T(1), 2}});
}

TEST(SlopeDetectionTest, ThresholdsCompareMagnitudesAndMayBePercent) {
    // A negative threshold acts like its magnitude: |-5| > 3, so nothing is significant.
    EXPECT_EQ(Detect(Series({0, 3, 0}), Slope({0, 10}, 2, -5))->Events().Count(), 0);
    // Equal to the amplitude is enough.
    EXPECT_EQ(Detect(Series({0, 3, 0}), Slope({0, 10}, 2, 3))->Events().Count(), 2);
    // 25 % of the value range 0..10 is 2.5: the rise of 3 counts, the fall of 2 does not.
    TEventDetectionParameters p = Slope({0, 10}, 2, 25);
    p.AmplitudeAbsolute = false;
    auto es = Detect(Series({0, 3, 1, 10}), p);
    ExpectEvents(*es, {{"T+", 2, T(0), T(1), 3}, {"T0", 2, T(1), T(2), 0}, {"T+", 2, T(2), T(3), 9}});
}

TEST(SlopeDetectionTest, FewerThanTwoPointsStillCreateTheTypes) {
    auto es = Detect(Series({4}), Slope({0, 10}, 2, 0));
    EXPECT_EQ(es->Definitions().Count(), 3);
    EXPECT_EQ(es->Events().Count(), 0);
    // A NaN value is neither a rise nor a fall: it counts as flat.
    auto nan = Detect(Series({0, NaN, 5, 6}), Slope({0, 10}, 2, 0.5));
    ExpectEvents(*nan, {{"T0", 2, T(0), T(2), 0}, {"T+", 2, T(2), T(3), 1}});
}

TEST(LevelDetectionTest, HandWorkedLevelsTileTheTimeAxis) {
    // Values 1, 1, 5, 5, 1 with L = (0, 3), no cutting: level 1 from T0 to T1, level 2 from T1 to T3,
    // level 1 from T3 to T4.
    auto es = Detect(Series({1, 1, 5, 5, 1}), Ambient({0, 3}));
    ASSERT_EQ(es->Definitions().Count(), 2);
    EXPECT_EQ(es->Definitions().Get(0)->Name, "TL2");  // created from n down to 1
    EXPECT_EQ(es->Definitions().Get(1)->Name, "TL1");
    EXPECT_EQ(es->Definitions().Get(1)->Color, 0x00FFFF);
    ExpectEvents(*es, {{"TL1", 1, T(0), T(1), NaN}, {"TL2", 2, T(1), T(3), NaN}, {"TL1", 1, T(3), T(4), NaN}});
}

TEST(LevelDetectionTest, ValuesOnTheBoundsAndSinglePointRuns) {
    // Band levels with L = (0, 3, 6): 0 -> 1, 3 -> 2, 3 -> 2, 2.999 -> 1, 6 -> 3, -4 -> 1.
    auto es = Detect(Series({0, 3, 3, 2.999, 6, -4}), Ambient({0, 3, 6}));
    ExpectEvents(*es, {{"TL1", 1, T(0), T(0), NaN},
                       {"TL2", 2, T(0), T(2), NaN},
                       {"TL1", 1, T(2), T(3), NaN},
                       {"TL3", 3, T(3), T(4), NaN},
                       {"TL1", 1, T(4), T(5), NaN}});
    // A flat signal is one event from the first to the last point.
    ExpectEvents(*Detect(Series({7, 7, 7, 7}), Ambient({0, 3, 6})), {{"TL3", 3, T(0), T(3), NaN}});
    // One point: one event from T0 to T0.
    ExpectEvents(*Detect(Series({1}), Ambient({0, 3})), {{"TL1", 1, T(0), T(0), NaN}});
}

TEST(LevelDetectionTest, CutIntervalEndsEventsAtGapsAndSkipsThePointAfter) {
    // Ticks 0, 1, 3, 4 (a gap of two ticks) cut at one tick: the first event ends at tick 1; the point
    // at tick 3 only supplies the next event's start.
    const std::vector<double> ticks = {0, 1, 3, 4};
    auto es = Detect(Series({1, 1, 1, 1}, false, ticks), Ambient({0, 3}, kTickSeconds));
    ExpectEvents(*es, {{"TL1", 1, T(0), T(1), NaN}, {"TL1", 1, T(3), T(4), NaN}});
    // A gap of exactly the interval does not cut (gap <= interval).
    ExpectEvents(*Detect(Series({1, 1, 1, 1}, false, ticks), Ambient({0, 3}, 2 * kTickSeconds)),
                 {{"TL1", 1, T(0), T(4), NaN}});
    // Two gaps in a row: both points after them are skipped, the last supplies the start.
    const std::vector<double> gaps = {0, 1, 3, 5, 6};
    ExpectEvents(*Detect(Series({1, 1, 5, 5, 5}, false, gaps), Ambient({0, 3}, kTickSeconds)),
                 {{"TL1", 1, T(0), T(1), NaN}, {"TL2", 2, T(5), T(6), NaN}});
}

// The level detector in its plain point-by-point form, for checking the
// single-pass implementation (which looks levels up by binary search and tests runs by band).
std::vector<TLevelRun> ReferenceLevelRuns(const std::vector<double>& t, const std::vector<double>& v,
                                          const std::vector<double>& L, double S) {
    std::vector<TLevelRun> out;
    const int32_t N = static_cast<int32_t>(v.size());
    int32_t i = 0;
    auto gap = [&](int32_t j) { return (static_cast<long double>(t[j]) - static_cast<long double>(t[j - 1])) * 86400.0L; };
    while (i < N) {
        const int32_t level = BandLevel(v[i], L);
        const int32_t start = i >= 1 ? i - 1 : 0;
        if (i < N - 1) {
            int32_t j = i + 1;
            while (j <= N - 1 && BandLevel(v[j], L) == level && (S <= 0 || gap(j) <= S)) ++j;
            i = j - 1;
        }
        out.push_back({level, start, i});
        ++i;
        while (S > 0 && i < N && gap(i) > S) ++i;
    }
    return out;
}

TEST(LevelDetectionTest, SinglePassMatchesThePointByPointRuleOnRandomSignals) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> value(-3, 12);
    std::uniform_int_distribution<int> step(1, 3);
    const std::vector<std::vector<double>> tables = {
        {0, 3, 6, 9},          // ascending
        {0, 5, 5, 10},         // a zero-width level
        {5},                   // one level
        {0, 8, 4, 10},         // not ascending: looked up point by point
    };
    for (const auto& L : tables) {
        for (int round = 0; round < 50; ++round) {
            std::vector<double> t, v;
            double tick = 0;
            for (int k = 0; k < 60; ++k) {
                tick += step(rng);
                t.push_back(kT0 + tick * kTick);
                v.push_back(value(rng) / 1.0);
            }
            if (round % 7 == 0) v[5] = NaN;
            for (double S : {0.0, kTickSeconds, 2 * kTickSeconds}) {
                std::vector<TLevelRun> got;
                DetectLevelRuns(t, v, L, S, got);
                const auto want = ReferenceLevelRuns(t, v, L, S);
                ASSERT_EQ(got.size(), want.size());
                for (size_t k = 0; k < got.size(); ++k) {
                    ASSERT_EQ(got[k].Level, want[k].Level);
                    ASSERT_EQ(got[k].StartPoint, want[k].StartPoint);
                    ASSERT_EQ(got[k].EndPoint, want[k].EndPoint);
                }
            }
        }
    }
}

// --- The event chart ---

class EventChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<TSignalDefinition>(Unit("Temperature", "Celsius"));
        d->Decimals = 2;
        d->Description = "Water";
        source_.AddSignal(std::move(d));
        source_.AddSignalForUnit(Unit("Depth", "Meter"));  // signal 1 stays empty
        source_.Header(0)->Recorder = "REC7";
        const double values[] = {1, 1, 5, 5, 1};
        for (int k = 0; k < 5; ++k) source_.AppendPoint(0, 100 + k, T(k), values[k]);
        source_.AddHistory("A.DAT", "DAT", "DAT file: A.DAT");
    }
    wstest::TempDir tmp_{"events"};
    const std::filesystem::path dir_ = tmp_.path();
    TSignalChartData source_;
};

TEST_F(EventChartTest, CarriesSignalTypesEventsLevelsAndHistoryAndSurvivesSaving) {
    auto chart = CreateEventChart(source_, 0, Ambient({0, 3}));
    EXPECT_EQ(chart->Definition(0)->Description, "Water");
    EXPECT_EQ(chart->Definition(0)->Decimals, 2);
    EXPECT_EQ(chart->Header(0)->Recorder, "REC7");
    ASSERT_EQ(chart->PointCount(), 5);
    EXPECT_EQ(chart->Point(2).Number, 102);
    EXPECT_EQ(chart->Point(2).Value, 5);
    EXPECT_EQ(chart->EventDefinitionCount(), 2);
    EXPECT_EQ(chart->EventDefinition(1)->Id, 1);
    ASSERT_EQ(chart->EventCount(), 3);
    EXPECT_EQ(chart->Event(1)->Start, T(1));
    EXPECT_EQ(chart->Event(1)->End, T(3));
    ASSERT_EQ(chart->LevelDefinitions().Count(), 2);
    EXPECT_EQ(chart->LevelDefinitions().Get(1)->StartValue, 3);
    ASSERT_EQ(chart->OperationHistory().size(), 1u);
    EXPECT_EQ(chart->OperationHistory()[0].Code, "DAT");

    const auto file = dir_ / "out.ESX";
    chart->SetFileName(file);
    chart->Save();
    ResultDataPtr back = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* esx = dynamic_cast<TSignalEventChartData*>(back.get());
    ASSERT_NE(esx, nullptr);
    ASSERT_EQ(esx->EventCount(), 3);
    EXPECT_TRUE(esx->Event(0)->Amplitude.IsNaN());
    EXPECT_EQ(esx->Event(2)->Level, 1);
    EXPECT_EQ(esx->EventDefinition(0)->Name, "TL2");
    EXPECT_EQ(esx->EventDefinition(0)->Description, "Celsius");
}

TEST_F(EventChartTest, ManualChartHasTheSignalAndNoTypes) {
    TEventDetectionParameters p;
    p.Kind = TEventDetectionKind::Manual;
    auto chart = CreateEventChart(source_, 0, p);
    EXPECT_EQ(chart->PointCount(), 5);
    EXPECT_EQ(chart->EventDefinitionCount(), 0);
    EXPECT_EQ(chart->EventCount(), 0);
    EXPECT_EQ(chart->LevelDefinitions().Count(), 0);
}

TEST_F(EventChartTest, BadInputIsRefusedWithAClearMessage) {
    auto message = [&](int32_t signal, const TEventDetectionParameters& p) {
        try {
            CreateEventChart(source_, signal, p);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(message(2, Ambient({0, 3})), "Signal index 2 is out of range: the chart has 2 signal(s)");
    EXPECT_EQ(message(-1, Ambient({0, 3})), "Signal index -1 is out of range: the chart has 2 signal(s)");
    EXPECT_EQ(message(1, Ambient({0, 3})), "Signal 1 has no points");
    EXPECT_EQ(message(0, Ambient({0})), "Too few levels defined");
    EXPECT_EQ(message(0, Ambient(std::vector<double>(101, 0))), "Too many levels defined");
    EXPECT_EQ(message(0, Ambient({0, NaN})), "The level bounds must be numbers");
    EXPECT_EQ(message(0, Slope({0, 3}, 1, 1)), "The minimum number of points must be between 2 and 1000");
}

TEST(EventDialogTextsTest, SeriesCaptionsAndLetters) {
    auto named = Series({1});
    EXPECT_EQ(SeriesCaption(*named), "signal");
    auto unnamed = std::make_shared<TDataSeries>(nullptr, 0, Unit("Depth", "Meter"), 1, "", "", 0, 0);
    EXPECT_EQ(SeriesCaption(*unnamed), "Meter");
    EXPECT_EQ(AbsoluteAmplitudeCaption(*unnamed), "Absolute value (m)");
    EXPECT_EQ(ParameterLetter(*unnamed), 'D');
    auto none = std::make_shared<TDataSeries>(nullptr, 0, nullptr, 1, "", "", 0, 0);
    EXPECT_EQ(ParameterLetter(*none), ' ');
    EXPECT_EQ(SeriesCaption(*none), "");
}

TEST(CutIntervalTest, UnitFactors) {
    EXPECT_EQ(CutIntervalSeconds(false, 5, "Days"), 0);
    EXPECT_EQ(CutIntervalSeconds(true, 5, "Seconds"), 5);
    EXPECT_EQ(CutIntervalSeconds(true, 5, "Minutes"), 300);
    EXPECT_EQ(CutIntervalSeconds(true, 5, "Hours"), 18000);
    EXPECT_EQ(CutIntervalSeconds(true, 2, "Days"), 172800);
    EXPECT_THROW(CutIntervalSeconds(true, 2, "Weeks"), Error);
}

} // namespace
} // namespace ws
