// wavesifter-cli geolocate on a generated temperature and light recording (make-sample, 5-minute
// steps), with the stand-in Rscript of tests/support for the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// Each test starts from bird.DAT, which make-sample writes as 2000 temperature and light points
// 300 s apart.
class GeolocateCliTest : public wstest::CliTest {
protected:
    GeolocateCliTest() : CliTest("cli_geolocate", Start::OwnHome) {}
    void SetUp() override {
        const CliRun r = Cli("make-sample " + P("bird.DAT") + " --points 2000 --channels temp,light --interval 300");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // FAKE_RSCRIPT_MODE is set with setenv in this process, so it is cleared here to keep one
    // test's mode from reaching the next test.
    void TearDown() override { ::unsetenv("FAKE_RSCRIPT_MODE"); }
    // The script lives in the support folder beside the test data folder, not inside it.
    std::string FakeR() const {
        return Quote((std::filesystem::path(WS_TEST_DATA).parent_path() / "support" / "fake_rscript.sh").string());
    }
    // Lines counts '\n' characters, so a last line without a newline is not counted.
    static size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(GeolocateCliTest, WithoutRWritesTwilightsLightFileAndCharts) {
    const CliRun r = Cli("geolocate " + P("bird.DAT") + " --no-r --twilights " + P("tw.csv") + " --lig " + P("bird.LIG") +
                         " --behaviour-chart " + P("b.MEX") + " --day-chart " + P("d.ODX") + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["lightSamples"], 2000);
    EXPECT_EQ(j["kml"], "");
    const int days = j["days"];
    EXPECT_GT(days, 3);  // 2000 x 5 min is about 6.9 days
    // There is one Day event per day found.
    EXPECT_EQ(j["events"]["Day"], days);
    const std::string csv = Slurp(dir_ / "tw.csv");
    // rfind with position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(csv.rfind("sunrise,sunset\n", 0), 0u);
    // The file holds the header line plus one line per day.
    EXPECT_EQ(Lines(csv), static_cast<size_t>(days) + 1);
    // The LIG file has one line per light sample.
    EXPECT_EQ(Lines(Slurp(dir_ / "bird.LIG")), 2000u);
    // Both charts read back as charts.
    EXPECT_EQ(Cli("info " + P("b.MEX")).exitCode, 0);
    EXPECT_EQ(Cli("info " + P("d.ODX")).exitCode, 0);
    // The LIG is not replaced without --overwrite.
    const CliRun again = Cli("geolocate " + P("bird.DAT") + " --no-r --lig " + P("bird.LIG"));
    // A second run onto the same LIG fails with exit code 1 because --overwrite is not given.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
}

TEST_F(GeolocateCliTest, TrackFromRAndRsFailureReported) {
    ::setenv("FAKE_RSCRIPT_MODE", "ok", 1);
    CliRun r = Cli("geolocate " + P("bird.DAT") + " --rscript " + FakeR() + " --kml " + P("track.kml") + " --lig " +
                   P("bird.LIG"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Slurp(dir_ / "track.kml").find("<kml"), std::string::npos);
    ::setenv("FAKE_RSCRIPT_MODE", "fail", 1);
    r = Cli("geolocate " + P("bird.DAT") + " --rscript " + FakeR() + " --kml " + P("track2.kml") + " --lig " +
            P("bird2.LIG"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("R failed (exit code 3)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Package not found"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "track2.kml"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bird2.LIG"));
    // A --utc value with three parts is refused as a bad format.
    r = Cli("geolocate " + P("bird.DAT") + " --utc 1:2:3");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Invalid format"), std::string::npos) << r.err;
}

} // namespace
