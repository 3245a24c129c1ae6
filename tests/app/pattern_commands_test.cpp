// The pattern use cases on charts in memory, as the workbench's windows call them: the amplitude page,
// the pattern chart edits, the multi-pattern chart kept in memory, and the template search split into
// its search and its result. Charts are the small pattern chart of tests/support (rows A [0,10],
// B [5,15], A [20,30] minutes; stored amplitudes 7) and its square source signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/multi_pattern.h"
#include "app/pattern_edit.h"
#include "app/pattern_operation.h"
#include "app/template_search.h"
#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "support/sample_project.h"
#include "support/small_pattern_chart.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

class PatternCommandsTest : public ::testing::Test {
protected:
    PatternCommandsTest() {
        wstest::WriteSmallPatternChart(dir_ / "p.PSX");
        wstest::WriteSquareSignalChart(dir_ / "src.SDX");
        document_ = OpenDocument(dir_ / "p.PSX", LoadFull, KindBit(TFileKind::PSX), nullptr);
        chart_ = dynamic_cast<TPatternDocument*>(document_.get());
    }
    long double Amplitude(int32_t row) const { return chart_->Pattern(row)->AmplitudeValue(); }

    wstest::TempDir dir_{"app-pattern-commands"};
    ResultDataPtr document_;
    TPatternDocument* chart_ = nullptr;
};

TEST_F(PatternCommandsTest, AmplitudesOfTheCheckedPositionsComeFromTheSource) {
    ASSERT_NE(chart_, nullptr);
    TPatternOperationRequest r;
    r.Operation = TPatternOperationKind::Amplitudes;
    r.Checked = {0};  // A, by position as the window's list gives it
    r.Source = dir_ / "src.SDX";
    const TPatternOperationResult result = ApplyPatternOperation(*chart_, r);
    // By hand (small_pattern_chart.h): A [0,10] gives 100; A [20,30] lies outside the source and keeps 7.
    EXPECT_EQ(Amplitude(0), 100);
    EXPECT_EQ(Amplitude(1), 7);  // B is not checked
    EXPECT_EQ(Amplitude(2), 7);
    EXPECT_EQ(result.Outside, 1);
    EXPECT_EQ(result.Message, "There were 1 occurrences outside selected series");
}

TEST_F(PatternCommandsTest, ARefusedOperationLeavesTheChartAsItWas) {
    ASSERT_NE(chart_, nullptr);
    struct Case {
        const char* name;
        TPatternOperationRequest request;
        std::string message;
    };
    TPatternOperationRequest noType;
    noType.Operation = TPatternOperationKind::Amplitudes;
    noType.Source = dir_ / "src.SDX";
    TPatternOperationRequest noName;
    noName.Operation = TPatternOperationKind::Union;
    noName.Checked = {0, 1};
    TPatternOperationRequest oneType;
    oneType.Operation = TPatternOperationKind::Intersection;
    oneType.Name = "X";
    oneType.Checked = {0};
    TPatternOperationRequest takenName = oneType;
    takenName.Checked = {0, 1};
    takenName.Name = "C";
    const Case cases[] = {
        {"amplitudes without a type", noType, "At least one type must be selected"},
        {"combined type without a name", noName, "Please assign a name to the result type"},
        {"combine with one type", oneType, "At least two types must be selected"},
        {"a taken name", takenName, "A type exists with this name"},
    };
    for (const Case& c : cases) {
        try {
            ApplyPatternOperation(*chart_, c.request);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        EXPECT_EQ(chart_->PatternDefinitionCount(), 3) << c.name;
        EXPECT_EQ(chart_->PatternCount(), 3) << c.name;
        EXPECT_EQ(Amplitude(0), 7) << c.name;
    }
}

TEST_F(PatternCommandsTest, AnOverlappingAddIsRefusedWithoutTheAnswerAndChangesNothing) {
    ASSERT_NE(chart_, nullptr);
    const size_t history = chart_->OperationHistory().size();
    // B at minute 10 lasts 10 minutes (its last occurrence): [10, 20] overlaps B [5, 15].
    const TPatternEdit add{TPatternEditKind::Add, "B,@10"};
    EXPECT_THROW(ApplyPatternEdit(*chart_, add, 0, false), Error);
    EXPECT_EQ(chart_->PatternCount(), 3);
    EXPECT_EQ(chart_->OperationHistory().size(), history);
    ApplyPatternEdit(*chart_, add, 0, true);
    ASSERT_EQ(chart_->PatternCount(), 3);  // B [5,15] went, B [10,20] came
    EXPECT_EQ(chart_->Pattern(2)->Start, wstest::PatternMinute(10));
    EXPECT_EQ(chart_->Pattern(2)->End, wstest::PatternMinute(20));
    EXPECT_EQ(chart_->OperationHistory().back().Text, "Added manual occurence to \"B\" and removed 1 overlapping occurences");
}

TEST_F(PatternCommandsTest, AMultiPatternChartOfAProjectInMemoryIsKeptUnsaved) {
    wstest::WriteSmallPatternChart(dir_ / "q.PSX", "Bay");
    wstest::SampleProject sample(dir_.path());
    TMultiPatternRequest r;
    r.Charts = {dir_ / "p.PSX", dir_ / "q.PSX"};
    r.Project = sample.project.get();
    TMultiPatternResult result = RunMultiPattern(r);
    ASSERT_TRUE(result.Chart);
    EXPECT_TRUE(result.Written.empty());
    EXPECT_FALSE(result.Chart->HasFileName());
    EXPECT_EQ(result.Chart->Project(), sample.project.get());
    EXPECT_EQ(result.Types, 6);
    EXPECT_EQ(result.Chart->PatternDefinition(5)->Name, "2 C");
    EXPECT_EQ(result.Chart->OperationHistory().back().Source,
              sample.project->ProjectDirectory().string() + "\\UnSaved");
}

TEST_F(PatternCommandsTest, TheTemplateSearchInTwoHalvesAddsOneTypeToAPatternChart) {
    ASSERT_NE(chart_, nullptr);
    TChartTemplateSearchRequest c;
    c.From = 1;  // minutes 0..10 of the sawtooth minute % 10
    c.To = 11;
    c.Envelope = "20";
    c.Threshold = "90";
    c.Name = "Saw";
    TTemplateSearchRun run;
    run.Chart = chart_;
    run.Request = TemplateSearchRequestOf(c, &chart_->PatternDefinitions());
    SearchChartTemplate(run);
    EXPECT_EQ(chart_->PatternDefinitionCount(), 3);  // the search only reads the chart
    const auto found = FoundOccurrences(run);
    ASSERT_FALSE(found.empty());
    const TAppliedTemplateSearch applied = ApplyChartTemplateSearch(run);
    EXPECT_FALSE(applied.Created);
    EXPECT_EQ(applied.Found, static_cast<int32_t>(found.size()));
    ASSERT_EQ(chart_->PatternDefinitionCount(), 4);
    EXPECT_EQ(chart_->PatternDefinition(3)->Id, 3);
    EXPECT_EQ(chart_->Pattern(3)->Type, 3);
    EXPECT_EQ(chart_->Pattern(3)->Start, found.front().Start);
    // The window [0, 10] is the template itself: it scores 100 and comes first.
    EXPECT_EQ(found.front().Start, wstest::PatternMinute(0));
    EXPECT_EQ(found.front().Hit, 100);
}

} // namespace
} // namespace ws
