// wavesifter-cli histogram on the fixture tests/data/events/levels.dat (temperatures 1, 1, 5, 5, 1, 3
// at one-minute steps from 01.06.2009 12:00:00) and on its level events (0:3 and 3:10): TL1 12:00-12:01
// and 12:03-12:04, TL2 12:01-12:03 and 12:04-12:05, amplitudes not computed (NaN).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;

// Each test runs histogram on levels.dat or on an event chart built from it.
class HistogramCliTest : public wstest::CliTest {
protected:
    HistogramCliTest() : CliTest("cli_histogram", Start::OwnHome) {}
    std::string Dat() const { return Quote((std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat").string()); }
    // A failed run gives an empty object instead of parsing its error output.
    nlohmann::json Json(const std::string& args) {
        const CliRun r = Cli("histogram " + args + " --json");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }
    // Counts collects each bin's count in bin order.
    std::vector<int> Counts(const nlohmann::json& j) {
        std::vector<int> c;
        for (const auto& b : j["bins"]) c.push_back(b["count"]);
        return c;
    }
};

TEST_F(HistogramCliTest, SignalStatisticsAndBinsAsJson) {
    const auto j = Json(Dat() + " --signal 0 --bins 2");
    // By hand: sorted 1 1 1 3 5 5; mean 16/6, median 2, mode 1, variance (3*(5/3)^2+(1/3)^2+2*(7/3)^2)/6.
    const auto& s = j["statistics"];
    EXPECT_EQ(s["points"], 6);
    EXPECT_DOUBLE_EQ(s["max"], 5);
    EXPECT_DOUBLE_EQ(s["min"], 1);
    EXPECT_DOUBLE_EQ(s["range"], 4);
    EXPECT_DOUBLE_EQ(s["total"], 16);
    EXPECT_DOUBLE_EQ(s["median"], 2);
    EXPECT_DOUBLE_EQ(s["mode"], 1);
    EXPECT_NEAR(s["mean"].get<double>(), 16.0 / 6, 1e-15);
    // The sum of squared deviations, 174/9, is divided by n = 6 rather than n - 1, which gives
    // 29/9.
    EXPECT_NEAR(s["variance"].get<double>(), 29.0 / 9, 1e-14);
    // Edges 1, 3, 5: the 3 on the inner edge belongs to the lower bin.
    ASSERT_EQ(j["bins"].size(), 2u);
    EXPECT_EQ(Counts(j), (std::vector<int>{4, 2}));
    EXPECT_EQ(j["bins"][0]["from"], 1.0);
    EXPECT_EQ(j["bins"][0]["to"], 3.0);
    // The bin name is its midpoint, (1 + 3) / 2, printed with two decimals.
    EXPECT_EQ(j["bins"][0]["name"], "2.00");
    // The upper bin holds 2 of 6 values.
    EXPECT_NEAR(j["bins"][1]["percent"].get<double>(), 100.0 / 3, 1e-12);
    EXPECT_EQ(j["notCounted"], 0);
    // The keys in the documented order.
    const CliRun raw = Cli("histogram " + Dat() + " --signal 0 --json");
    // A prefix check and a suffix check pin statistics as the first key and notCounted as the
    // last.
    EXPECT_EQ(raw.out.rfind("{\"statistics\":{", 0), 0u) << raw.out;
    EXPECT_NE(raw.out.find("],\"notCounted\":0}"), std::string::npos);
}

TEST_F(HistogramCliTest, TypedBinsWindowsAndBinCounts) {
    struct Case {
        const char* label;
        std::string args;
        std::vector<int> counts;
        int notCounted;
    } cases[] = {
        {"typed bins, one value left out", " --signal 0 --bin 0:1:low --bin 1:4 --bin 4.5:4.9", {3, 1, 0}, 2},
        {"window 12:02 to 12:04", " --signal 0 --from 2009-06-01T12:02 --to 2009-06-01T12:04 --bin 0:10", {3}, 0},
        {"\"250\" gives 100 bins", " --signal 0 --bins 250", std::vector<int>(100, -1), 0},
        {"\"abc\" gives 1 bin", " --signal 0 --bins abc", {6}, 0},
    };
    for (const Case& c : cases) {
        const auto j = Json(Dat() + c.args);
        // Counts are compared only for the cases that do not expect 100 bins.
        if (c.counts.size() == 100) EXPECT_EQ(j["bins"].size(), 100u) << c.label;
        else EXPECT_EQ(Counts(j), c.counts) << c.label;
        EXPECT_EQ(j["notCounted"], c.notCounted) << c.label;
    }
}

TEST_F(HistogramCliTest, EventDurationsAreClippedToTheWindow) {
    ASSERT_EQ(Cli("events " + Dat() + " --signal 0 --levels 0:3,3:10 -o " + P("l.ESX")).exitCode, 0);
    auto j = Json(P("l.ESX") + " --type TL2 --durations --bin 0:90 --bin 90:200");
    EXPECT_EQ(j["statistics"]["total"], 180.0); // 120 s + 60 s
    // The 60 s event falls in 0:90 and the 120 s event in 90:200.
    EXPECT_EQ(Counts(j), (std::vector<int>{1, 1}));
    // From 12:02: TL2's first event keeps 60 s; TL1's first event ended before and is not counted.
    j = Json(P("l.ESX") + " --type TL2 --durations --from 2009-06-01T12:02");
    // The clipped 60 s of the first event plus the full 60 s event at 12:04 make 120 s.
    EXPECT_EQ(j["statistics"]["total"], 120.0);
    j = Json(P("l.ESX") + " --type TL1 --durations --from 2009-06-01T12:02");
    // Only the TL1 event of 12:03-12:04 lies after 12:02.
    EXPECT_EQ(j["statistics"]["points"], 1);
    // Amplitudes that were never computed are not values.
    j = Json(P("l.ESX") + " --type TL2");
    EXPECT_EQ(j["statistics"]["points"], 0);
}

TEST_F(HistogramCliTest, CsvOfTheBinTable) {
    CliRun r = Cli("histogram " + Dat() + " --signal 0 --bins 2 --csv " + P("h.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Percentages print with two decimals: 4 of 6 is 66.67 and 2 of 6 is 33.33.
    EXPECT_EQ(wstest::Slurp(dir_ / "h.csv"),
              "\"From\",\"To\",\"Name\",\"%\",\"Value\"\r\n\"1.00\",\"3.00\",\"2.00\",\"66.67\",\"4\"\r\n"
              "\"3.00\",\"5.00\",\"4.00\",\"33.33\",\"2\"\r\n");
    r = Cli("histogram " + Dat() + " --signal 0 --bins 2 --decimal-separator , --csv " + P("c.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With the decimal comma the separator becomes ';'.
    EXPECT_NE(wstest::Slurp(dir_ / "c.csv").find("\"From\";\"To\";\"Name\";\"%\";\"Value\"\r\n"), std::string::npos);
}

TEST_F(HistogramCliTest, RefusalsNameTheReason) {
    ASSERT_EQ(Cli("events " + Dat() + " --signal 0 --levels 0:3,3:10 -o " + P("l.ESX")).exitCode, 0);
    struct Case {
        std::string args, message;
    } cases[] = {
        {P("l.ESX") + " --type Nope", "No event or pattern type named 'Nope' in l.ESX"},
        {Dat() + " --type X", "has no event or pattern types"},
        {Dat() + " --signal 7", "Signal index 7 is out of range"},
        {Dat() + " --signal 0 --bin 1:x", "--bin: '1:x' is not FROM:TO[:NAME]"},
        {Dat() + " --signal 0 --type TL1", "Give either --signal I or --type NAME"},
        {Dat() + " --signal 0 --from yesterday", "--from: 'yesterday' is not a date-time"},
        {P("missing.SDX") + " --signal 0", "missing.SDX"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli("histogram " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

} // namespace
