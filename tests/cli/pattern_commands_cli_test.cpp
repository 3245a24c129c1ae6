// wavesifter-cli pattern-op --amplitudes, pattern-edit and multi-pattern, run as a separate process on
// the small pattern chart of tests/support (three types A, B, C; rows A [0,10], B [5,15], A [20,30]
// minutes; every stored amplitude 7) and the square signal chart beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "core/date_time.h"
#include "operations/history_codes.h"
#include "support/cli_runner.h"
#include "support/history_printer.h"
#include "support/sample_project.h"
#include "support/small_pattern_chart.h"

namespace ws {
namespace {

using wstest::CliRun;
using wstest::PatternMinute;
using wstest::Slurp;

// The base gets the folder name "cli_pattern_commands" and Start::OwnHome. Each test writes its
// own charts into dir_.
class PatternCommandsCliTest : public wstest::CliTest {
protected:
    PatternCommandsCliTest() : CliTest("cli_pattern_commands", Start::OwnHome) {}
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // The pattern table of a chart as the command prints it.
    nlohmann::json Table(const std::string& name) {
        // EXPECT rather than ASSERT is used, so a failed run still goes on to parse its output.
        // Output that is not valid JSON makes parse throw.
        const CliRun r = Cli("pattern-edit " + P(name) + " --table --json");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    // Load accepts both PSX and MPX. The multi-pattern test reads its combined chart through it.
    // It returns null for any other document, which d then frees.
    std::unique_ptr<TPatternDocument> Load(const std::string& name) {
        ResultDataPtr d = OpenDocument(dir_ / name, LoadFull, KindBit(TFileKind::PSX) | KindBit(TFileKind::MPX), nullptr);
        auto* p = dynamic_cast<TPatternDocument*>(d.get());
        if (p == nullptr) return nullptr;
        d.release();
        return std::unique_ptr<TPatternDocument>(p);
    }
    // A run that must fail: exit 1, the message on stderr, the chart's bytes as they were and no output.
    void ExpectRefused(const std::string& args, const std::string& message, const std::string& chart,
                       const std::string& output) {
        // Whole bytes are compared, so any rewrite of the input chart fails, even one with equal
        // content.
        const std::string before = Slurp(dir_ / chart);
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(Slurp(dir_ / chart), before) << args;
        // An empty output means the command has no separate output file to check.
        if (!output.empty()) EXPECT_FALSE(Exists(output)) << args;
    }
};

// --- pattern-op --amplitudes ---

TEST_F(PatternCommandsCliTest, AmplitudesComeFromTheSourceSignal) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    wstest::WriteSquareSignalChart(dir_ / "src.SDX");
    // Expected amplitudes by hand (see small_pattern_chart.h): A [0,10] 100, B [5,15] 200, A [20,30]
    // outside the source (keeps 7); types left unchecked keep 7 too.
    struct Case {
        // types is passed as given to --types, by name or by position.
        std::string types;
        // These are the expected amplitudes, in table order.
        std::vector<double> amplitudes;  // rows 1..3
        // outside is the number of selected occurrences that fall outside the source signal.
        int outside;
    };
    const Case cases[] = {
        {"A,B", {100, 200, 7}, 1},
        {"B", {7, 200, 7}, 0},
        {"0", {100, 7, 7}, 1},  // a position: type A
    };
    for (const Case& c : cases) {
        const CliRun r = Cli("pattern-op " + P("p.PSX") + " --amplitudes --types " + c.types + " --source " + P("src.SDX") +
                             " --json -o " + P("out.PSX"));
        ASSERT_EQ(r.exitCode, 0) << c.types << ": " << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["outside"], c.outside) << c.types;
        // The count is 3 for every selection, so it does not depend on which types are chosen.
        EXPECT_EQ(j["count"], 3) << c.types;
        const std::string note = "There were " + std::to_string(c.outside) + " occurrences outside selected series";
        // The note appears on stderr exactly when outside > 0, with that number in its text.
        EXPECT_EQ(r.err.find(note) != std::string::npos, c.outside > 0) << c.types << ": " << r.err;
        const auto table = Table("out.PSX");
        ASSERT_EQ(table.size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(table[k]["PatternAmplitude"].get<double>(), c.amplitudes[k]) << c.types << " row " << k + 1;
    }
}

TEST_F(PatternCommandsCliTest, AmplitudesRefuseBadInputAndWriteNothing) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    wstest::WriteSquareSignalChart(dir_ / "src.SDX");
    const std::string run = "pattern-op " + P("p.PSX") + " --amplitudes -o " + P("out.PSX") + " ";
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"--types A", "No signal source given for the amplitudes (--source)"},
        {"--types A --source " + P("missing.SDX"), "missing.SDX"},
        {"--types A --source " + P("src.SDX") + " --source-signal 3",
         "src.SDX: signal index 3 is out of range: the file has 1 signal(s)"},
        {"--types Z --source " + P("src.SDX"), "The chart has no type \"Z\""},
        {"--types , --source " + P("src.SDX"), "At least one type must be selected"},
    };
    // Every case runs on the same p.PSX. A case that changed it would also change the baseline of
    // the next case.
    for (const Case& c : cases) ExpectRefused(run + c.args, c.message, "p.PSX", "out.PSX");
}

// --- pattern-edit ---

TEST_F(PatternCommandsCliTest, EditingRenamesAddsRemovesAndWritesTheHistory) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    // B's last occurrence lasts 10 minutes, so B at point 40 is [40, 50]; its amplitude over the
    // chart's own signal (minute % 10) is 9 - 0 = 9.
    const CliRun r = Cli("pattern-edit " + P("p.PSX") + " --edit-type A,Alpha,renamed,clRed --add B,@40 --remove 1 -o " +
                         P("e.PSX"));
    // The row argument of --remove 1 means the original first row, A [0,10], renamed by then. The
    // new B row goes last. C has no rows left but still counts among the 3 types.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Saved 3 occurrence(s) of 3 pattern type(s)"), std::string::npos) << r.out;
    const auto table = Table("e.PSX");
    ASSERT_EQ(table.size(), 3u);
    const struct {
        const char* type;
        int typeIndex;
        double from, to;
    } rows[] = {{"B", 1, 5, 15}, {"Alpha", 0, 20, 30}, {"B", 1, 40, 50}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(table[k]["PatternType"], rows[k].type) << k;
        EXPECT_EQ(table[k]["PatternTypeIndex"], rows[k].typeIndex) << k;
        // FormatIsoMs(PatternMinute(m)) is the text the table prints for minute m of the small
        // chart.
        EXPECT_EQ(table[k]["PatternStart"], FormatIsoMs(PatternMinute(rows[k].from))) << k;
        EXPECT_EQ(table[k]["PatternEnd"], FormatIsoMs(PatternMinute(rows[k].to))) << k;
    }
    EXPECT_DOUBLE_EQ(table[2]["PatternAmplitude"].get<double>(), 9);
    EXPECT_TRUE(table[2]["PatternHitPercent"].is_null());  // a hand-made occurrence has no hit

    auto chart = Load("e.PSX");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->PatternDefinition(0)->Description, "renamed");
    // clRed is stored as 0x0000FF, with red in the low byte.
    EXPECT_EQ(chart->PatternDefinition(0)->Color, 0x0000FF);  // clRed in 0x00BBGGRR
    // The edits were made on p.PSX before it was written as e.PSX: their entries carry its path.
    const std::string path = (dir_ / "p.PSX").string();
    // Each edit adds its text and then a separator line, in the order rename, add, remove. The
    // second field, the code, is empty in all of them.
    const std::vector<THistoryEntry> expected = {
        {path, "", "Pattern definition name changed from \"A\" to \"Alpha\""},
        {path, "", history::SeparatorLine()},
        {path, "", "Added manual occurence to \"B\" and removed 0 overlapping occurences"},
        {path, "", history::SeparatorLine()},
        {path, "", "Removed occurence from \"Alpha\""},
    };
    const auto& h = chart->OperationHistory();
    ASSERT_GE(h.size(), expected.size());
    // Only the tail of the history is compared, so entries from making the chart are not part of
    // the check.
    EXPECT_EQ(std::vector<THistoryEntry>(h.end() - static_cast<long>(expected.size()), h.end()), expected);
}

TEST_F(PatternCommandsCliTest, AComponentGivesTheDurationAndOverlapsAreReplacedOnlyWhenAsked) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    // Component Y of A lasts 120 s: A at minute 5 is [5, 7] and overlaps A [0, 10].
    ExpectRefused("pattern-edit " + P("p.PSX") + " --add A,@5,Y -o " + P("e.PSX"),
                  "overlaps occurrences of its type", "p.PSX", "e.PSX");
    // With --remove-overlapping, A [0,10] goes and the new A [5,7] is added at the end, not sorted
    // by start. So table[2] is the new row.
    const CliRun r = Cli("pattern-edit " + P("p.PSX") + " --add A,@5,Y --remove-overlapping -o " + P("e.PSX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto table = Table("e.PSX");
    ASSERT_EQ(table.size(), 3u);  // A [0,10] went, A [5,7] came
    EXPECT_EQ(table[2]["PatternStart"], FormatIsoMs(PatternMinute(5)));
    EXPECT_EQ(table[2]["PatternEnd"], FormatIsoMs(PatternMinute(7)));
    auto chart = Load("e.PSX");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->OperationHistory().back().Text, "Added manual occurence to \"A\" and removed 1 overlapping occurences");
}

TEST_F(PatternCommandsCliTest, DeletingATypeRenumbersTheRest) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    // With no -o, the edit is written over p.PSX itself, which Load then reads.
    ASSERT_EQ(Cli("pattern-edit " + P("p.PSX") + " --delete-type A").exitCode, 0);  // over the original
    auto chart = Load("p.PSX");
    ASSERT_TRUE(chart);
    // Only B and C remain, with Ids renumbered to 0 and 1. B's single occurrence moves from type 1
    // to type 0.
    ASSERT_EQ(chart->PatternDefinitionCount(), 2);
    EXPECT_EQ(chart->PatternDefinition(0)->Name, "B");
    EXPECT_EQ(chart->PatternDefinition(0)->Id, 0);
    EXPECT_EQ(chart->PatternDefinition(1)->Id, 1);
    ASSERT_EQ(chart->PatternCount(), 1);
    EXPECT_EQ(chart->Pattern(0)->Type, 0);
    EXPECT_EQ(chart->OperationHistory().back().Text, "Removed pattern definition \"A\"");
}

TEST_F(PatternCommandsCliTest, EditingRefusesBadInputAndWritesNothing) {
    wstest::WriteSmallPatternChart(dir_ / "p.PSX");
    wstest::WriteSquareSignalChart(dir_ / "src.SDX");
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"", "Nothing to do"},
        {"--delete-type Z", "No pattern type \"Z\""},
        {"--remove 99", "No pattern row 99 (rows are 1 to 3)"},
        {"--edit-type A,Alpha --remove 0", "No pattern row 0"},  // the first edit is not written either
        {"--add C,@3", "has no duration"},
        {"--add A,@3,Q", "The pattern type \"A\" has no component \"Q\""},
        {"--add B,@99", "No point @99 in the chart's signal"},
        {"--add B,2021-03-15T00:00:00", "starts outside the signal's time span"},
        {"--add B,soon", "'soon' is not a date-time"},
        {"--edit-type A,Alpha,x,nocolour", "'nocolour' is not a colour"},
        {"--signal 2 --table", "Signal index 2 is out of range: the chart has 1 signal(s)"},
    };
    // With empty args, no -o is added, so "Nothing to do" is checked on the bare command. Rows
    // count from 1. C has no occurrence to take a duration from. A single failing step means no
    // earlier edit in the same run is written.
    for (const Case& c : cases)
        ExpectRefused("pattern-edit " + P("p.PSX") + " " + c.args + (c.args.empty() ? "" : " -o " + P("e.PSX")),
                      c.message, "p.PSX", "e.PSX");
    // A signal chart is refused as a pattern chart. There is no output to check.
    ExpectRefused("pattern-edit " + P("src.SDX") + " --table", "Invalid file type", "src.SDX", "");
}

// --- multi-pattern ---

TEST_F(PatternCommandsCliTest, MultiPatternCombinesChartsWithRenamedTypes) {
    // The second argument becomes the description of that chart's signal in the combined chart
    // ("Bay" for p2.PSX).
    wstest::WriteSmallPatternChart(dir_ / "p1.PSX", "Sea");
    wstest::WriteSmallPatternChart(dir_ / "p2.PSX", "Bay");
    // SampleProject provides the project that --project requires.
    wstest::SampleProject sample(dir_);
    const std::string project = wstest::Quote(sample.project->FileName().string());
    const CliRun r = Cli("multi-pattern " + P("p1.PSX") + " " + P("p2.PSX") + " --project " + project + " --json -o " +
                         P("m.MPX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["signals"], 2);
    // The counts are 3 types and 3 occurrences (A, B, A) from each chart.
    EXPECT_EQ(j["types"], 6);     // 3 + 3
    EXPECT_EQ(j["patterns"], 6);  // 3 + 3

    auto chart = Load("m.MPX");
    ASSERT_TRUE(chart);
    // Each type name gets the position of its source chart, 1 or 2, in front.
    const char* names[] = {"1 A", "1 B", "1 C", "2 A", "2 B", "2 C"};
    for (int t = 0; t < 6; ++t) EXPECT_EQ(chart->PatternDefinition(t)->Name, names[t]) << t;
    // The second chart's type indices are offset by the first chart's 3 types: 0 → 3 and 1 → 4.
    const int types[] = {0, 1, 0, 3, 4, 3};  // the second chart's occurrences move up by its 3 types
    for (int k = 0; k < 6; ++k) EXPECT_EQ(chart->Pattern(k)->Type, types[k]) << k;
    EXPECT_EQ(chart->Definition(1)->Description, "Bay");
    // Made with the project's folder + "\\UnSaved"; saving puts the file's name in place of "UnSaved".
    const std::string path = sample.project->ProjectDirectory().string() + "\\m.MPX";
    const std::vector<THistoryEntry> expected = {
        {path, "CMPX", "Created multi pattern graph"}, {path, "CMPX", history::SeparatorLine()},
        {path, "CMPX", "Source pattern graphs"},       {path, "CMPX", "p1.PSX"},
        {path, "CMPX", "p2.PSX"},
    };
    const auto& h = chart->OperationHistory();
    ASSERT_GE(h.size(), expected.size());
    EXPECT_EQ(std::vector<THistoryEntry>(h.end() - static_cast<long>(expected.size()), h.end()), expected);
}

TEST_F(PatternCommandsCliTest, MultiPatternRefusesBadInputAndWritesNothing) {
    wstest::WriteSmallPatternChart(dir_ / "p1.PSX");
    wstest::WriteSmallPatternChart(dir_ / "p2.PSX");
    wstest::WriteSquareSignalChart(dir_ / "src.SDX");
    wstest::SampleProject sample(dir_);
    const std::string project = " --project " + wstest::Quote(sample.project->FileName().string());
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {P("p1.PSX") + project, "At least two pattern charts are needed for a multi-pattern chart"},
        {P("p1.PSX") + " " + P("p2.PSX"), "Invalid project"},
        {P("p1.PSX") + " " + P("p2.PSX") + " --project " + P("src.SDX"), "is no project file (SFP or MFP)"},
        {P("p1.PSX") + " " + P("src.SDX") + project, "src.SDX: Invalid file type"},
        {P("p1.PSX") + " " + P("missing.PSX") + project, "missing.PSX"},
        {P("p1.PSX") + " " + P("m.MPX") + project, "m.MPX"},  // the output is one of the inputs
    };
    // Every case writes to -o m.MPX. The last case also lists m.MPX, not yet written, as an input,
    // and its message only needs to contain that name. Only p1.PSX's bytes are checked as the
    // unchanged chart.
    for (const Case& c : cases) ExpectRefused("multi-pattern " + c.args + " -o " + P("m.MPX"), c.message, "p1.PSX", "m.MPX");
}

} // namespace
} // namespace ws
