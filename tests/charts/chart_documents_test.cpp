/*
 * Exercises the chart document classes in memory and through their files. It covers how each kind
 * builds its short name prefix and kind letter, and how signal points, events and pattern records
 * are indexed and range-checked. It also covers how a statistics chart derives a relative standard
 * deviation signal, how a DAT document seeds its history from a project, and how event series are
 * built. Unit and Def are the shared helpers, so a missing built-in unit fails at once with an
 * Error naming it. The round-trip tests save each kind under a temporary directory and reopen it
 * through OpenDocument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "charts/dat_chart_document.h"
#include "charts/document_factory.h"
#include "charts/event_series.h"
#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "project/single_file_project.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// Looks the name up among the built-in units of a fresh SignalDefinitionManager and throws if
// nothing matches, so no test carries a null unit into a chart.
SignalUnitPtr Unit(const char* name) {
    SignalUnitPtr u = SignalDefinitionManager().BuiltInUnit(name);
    if (!u) throw Error(std::string("no built-in unit ") + name);
    return u;
}

// Builds a definition for a built-in unit; the description is set only when one is passed, which
// the statistics tests use to mark Mean, Std. dev. and the like.
std::unique_ptr<TSignalDefinition> Def(const char* unit, const char* description = nullptr) {
    auto d = std::make_unique<TSignalDefinition>(Unit(unit));
    if (description) d->Description = description;
    return d;
}

TEST(ChartDocuments, SignalChartShortNameFromTokenOrUnitLetter) {
    TSignalChartData signal;
    EXPECT_EQ(signal.NamePrefix(), "S");
    EXPECT_EQ(signal.KindLetter(), '#');
    signal.AddSignalForUnit(Unit("Celsius"));  // group Temperature, letter T
    EXPECT_EQ(signal.NamePrefix(), "TS");
    EXPECT_EQ(signal.KindLetter(), 'T');
    // The token is the text between the first "_" and the following dot, here "TS1", and it takes
    // the place of the unit letter in front of the kind's "S".
    signal.SetNameToken("Trip_TS1.SDX");
    EXPECT_EQ(signal.NameToken(), "TS1");
    EXPECT_EQ(signal.NamePrefix(), "TS1S");
    signal.SetNameToken("NoToken.SDX");
    EXPECT_EQ(signal.NameToken(), "");
    signal.SetNameToken("A_B_C");  // no dot after the first "_"
    EXPECT_EQ(signal.NameToken(), "");
}

TEST(ChartDocuments, ShortNamesAndLettersOfEveryKind) {
    TSignalEventChartData esx;
    esx.AddSignal(Def("Meter"));  // Depth, letter D
    // An event-signal chart puts the letter of its signal's unit group before "E": Meter is in
    // Depth, so "DE".
    EXPECT_EQ(esx.NamePrefix(), "DE");
    EXPECT_EQ(esx.KindLetter(), 'D');
    EXPECT_EQ(esx.RootTag(), "EVENT-SIGNAL-CHART");

    TPatternChartData psx;
    psx.AddSignal(Def("Meter"));
    EXPECT_EQ(psx.NamePrefix(), "DP");

    TMultiEventChartData mex;
    mex.AddSignal(Def("Meter"));
    // A multi-event chart keeps the fixed prefix "ME" and the letter '#' even after a signal is
    // added.
    EXPECT_EQ(mex.NamePrefix(), "ME");
    EXPECT_EQ(mex.KindLetter(), '#');

    TMultiPatternChartData mpx;
    EXPECT_EQ(mpx.NamePrefix(), "MP");
    mpx.AddSignal(Def("Meter"));
    EXPECT_EQ(mpx.KindLetter(), 'D');  // one signal: its letter
    mpx.AddSignal(Def("Celsius"));
    EXPECT_EQ(mpx.KindLetter(), '#');  // two: "#"
    mpx.SetNameToken("Trip_X7.MPX");
    EXPECT_EQ(mpx.NamePrefix(), "X7P");

    // Every overlay kind gets the same token "Q". ODX still keeps "MO", while FIT, COR and REA put
    // the token in front of their own letter.
    struct OverlayCase {
        TFileKind kind;
        const char* prefix;
    } overlays[] = {{TFileKind::ODX, "MO"}, {TFileKind::FIT, "QF"}, {TFileKind::COR, "QC"}, {TFileKind::REA, "QR"}};
    for (const auto& c : overlays) {
        TOverlayChartData odx(c.kind);
        odx.SetNameToken("Trip_Q.ODX");
        EXPECT_EQ(odx.NamePrefix(), c.prefix);
        EXPECT_EQ(odx.Kind(), c.kind);
    }

    TStatisticsChartData sta(TFileKind::STP);
    sta.AddSignal(Def("Celsius"));
    EXPECT_EQ(sta.NamePrefix(), "TX");
    EXPECT_EQ(sta.Kind(), TFileKind::STP);
    // This constructor accepts statistics kinds only; passing SDX throws Error.
    EXPECT_THROW(TStatisticsChartData(TFileKind::SDX), Error);

    TDATChartDocument dat;
    EXPECT_EQ(dat.NamePrefix(), "");
    EXPECT_EQ(dat.KindLetter(), '#');
}

TEST(ChartDocuments, SignalAccessAndRanges) {
    TSignalChartData chart;
    chart.AddSignalForUnit(Unit("Celsius"));
    chart.AppendPoint(0, 1, 40000.0, 10.5);
    chart.AppendPoint(0, 2, 40000.1, 11.5);
    EXPECT_EQ(chart.PointCount(0), 2);
    EXPECT_DOUBLE_EQ(chart.Point(0, 1).Value, 11.5);
    // Two appended points still report a capacity of 100, so the array reserves room ahead of its
    // count.
    EXPECT_EQ(chart.PointArray(0).Capacity(), 100);
    // Point and PointCount throw ERangeError for a bad index, whereas Definition returns nullptr
    // for one.
    EXPECT_THROW(chart.Point(0, 2), ERangeError);
    EXPECT_THROW(chart.PointCount(1), ERangeError);
    EXPECT_EQ(chart.Definition(5), nullptr);
    EXPECT_NE(chart.Header0(), nullptr);  // a signal chart starts with its header

    TOverlayChartData odx;
    EXPECT_EQ(odx.Header0(), nullptr);  // overlays get one per source
    odx.AddEmptyHeader();
    odx.SetSamplingFrequency(250);
    EXPECT_EQ(odx.SamplingFrequency(), 250);
    odx.SetPeriod(TPeriodUnit::Hour, 3);
    // Overlays word their period as "Period: N Hours"; statistics charts later render "Day" and "2
    // Hours" instead.
    EXPECT_EQ(odx.PeriodText(), "Period: 3 Hours");
    odx.AddGroupName("Signals");
    EXPECT_EQ(odx.GroupCount(), 1);
    EXPECT_EQ(odx.GroupName(0), "Signals");

    TDATChartDocument dat;
    auto points = std::make_unique<ArrayOfSignalPoint>();
    points->Add(1, 2.0, 40000);
    EXPECT_TRUE(dat.AddChannel(Unit("Meter"), std::move(points)));
    EXPECT_EQ(dat.ArrayCount(), 1);
    TDATChartDocument summary(LoadSummary);
    // A summary-loaded DAT document refuses new channels and signals it by returning false, not by
    // throwing.
    EXPECT_FALSE(summary.AddChannel(Unit("Meter"), std::make_unique<ArrayOfSignalPoint>()));
}

TEST(ChartDocuments, EventTypesArePositionsAndNamesFindTheLast) {
    TSignalEventChartData chart;
    // The arguments are name, description, id and color; events do not use the id when they
    // resolve their type.
    chart.AddEventDefinition("Dive", "level 1", 7, 0x0000FF);
    chart.AddEventDefinition("Surface", "level 2", 3, 0x00FF00);
    chart.AddEventDefinition("Dive", "level 3", 1, 0xFF0000);
    // Type 2 picks the third definition by position, so the event resolves to "level 3" even
    // though that definition's id is 1.
    chart.AppendEvent(2, 40000, 40000.5, 1.25L, 0);
    EXPECT_EQ(chart.DefinitionOfEvent(*chart.Event(0))->Description, "level 3");  // position 2, whatever its id
    EXPECT_EQ(chart.EventDefinitionByName("Dive")->Description, "level 3");
    // Name lookup is case sensitive and returns the last definition with that name, unlike the
    // event series below, which returns the first.
    EXPECT_EQ(chart.EventDefinitionByName("dive"), nullptr);
    // Inserting at position 0 moves the earlier event to position 1, and the NaN amplitude is kept
    // as NaN.
    chart.InsertEvent(0, 1, 39999, 39999.5, std::nanl(""), -1);
    EXPECT_EQ(chart.Event(0)->Type, 1);
    EXPECT_TRUE(chart.Event(0)->Amplitude.IsNaN());
    chart.DeleteEvent(0);
    EXPECT_EQ(chart.EventCount(), 1);
    EXPECT_THROW(chart.DeleteEvent(5), ERangeError);
    EXPECT_EQ(chart.EventDefinition(3), nullptr);

    TMultiEventChartData multi;
    multi.AppendEvent(0, 1, 2, 9.0L, 4);
    // The event inserted without amplitude or level arguments reads back with level 0 and
    // amplitude 0.
    multi.InsertEvent(0, 1, 0.5, 0.75);
    EXPECT_EQ(multi.Event(0)->Level, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(multi.Event(0)->AmplitudeValue()), 0.0);
}

TEST(ChartDocuments, PatternTypesAndMixTexts) {
    TPatternChartData chart;
    // The mix text alternates event names and durations in seconds, each item closed by ";"; two
    // name/duration pairs give two mix entries.
    chart.AddPatternDefinition("P", "first", "Dive;60;Surface;30;", 0, 1);
    TPatternDefinition* second = chart.AddPatternDefinition("P", "second", "", 1, 2);
    EXPECT_EQ(chart.PatternDefinitionByName("P"), second);
    ASSERT_EQ(chart.PatternDefinition(0)->OccurrenceMix.size(), 2u);
    // Durations are stored as fractions of a day: 30 s becomes 30 / 86400.
    EXPECT_DOUBLE_EQ(chart.PatternDefinition(0)->OccurrenceMix[1].Duration, 30.0 / 86400);
    // A duration that is not a number fails the whole definition, and the count below shows that
    // nothing partial was kept.
    EXPECT_THROW(chart.AddPatternDefinition("Bad", "", "Dive;x;", 2, 0), Error);
    EXPECT_EQ(chart.PatternDefinitionCount(), 2);  // the bad one was not added
    // Type 1 is the position of "second"; 0.75 is the hit value, and the amplitude stays 0.
    chart.AppendPattern(1, 40000, 40001, 0.75L);
    EXPECT_EQ(chart.DefinitionOfPattern(*chart.Pattern(0)), second);
    EXPECT_DOUBLE_EQ(static_cast<double>(chart.Pattern(0)->HitValue()), 0.75);
    EXPECT_DOUBLE_EQ(static_cast<double>(chart.Pattern(0)->AmplitudeValue()), 0.0);
}

TEST(ChartDocuments, RelativeStandardDeviationIsDerivedOnce) {
    TStatisticsChartData sta;
    sta.AddSignal(Def("Celsius", "Max"));
    sta.AddSignal(Def("Celsius", "Mean"));
    sta.AddSignal(Def("Celsius", "Std. dev."));
    sta.AddSignal(Def("Celsius", "Min"));
    // Each of the four signals gets a header with its own recorder R0..R3, so the header copied
    // for the derived signal can be told apart.
    for (int s = 0; s < 4; ++s) sta.AddEmptyHeader()->Recorder = "R" + std::to_string(s);
    // The derived RSD definition takes its decimals from the Std. dev. definition, as checked
    // below.
    sta.Definition(2)->Decimals = 3;
    // Mean 4 and 0 (and no third point), deviation 1, 2, 3: 25 %, 0 for a zero mean, 0 for a missing mean.
    sta.AppendPoint(1, 1, 40000, 4);
    sta.AppendPoint(1, 2, 40001, 0);
    sta.AppendPoint(2, 1, 40000, 1);
    sta.AppendPoint(2, 2, 40001, 2);
    sta.AppendPoint(2, 3, 40002, 3);
    // RSD is Std. dev. / Mean * 100 at the same point position. For example, 1 / 4 * 100 = 25; 2
    // over a zero mean gives 0; and the third deviation point has no mean point, which also gives
    // 0. The new signal is inserted right after Std. dev., which pushes Min to index 4.
    ASSERT_TRUE(sta.DeriveRelativeStandardDeviation());
    ASSERT_EQ(sta.DefinitionCount(), 5);
    EXPECT_EQ(sta.Definition(3)->Description, "RSD");
    EXPECT_EQ(sta.Definition(3)->UnitName(), "Percent");
    EXPECT_EQ(sta.Definition(3)->Decimals, 3);
    EXPECT_EQ(sta.Definition(4)->Description, "Min");
    ASSERT_EQ(sta.PointCount(3), 3);
    EXPECT_DOUBLE_EQ(sta.Point(3, 0).Value, 25.0);
    EXPECT_DOUBLE_EQ(sta.Point(3, 1).Value, 0.0);
    EXPECT_DOUBLE_EQ(sta.Point(3, 2).Value, 0.0);
    // Each RSD point keeps the number of the deviation point it came from.
    EXPECT_EQ(sta.Point(3, 2).Number, 3);
    ASSERT_EQ(sta.Headers().Count(), 5);
    EXPECT_EQ(sta.Header(4)->Recorder, "R2");  // a copy of header s, appended
    // A second call finds RSD already present, returns false and adds no definition.
    EXPECT_FALSE(sta.DeriveRelativeStandardDeviation());
    EXPECT_EQ(sta.DefinitionCount(), 5);

    TStatisticsChartData noMean;
    noMean.AddSignal(Def("Celsius", "Std. dev."));
    // Without a Mean signal there is nothing to divide by, so nothing is derived.
    EXPECT_FALSE(noMean.DeriveRelativeStandardDeviation());
}

TEST(ChartDocuments, DatHistoryIsSeededOnlyInsideAProject) {
    TDATChartDocument loose;
    loose.SetFileName("/x/Trip.DAT");
    // Without a project, setting the file name seeds no history records.
    EXPECT_TRUE(loose.OperationHistory().empty());

    TProjectEnvironment env;
    TSingleFileProject project(env);
    project.Name = "Trip";
    project.SetFileName("/x/Trip.SFP");
    TDATChartDocument dat;
    dat.SetFileName("/x/Trip.DAT");
    // Attaching the project seeds two records, the project's followed by the DAT file's, whose
    // source is prefixed with the project's source.
    dat.SetProject(&project);
    const THistoryList& h = dat.OperationHistory();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].Source, "Trip");
    EXPECT_EQ(h[0].Code, "PROJ");
    EXPECT_EQ(h[0].Text, "Project: Trip");
    EXPECT_EQ(h[1].Source, "Trip\\Trip.DAT");  // composed with the project's source
    EXPECT_EQ(h[1].Code, "DAT");
    EXPECT_EQ(h[1].Text, "DAT file: Trip.DAT");
    EXPECT_EQ(dat.OperationHistory().size(), 2u);  // only once
}

TEST(ChartDocuments, EveryKindRoundTripsThroughItsFile) {
    wstest::TempDir dir("charts");
    // Saves under the temporary directory and reopens with every kind allowed, so the dynamic type
    // of the returned object shows which kind the reader detected.
    auto reopen = [&](TWavesifterResultData& doc, const std::string& name) {
        doc.SetFileName(dir / name);
        doc.Save();
        return OpenDocument(dir / name, LoadFull, AllFileKinds, nullptr);
    };

    TSignalEventChartData esx;
    esx.AddSignal(Def("Meter"));
    esx.AppendPoint(1, 40000, 3.5);
    esx.AddEventDefinition("Dive", "p", 0, 5);
    esx.AppendEvent(0, 40000, 40000.25, std::nanl(""), -1);
    // "UnSaved" stands for a source with no file yet; saving rewrites it to a backslash followed
    // by the file name, as the check below shows.
    esx.AddHistory("UnSaved", "EVT", "Events");
    ResultDataPtr e = reopen(esx, "E_D1.ESX");
    auto* eb = dynamic_cast<TSignalEventChartData*>(e.get());
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->PointCount(), 1);
    ASSERT_EQ(eb->EventCount(), 1);
    EXPECT_TRUE(eb->Event(0)->Amplitude.IsNaN());
    EXPECT_EQ(eb->EventDefinition(0)->Name, "Dive");
    EXPECT_EQ(eb->OperationHistory()[0].Source, "\\E_D1.ESX");

    TMultiPatternChartData mpx;
    mpx.AddEmptyHeader();
    mpx.AddSignal(Def("Meter"));
    mpx.AddPatternDefinition("P", "d", "Dive;60;", 0, 1);
    mpx.AppendPattern(0, 1, 2, 0.5L);
    ResultDataPtr p = reopen(mpx, "M.MPX");
    auto* pb = dynamic_cast<TMultiPatternChartData*>(p.get());
    ASSERT_NE(pb, nullptr);
    ASSERT_EQ(pb->PatternCount(), 1);
    EXPECT_EQ(pb->PatternDefinition(0)->OccurrenceMix.size(), 1u);

    TOverlayChartData rea(TFileKind::REA);
    rea.AddEmptyHeader();
    rea.AddSignalForUnit(Unit("Celsius"));
    rea.AddGroupName("Signals");
    rea.AddGroupName("Correlation Coefficient");
    // REA documents carry an integer list that has to survive the save alongside the group names.
    rea.SetIntegers({1, 2, 3});
    ResultDataPtr o = reopen(rea, "R.REA");
    auto* ob = dynamic_cast<TOverlayChartData*>(o.get());
    ASSERT_NE(ob, nullptr);
    EXPECT_EQ(ob->Kind(), TFileKind::REA);
    EXPECT_EQ(ob->GroupName(1), "Correlation Coefficient");
    EXPECT_EQ(ob->Integers(), (std::vector<int32_t>{1, 2, 3}));

    // A file's kind comes from its contents, not its name.
    TStatisticsChartData ste(TFileKind::STE);
    ste.SetPeriod(TPeriodUnit::Day, 1);
    ResultDataPtr s = reopen(ste, "S.STE");
    auto* sb = dynamic_cast<TStatisticsChartData*>(s.get());
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->Kind(), TFileKind::STE);
    // A one-day period reads back as "Day", without the "Period: " wording or a count.
    EXPECT_EQ(sb->PeriodText(), "Day");
}

TEST(ChartDocuments, ReloadFullyKeepsTheObject) {
    wstest::TempDir dir("charts");
    TSignalChartData chart;
    chart.AddSignalForUnit(Unit("Celsius"));
    chart.AppendPoint(0, 1, 40000, 1.5);
    chart.SetFileName(dir / "A.SDX");
    chart.SetDescription("stored");
    chart.Save();
    ResultDataPtr partial = OpenDocument(dir / "A.SDX", LoadSummary, AllFileKinds, nullptr);
    auto* doc = dynamic_cast<TSignalChartData*>(partial.get());
    // A summary load reads no point arrays.
    ASSERT_EQ(doc->ArrayCount(), 0);
    doc->SetDescription("changed in memory");
    // ReloadFully reads the rest into the same object, and the in-memory description wins over the
    // stored "stored".
    doc->ReloadFully();
    EXPECT_TRUE(doc->IsFullyLoaded());
    EXPECT_EQ(doc->PointCount(0), 1);
    EXPECT_EQ(doc->Description(), "changed in memory");
}

TEST(EventSeries, IdsArePositionsAndNamesFindTheFirst) {
    TProjectEnvironment env;
    TSingleFileProject project(env);
    EventSeriesPtr series = CreateEventSeries(Unit("Meter"), &project, "1T1234");
    // Definition ids are assigned by position, 0, 1 and 2; the third argument does not become the
    // id.
    EXPECT_EQ(series->AddDefinition("A", "a", 1)->Id, 0);
    EXPECT_EQ(series->AddDefinition("B", "b", 2)->Id, 1);
    EXPECT_EQ(series->AddDefinition("A", "a2", 3)->Id, 2);
    // Appending by name resolves to the first "A", so the event's type is 0 and its level 4; the
    // returned value is the event's index.
    const int32_t i = series->AppendEventByName("A", 4, 40000, 40001, TExtended::FromDouble(2.5));
    EXPECT_EQ(series->Events().Get(i)->Type, 0);
    EXPECT_EQ(series->Events().Get(i)->Level, 4);
    EXPECT_EQ(series->DefinitionByName("A")->Description, "a");
    EXPECT_EQ(series->DefinitionByName("C"), nullptr);
    // An unknown name throws and adds no event, as the count below shows.
    EXPECT_THROW(series->AppendEventByName("C", 0, 0, 0, TExtended()), Error);
    EXPECT_EQ(series->Events().Count(), 1);
    EXPECT_EQ(series->Name(), "1T1234");
    EXPECT_EQ(series->Project(), &project);
}

TEST(EventSeries, BuiltFromAnEventChartRenumbersTypes) {
    TSignalEventChartData chart;
    chart.AddSignal(Def("Meter"));
    // The recorder of the first header becomes the series name.
    chart.Header0()->Recorder = "DepthLogger";
    chart.AddEventDefinition("Dive", "deep", 17, 9);
    chart.AddEventDefinition("Rest", "flat", 4, 8);
    chart.AppendEvent(1, 40000, 40000.5, 2.0L, 3);
    // Definitions are renumbered to their positions 0 and 1, dropping the chart ids 17 and 4 but
    // keeping the colors. The event's type 1 already referred to the second definition by
    // position, so it stays 1.
    EventSeriesPtr series = EventSeriesFromChart(chart);
    EXPECT_EQ(series->Name(), "DepthLogger");
    EXPECT_EQ(series->Unit(), Unit("Meter"));
    ASSERT_EQ(series->Definitions().Count(), 2);
    EXPECT_EQ(series->Definitions().Get(0)->Id, 0);
    EXPECT_EQ(series->Definitions().Get(1)->Id, 1);
    EXPECT_EQ(series->Definitions().Get(1)->Color, 8);
    ASSERT_EQ(series->Events().Count(), 1);
    EXPECT_EQ(series->Events().Get(0)->Type, 1);
    EXPECT_EQ(series->Events().Get(0)->Level, 3);
}

} // namespace
} // namespace ws
