// wavesifter-cli patterns, template-search and pattern-op, run as a separate process on charts this
// test writes: the alternating event chart of the search tests (A B A B A B, 300 s events 600 s
// apart: five pattern types, eleven occurrences) and a noise signal with three planted copies.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/cli_runner.h"

namespace ws {
namespace {

constexpr double kBase = 45000.0;
// At turns an offset in seconds into the charts' time scale by dividing by 86400, so one day adds
// 1.0 to kBase and the 60 s point spacing adds about 0.000694.
double At(double seconds) { return kBase + seconds / 86400.0; }

// Each chart takes ownership of the unique_ptr passed to AddSignal, so every chart calls this for
// a fresh definition with the same unit and description.
std::unique_ptr<TSignalDefinition> Definition() {
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Water";
    return d;
}

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

class PatternsCliTest : public wstest::CliTest {
protected:
    PatternsCliTest() : CliTest("cli_patterns", Start::OwnHome) {}
    // Looks only inside dir_, where every command here writes its -o file, so a false result shows
    // that a refused run left no output chart behind.
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

    // Builds an event chart of one signal and `events` alternating events; with 0 events the A and
    // B types still exist, which the "no events" refusal needs.
    void WriteEventChart(const std::string& name, int events) {
        TSignalEventChartData c;
        c.AddSignal(Definition());
        // Writes 101 points, numbered 1 to 101, a minute apart, covering 0 to 6000 s, so every
        // event up to 4800 s lies over signal data.
        for (int k = 0; k <= 100; ++k) c.AppendPoint(k + 1, At(60.0 * k), k);
        c.AddEventDefinition("A", "Celsius", 0, 0);
        c.AddEventDefinition("B", "Celsius", 1, 0);
        // i % 2 alternates type A (0) and B (1); each event starts at 900 s times i and lasts 300
        // s. With 6 events the last one is i = 5, from 4500 to 4800 s.
        for (int i = 0; i < events; ++i) c.AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 1);
        c.SetFileName(dir_ / name);
        // Save writes to the name set just before it, so SetFileName has to come first.
        c.Save();
    }
    // 2000 points of noise, the 50-point stretch from point 100 copied to 700 and (x 3 + 10) to 1400.
    void WriteSignalChart(const std::string& name) {
        TSignalChartData c;
        c.AddSignal(Definition());
        // The fixed seed gives the same noise on every run, so the match counts the tests expect
        // stay stable.
        std::mt19937 rng(3);
        std::normal_distribution<double> g(0, 1);
        std::vector<double> v(2000);
        for (double& x : v) x = g(rng);
        for (int k = 0; k < 50; ++k) {
            v[700 + k] = v[100 + k];
            // This copy is scaled and shifted rather than exact; the correlation search at
            // threshold 90 is expected to count it as the third match.
            v[1400 + k] = 3 * v[100 + k] + 10;
        }
        // Sample numbers are i + 1, so the template range 101..150 used by the tests covers
        // indices 100..149, which are the copied values.
        for (int i = 0; i < 2000; ++i) c.AppendPoint(0, i + 1, At(60.0 * i), v[i]);
        // These are indices 10..19, so sample numbers 11..20; the "--from 11 --to 20" refusal case
        // depends on this stretch being constant.
        for (int i = 10; i < 20; ++i) c.PointArray(0).PointRef(i).Value = 4;  // a flat stretch
        c.SetFileName(dir_ / name);
        c.Save();
    }
};

TEST_F(PatternsCliTest, PatternsWritesAPatternChartWithTheReport) {
    WriteEventChart("a.ESX", 6);
    const CliRun r = Cli("patterns " + P("a.ESX") + " -o " + P("out.PSX") + " --report");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 can only match at the start, so this checks that the report opens with
    // these two lines.
    EXPECT_EQ(r.out.rfind("Created a Pattern chart\nOrigins from file a.ESX\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Total number of patterns found: 5\nTotal occurrences: 11\n"), std::string::npos);
    EXPECT_NE(r.out.find("4P3: [A 00:05:00] 00:10:00 [B 00:05:00]"), std::string::npos);
    // Reading the saved chart back with info checks the file itself, not just the printed report.
    const CliRun info = Cli("info --json " + P("out.PSX"));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    EXPECT_EQ(j["patterns"]["types"], 5);
    EXPECT_EQ(j["patterns"]["count"], 11);

    // Filters and pages: length 3 only, one type per page, page 2 -> 3P5.
    const CliRun page = Cli("patterns " + P("a.ESX") + " --min-length 3 --max-length 3 --per-page 1 --page 2 --json -o " +
                            P("p2.PSX"));
    ASSERT_EQ(page.exitCode, 0) << page.err;
    // Only ABA and BAB have length 3; each occurs twice, at events 0 and 2 and at events 1 and 3.
    // So 2 types are selected, one per page gives 2 pages, and page 2 holds one type with 2
    // occurrences.
    const auto pj = nlohmann::json::parse(page.out);
    EXPECT_EQ(pj["selected"], 2);
    EXPECT_EQ(pj["pages"], 2);
    EXPECT_EQ(pj["patterns"]["types"], 1);
    EXPECT_EQ(pj["patterns"]["count"], 2);
}

TEST_F(PatternsCliTest, PatternsRejectsBadInputAndWritesNothing) {
    WriteEventChart("empty.ESX", 0);
    WriteEventChart("a.ESX", 6);
    // Two events make one A and one B with nothing repeated, which leads to the "Nothing found"
    // refusal.
    WriteEventChart("once.ESX", 2);
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"patterns " + P("empty.ESX"), "The event chart has no events: there is nothing to search"},
        {"patterns " + P("a.ESX") + " --duration-tolerance 101", "Event duration must be in the range 0 - 100%"},
        {"patterns " + P("a.ESX") + " --interval-tolerance x", "Event interval tolerance must numeric, in the range 0 - 100%"},
        {"patterns " + P("a.ESX") + " --page 9", "--page 9 is out of range: the selection has 1 page(s)"},
        {"patterns " + P("once.ESX"), "Nothing found.  Try extending the pattern tolerances."},
    };
    for (const Case& c : cases) {
        // Every case writes to the same bad.PSX, so a single Exists check covers each case.
        const CliRun r = Cli(c.args + " -o " + P("bad.PSX"));
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(Exists("bad.PSX")) << c.args;
    }
}

TEST_F(PatternsCliTest, TemplateSearchFindsThePlantedCopies) {
    WriteSignalChart("s.SDX");
    // Sample numbers 101..150 are points 100..149.
    const CliRun r = Cli("template-search " + P("s.SDX") + " --signal 0 --from 101 --to 150 --correlation --threshold 90 --json -o " +
                         P("t.PSX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The count of 3 includes the template's own place at point 100 together with the two planted
    // copies.
    EXPECT_EQ(j["found"], 3);
    EXPECT_EQ(j["patterns"]["types"], 1);
    // Points 100, 700 and 1400: 700 minutes after the base is 11:40.
    ASSERT_EQ(j["occurrences"].size(), 3u);
    std::vector<std::string> starts;
    for (const auto& o : j["occurrences"]) starts.push_back(o["start"].get<std::string>());
    // ISO-style time strings sort in time order, so after sorting, index 1 is the middle copy.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts[1], "2023-03-15T11:40:00.000");

    // This run searches the pattern chart that the first run wrote. It adds the Env type and its 3
    // occurrences to the first run's type and its 3 occurrences, giving 2 types and 6 occurrences.
    const CliRun env = Cli("template-search " + P("t.PSX") + " --from 101 --to 150 --envelope 20 --threshold 95 --name Env --json -o " +
                           P("t2.PSX"));
    ASSERT_EQ(env.exitCode, 0) << env.err;
    const auto ej = nlohmann::json::parse(env.out);
    EXPECT_EQ(ej["found"], 3);
    EXPECT_EQ(ej["patterns"]["types"], 2);
    EXPECT_EQ(ej["patterns"]["count"], 6);
}

TEST_F(PatternsCliTest, TemplateSearchRejectsBadInputAndWritesNothing) {
    WriteSignalChart("s.SDX");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--from 101 --to 150 --correlation --threshold 150", "The threshold must be between 0 and 100 %, not 150"},
        {"--from 101 --to 150 --correlation --threshold -5", "The threshold must be between 0 and 100 %, not -5"},
        {"--from 11 --to 20 --correlation --threshold 50", "The template has one constant value"},
        {"--from 1 --to 99999 --envelope 20 --threshold 50", "Invalid template indices, cannot find boundary indices.  Aborting."},
        {"--from 1 --to 2000 --envelope 20 --threshold 50 --signal 3", "Signal index 3 is out of range"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli("template-search " + P("s.SDX") + " " + c.args + " --save-template -o " + P("bad.PSX"));
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(Exists("bad.PSX")) << c.args;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "home" / "PatternTemplates" / "TPL1.SDX")) << c.args;
    }
    // A template file longer than the signal.
    TSignalChartData shortChart;
    shortChart.AddSignal(Definition());
    // The values i % 3 are not constant, so the only reason for refusal left is the template's
    // length.
    for (int i = 0; i < 20; ++i) shortChart.AppendPoint(0, i + 1, At(60.0 * i), i % 3);
    shortChart.SetFileName(dir_ / "short.SDX");
    shortChart.Save();
    const CliRun r = Cli("template-search " + P("short.SDX") + " --template " + P("s.SDX") + " --correlation --threshold 50 -o " +
                         P("bad.PSX"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("The template (2000 points) is longer than the signal (20 points)"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("bad.PSX"));
}

TEST_F(PatternsCliTest, PatternOpCombinesAndRejectsMissingTypes) {
    WriteEventChart("a.ESX", 6);
    // The pattern chart is built first; pattern-op below reads its sorted types.
    ASSERT_EQ(Cli("patterns " + P("a.ESX") + " -o " + P("p.PSX")).exitCode, 0);
    // Types 3 (2P1: 3 windows) and 4 (2P4: 2 windows) of the sorted chart; their union merged: all
    // five AB/BA windows touch or overlap one another, one span from 0 to 4800 s.
    const CliRun r = Cli("pattern-op " + P("p.PSX") + " --union --types 3,4 --name All --combine-adjacent --json -o " + P("u.PSX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // 6 types means the union is added as one new type next to the five found ones.
    EXPECT_EQ(j["types"], 6);
    EXPECT_EQ(j["change"], 1);

    // A chart whose occurrence names a type it does not have.
    TPatternChartData broken;
    broken.AddSignal(Definition());
    broken.AddPatternDefinition("X", "", "", 0, 0);
    broken.AppendPattern(0, At(0), At(60), 0);
    // Only type index 0 exists, so this second occurrence points at a type that is not there. The
    // expected message counts occurrences from 1 but prints the type index as stored.
    broken.AppendPattern(2, At(0), At(60), 0);
    broken.SetFileName(dir_ / "broken.PSX");
    broken.Save();
    // Apart from the broken occurrence, the filter request is valid, so the refusal comes from the
    // chart check.
    const CliRun bad = Cli("pattern-op " + P("broken.PSX") + " --filter --types X --duration 0 10 -o " + P("bad.PSX"));
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("Pattern occurrence 2 refers to type 2, which the chart does not have"), std::string::npos) << bad.err;
    EXPECT_FALSE(Exists("bad.PSX"));
}

} // namespace
} // namespace ws
