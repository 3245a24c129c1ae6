// The geolocation use case end to end with a stand-in Rscript (tests/support/fake_rscript.sh), and one
// run of the real R (when installed) through the same process runner.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/geolocation.h"
#include "charts/event_signal_chart_data.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/atomic_file.h"
#include "core/child_process.h"
#include "core/errors.h"
#include "field/geolocation_r.h"
#include "field/light_file.h"
#include "model/signal_definition_manager.h"
#include "operations/series_chart.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace geolocation_r_test_file {
namespace {

const std::filesystem::path FakeR = std::filesystem::path(WS_TEST_DATA).parent_path() / "support" / "fake_rscript.sh";
constexpr double Minute = 1.0 / 1440;
const TDateTime June1 = EncodeDate(2026, 6, 1);

// A chart of temperature (Celsius) and light (Lux), every 10 minutes for three June days: light 1000
// from 06:00 to 18:00, else 1; temperature 7 °C, except from minute 400 to 500 of the first day,
// where it has no samples.
std::filesystem::path MakeChart(const wstest::TempDir& dir, const std::string& name = "bird.ODX") {
    auto& units = SignalDefinitionManager();
    auto temperature = std::make_shared<TDataSeries>(nullptr, 0, units.BuiltInUnit("Celsius"), 2, "Temp", "", 0, 0);
    auto light = std::make_shared<TDataSeries>(nullptr, 0, units.BuiltInUnit("Lux"), 0, "Light", "", 0, 0);
    for (int k = 0; k < 3 * 144; ++k) {
        const double t = June1 + k * 10 * Minute;
        const double hour = (t - std::floor(t)) * 24;
        light->AddPoint(k, hour >= 6 - 1e-9 && hour < 18 - 1e-9 ? 1000 : 1, t);
        // Samples k = 40 to 49 (minutes 400 to 490) get no temperature, leaving a 100-minute gap
        // on the first day.
        if (k * 10 < 400 || k * 10 >= 500) temperature->AddPoint(k, 7, t);
    }
    TDataSeriesList list({temperature, light}, 0);
    auto chart = CreateSeriesListChart(list, "Bird 17", true);
    chart->SetFileName(dir / name);
    // Saved to disk, because the request names the chart by its file path.
    chart->Save();
    return dir / name;
}

class GeolocationR : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("FAKE_RSCRIPT_LOG", (dir_ / "r").c_str(), 1);
        ::setenv("FAKE_RSCRIPT_MODE", "ok", 1);
        chart_ = MakeChart(dir_);
        request_.Chart = chart_;
        request_.Rscript = FakeR;
        request_.Kml = dir_ / "track.KML";
        request_.Lig = dir_ / "bird.LIG";
        request_.BehaviourChart = dir_ / "behaviour.MEX";
        request_.DayChart = dir_ / "day.ODX";
        request_.Twilights = dir_ / "twilights.csv";
    }
    // Unsets these so the next test does not inherit them; TMPDIR is only set by the hostile-paths
    // test.
    void TearDown() override {
        ::unsetenv("FAKE_RSCRIPT_LOG");
        ::unsetenv("FAKE_RSCRIPT_MODE");
        ::unsetenv("TMPDIR");
    }
    // r.args holds each argument followed by a NUL, so quotes and newlines survive. Bytes after
    // the last NUL are dropped.
    std::vector<std::string> RecordedArguments() const {
        const std::string bytes = ReadFileBytes(dir_ / "r.args");
        std::vector<std::string> args;
        size_t start = 0;
        for (size_t k = 0; k < bytes.size(); ++k)
            if (bytes[k] == '\0') {
                args.push_back(bytes.substr(start, k - start));
                start = k + 1;
            }
        return args;
    }
    // Returns the thrown message, or "no error" when the run succeeds.
    std::string ErrorOf() {
        try {
            RunBirdGeolocation(request_);
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
    // In a fresh folder none of these outputs existed, so any file here was created by the failed
    // run. The KML is left out because some tests place an old one.
    void ExpectNothingButOldFiles() {
        EXPECT_FALSE(std::filesystem::exists(request_.Lig));
        EXPECT_FALSE(std::filesystem::exists(request_.BehaviourChart));
        EXPECT_FALSE(std::filesystem::exists(request_.DayChart));
        EXPECT_FALSE(std::filesystem::exists(request_.Twilights));
    }
    // The private folder R was given is gone.
    void ExpectPrivateFolderRemoved() {
        const auto args = RecordedArguments();
        ASSERT_EQ(args.size(), 5u);
        // The second argument is the script path inside the private folder, so that folder is its
        // parent.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(args[1]).parent_path()));
    }

    wstest::TempDir dir_{"geo"};
    std::filesystem::path chart_;
    TGeolocationRequest request_;
};

TEST_F(GeolocationR, SuccessWritesEveryOutputAndHandsRTheDataAsFiles) {
    const TGeolocationResult result = RunBirdGeolocation(request_);
    ASSERT_EQ(result.Twilights.Count(), 3);
    // 3 days × 144 ten-minute samples.
    EXPECT_EQ(result.LightSamples, 432);
    // The stand-in's KML, renamed into place.
    EXPECT_NE(ReadFileBytes(request_.Kml).find("<kml"), std::string::npos);
    const auto args = RecordedArguments();
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "--vanilla");
    EXPECT_EQ(std::filesystem::path(args[1]).filename(), "geolocation.R");
    EXPECT_EQ(args[4], "-3");
    // The same twilights as the CSV we keep, with the type column.
    EXPECT_EQ(ReadFileBytes(dir_ / "r.csv"),
              "tFirst,tSecond,type\n2026-06-01 06:00:00,2026-06-01 18:00:00,1\n"
              "2026-06-02 06:00:00,2026-06-02 18:00:00,1\n2026-06-03 06:00:00,2026-06-03 18:00:00,1\n");
    EXPECT_EQ(ReadFileBytes(request_.Twilights),
              "sunrise,sunset\n2026-06-01 06:00:00,2026-06-01 18:00:00\n"
              "2026-06-02 06:00:00,2026-06-02 18:00:00\n2026-06-03 06:00:00,2026-06-03 18:00:00\n");
    // A folder only we may enter, gone afterwards; R ran with TZ=UTC and without network consent.
    EXPECT_EQ(ReadFileBytes(dir_ / "r.folder").substr(0, 10), "drwx------");
    ExpectPrivateFolderRemoved();
    const std::string env = ReadFileBytes(dir_ / "r.env");
    // Surrounding newlines make TZ=UTC a whole line of the environment listing.
    EXPECT_NE(env.find("\nTZ=UTC\n"), std::string::npos);
    EXPECT_NE(env.find("WAVESIFTER_R_INSTALL=0"), std::string::npos);
    // Beyond 0, 1 and 2 only the shell's own script (and the listing's folder) is open in R.
    std::istringstream fds(ReadFileBytes(dir_ / "r.fds"));
    std::string line;
    int count = 0;
    while (std::getline(fds, line)) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        ++count;
        // The descriptor number is the word between the space before the arrow and the arrow.
        const std::string fd = line.substr(line.rfind(' ', arrow - 1) + 1, arrow - line.rfind(' ', arrow - 1) - 1);
        const std::string target = line.substr(arrow + 4);
        if (std::stoi(fd) > 2) {
            EXPECT_TRUE(target.find("fake_rscript.sh") != std::string::npos || target.rfind("/proc/", 0) == 0) << line;
        }
    }
    // At least three arrows prove the listing was read and not empty.
    EXPECT_GE(count, 3);
    // LIG: one record per light sample.
    const std::string lig = ReadFileBytes(request_.Lig);
    EXPECT_EQ(std::count(lig.begin(), lig.end(), '\n'), 432);
    // Behaviour: water while the temperature is there (7 °C, dark); the day events in local time.
    EXPECT_EQ(result.Events[3], 3);
    auto mex = OpenDocument(request_.BehaviourChart, LoadFull, AnyKind, nullptr);
    auto* events = dynamic_cast<TMultiEventChartData*>(mex.get());
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->EventDefinitionCount(), 4);
    EXPECT_EQ(events->EventDefinition(0)->Name, "Water");
    EXPECT_EQ(events->EventDefinition(3)->Name, "Day");
    // The saved chart holds exactly the events counted in the result.
    EXPECT_EQ(events->EventCount(), result.Events[0] + result.Events[1] + result.Events[2] + result.Events[3]);
    auto day = OpenDocument(request_.DayChart, LoadFull, AnyKind, nullptr);
    auto* overlay = dynamic_cast<TSignalDocument*>(day.get());
    ASSERT_NE(overlay, nullptr);
    // Temperature and light, plus the added Day signal.
    ASSERT_EQ(overlay->DefinitionCount(), 3);
    EXPECT_EQ(overlay->Definition(2)->Description, "Day");
    EXPECT_EQ(overlay->PointArray(2).Count(), 432);
    // Sample 36 is 36 × 10 minutes, so 06:00 is already day and 05:50 is not.
    EXPECT_EQ(overlay->PointArray(2).GetPoint(36).Value, 1);  // 06:00
    EXPECT_EQ(overlay->PointArray(2).GetPoint(35).Value, 0);  // 05:50
}

TEST_F(GeolocationR, LightWithoutTemperatureIsInNoBehaviour) {
    // Skips R: the LIG, behaviour and day outputs are still made, but no KML.
    request_.RunR = false;
    const TGeolocationResult result = RunBirdGeolocation(request_);
    auto mex = OpenDocument(request_.BehaviourChart, LoadFull, AnyKind, nullptr);
    auto* events = dynamic_cast<TMultiEventChartData*>(mex.get());
    ASSERT_NE(events, nullptr);
    // Water needs dark (light < 100), 5-10 °C and a still signal: the first night up to 06:00 is
    // split by the temperature gap (minutes 400 to 500) and the sunrise; the rate of change is 0
    // everywhere except at the light's steps.
    const TDateTime gapStart = June1 + 400 * Minute, gapEnd = June1 + 500 * Minute;
    for (int32_t k = 0; k < events->EventCount(); ++k) {
        const TEventData* e = events->Event(k);
        if (e->Type != 0) continue;
        // No water event covers a sample inside the gap.
        EXPECT_FALSE(e->Start >= gapStart - 1e-9 && e->Start < gapEnd - 1e-9) << k;
        // Nor may an event start before the gap and run past its start.
        EXPECT_FALSE(e->Start < gapStart && e->End > gapStart + 1e-9) << k;
    }
    EXPECT_GT(result.Events[0], 0);
    EXPECT_TRUE(result.Kml.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "r.args"));  // R not started
}

TEST_F(GeolocationR, NonZeroExitNamesTheCodeAndRsMessage) {
    ::setenv("FAKE_RSCRIPT_MODE", "fail", 1);
    const std::string message = ErrorOf();
    // The message must begin with the exit code line and go on with R's error output.
    EXPECT_EQ(message.rfind("R failed (exit code 3)\n", 0), 0u) << message;
    EXPECT_NE(message.find("Package not found"), std::string::npos) << message;
    ExpectNothingButOldFiles();
    EXPECT_FALSE(std::filesystem::exists(request_.Kml));
    ExpectPrivateFolderRemoved();
}

TEST_F(GeolocationR, NoOutputWhileAnOldKmlExistsIsNoGeolocation) {
    // An earlier KML must survive every kind of bad output from R.
    WriteFileAtomic(request_.Kml, "<kml>old</kml>");
    for (const char* mode : {"noout", "empty", "notxml", "notkml"}) {
        ::setenv("FAKE_RSCRIPT_MODE", mode, 1);
        EXPECT_EQ(ErrorOf(), "No geolocation found") << mode;
        EXPECT_EQ(ReadFileBytes(request_.Kml), "<kml>old</kml>") << mode;
        ExpectNothingButOldFiles();
    }
}

TEST_F(GeolocationR, TalkativeRAndStandardInput) {
    ::setenv("FAKE_RSCRIPT_MODE", "flood", 1);
    EXPECT_EQ(RunBirdGeolocation(request_).Twilights.Count(), 3);
    ::setenv("FAKE_RSCRIPT_MODE", "stdin", 1);
    // The first run wrote the LIG, and an existing LIG is refused unless overwriting is allowed.
    request_.OverwriteLight = true;
    RunBirdGeolocation(request_);
    // R's standard input must give it nothing.
    EXPECT_EQ(ReadFileBytes(dir_ / "r.stdin"), "");
}

TEST_F(GeolocationR, CancelEndsRAndEverythingItStarted) {
    ::setenv("FAKE_RSCRIPT_MODE", "sleep", 1);
    std::atomic<bool> cancel{false};
    request_.Cancel = &cancel;
    std::thread trigger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cancel = true;
    });
    EXPECT_THROW(RunBirdGeolocation(request_), eCancelled);
    trigger.join();
    ExpectNothingButOldFiles();
    ExpectPrivateFolderRemoved();
    std::ifstream in(dir_ / "r.child");
    int child = 0;
    ASSERT_TRUE(in >> child);
    bool gone = false;
    // Polls up to 200 × 10 ms. The child counts as ended when its /proc stat is gone or shows the
    // zombie state after the closing parenthesis.
    for (int k = 0; k < 200 && !gone; ++k) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string all;
        gone = !std::getline(stat, all) || all.find(") Z") != std::string::npos;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

TEST_F(GeolocationR, KilledBySignal) {
    ::setenv("FAKE_RSCRIPT_MODE", "signal", 1);
    EXPECT_EQ(ErrorOf().rfind("R failed (ended by signal 9)", 0), 0u);
    ExpectNothingButOldFiles();
}

TEST_F(GeolocationR, HostilePathsArriveByteForByte) {
    // Quotes, a backslash, a newline, UTF-8 and shell substitutions: any quoting slip would change
    // or run them.
    const std::string hostile = "it's \"a\" back\\slash\nnew line caf\xC3\xA9 $(x) `y`";
    std::filesystem::create_directory(dir_ / hostile);
    ::setenv("TMPDIR", (dir_ / hostile).c_str(), 1);
    request_.Kml = dir_ / hostile / (hostile + ".KML");
    request_.Lig = dir_ / hostile / (hostile + ".LIG");
    RunBirdGeolocation(request_);
    EXPECT_NE(ReadFileBytes(request_.Kml).find("<kml"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(request_.Lig));
    const auto args = RecordedArguments();
    ASSERT_EQ(args.size(), 5u);
    // The private folder is created under TMPDIR with the "wavesifter-geo-" prefix.
    EXPECT_EQ(args[1].rfind((dir_ / hostile).string() + "/wavesifter-geo-", 0), 0u) << args[1];
    EXPECT_EQ(ReadFileBytes(dir_ / "r.csv").substr(0, 19), "tFirst,tSecond,type");
    ExpectPrivateFolderRemoved();
}

TEST_F(GeolocationR, NoTwilightPairsMeansRIsNotStarted) {
    // Capture at 05:00 of the first day comes before the first sunrise, so no pair is complete.
    request_.Capture = June1 + 5.0 / 24;  // the first night only
    EXPECT_EQ(ErrorOf(), "No geolocation found");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "r.args"));
    ExpectNothingButOldFiles();
}

TEST_F(GeolocationR, RNotFound) {
    request_.Rscript = "relative/Rscript";
    EXPECT_EQ(ErrorOf(), RNotFoundMessage());
    request_.Rscript = dir_ / "no-Rscript-here";
    EXPECT_EQ(ErrorOf(), RNotFoundMessage());
    EXPECT_EQ(RNotFoundMessage().rfind("R installation not found!\n", 0), 0u);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", dir_.path().c_str(), 1);
    EXPECT_THROW(FindRscript({}), Error);
    ::setenv("PATH", saved.c_str(), 1);
    ExpectNothingButOldFiles();
}

TEST_F(GeolocationR, LightFileIsNeverReplacedSilently) {
    WriteFileAtomic(request_.Lig, "mine");
    request_.RunR = false;
    // An existing LIG is refused, and its contents stay.
    EXPECT_NE(ErrorOf().find("exists already"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(request_.Lig), "mine");
    request_.OverwriteLight = true;
    RunBirdGeolocation(request_);
    EXPECT_EQ(ReadFileBytes(request_.Lig).substr(0, 3), "ok,");
}

TEST_F(GeolocationR, DefaultNamesStayInTheOutputFolder) {
    // The leading dots are dropped and separators become '_', so the name cannot leave the folder.
    // A name of dots only falls back to "Geolocation".
    EXPECT_EQ(SafeBaseName("../../etc/passwd"), "_.._etc_passwd");
    EXPECT_EQ(SafeBaseName("..."), "Geolocation");
    EXPECT_EQ(SafeBaseName("a\\b:c\nd"), "a_b_c_d");
    request_.RunR = false;
    request_.Lig.clear();
    request_.OutputFolder = dir_ / "project";
    std::filesystem::create_directory(request_.OutputFolder);
    const TGeolocationResult result = RunBirdGeolocation(request_);
    // With no LIG path given, the chart's name is used inside the output folder.
    EXPECT_EQ(result.Lig, dir_ / "project" / "Bird 17.LIG");
    EXPECT_TRUE(std::filesystem::exists(result.Lig));
}

TEST_F(GeolocationR, SettingsAreChecked) {
    request_.Utc = "5+3";
    // The UTC text is checked with the same messages as ParseUtcOffset.
    EXPECT_EQ(ErrorOf(), "The \xC2\xB1 is only valid as the first character");
    request_.Utc = "+00:00";
    // 1441 minutes is more than a day.
    request_.CombineMinutes = 1441;
    EXPECT_NE(ErrorOf().find("Combine days within"), std::string::npos);
    request_.CombineMinutes = 60;
    request_.Deployment = June1 + 2;
    request_.Capture = June1 + 1;
    EXPECT_NE(ErrorOf().find("before the deployment"), std::string::npos);
    ExpectNothingButOldFiles();
}

TEST(RealR, TimesRoundTripAndExitCodesThroughTheRunner) {
    const std::filesystem::path rscript = FindProgramOnPath("Rscript");
    if (rscript.empty()) GTEST_SKIP() << "R is not installed";
    wstest::TempDir dir("realr");
    // The script reads a UTC time, adds the given seconds, prints the result and TZ, then exits
    // with the given status.
    const auto script = dir.Write("times.R",
                                  "args <- commandArgs(trailingOnly = TRUE)\n"
                                  "t <- as.POSIXct(args[1], tz = \"UTC\")\n"
                                  "cat(format(t + as.numeric(args[2]), \"%Y-%m-%d %H:%M:%S\"), Sys.getenv(\"TZ\"), \"\\n\")\n"
                                  "quit(save = \"no\", status = as.integer(args[3]))\n");
    for (int code : {0, 4}) {
        TChildProcessRequest r;
        r.Program = rscript;
        r.Arguments = {"--vanilla", script.string(), "2026-06-01 23:59:30", "45", std::to_string(code)};
        r.TimeoutSeconds = 60;
        const TChildProcessResult result = RunChildProcess(r);
        // Exited must be true for both the zero and the non-zero status.
        ASSERT_TRUE(result.Exited) << result.StderrTail;
        EXPECT_EQ(result.ExitCode, code);
        // 23:59:30 plus 45 s crosses midnight to 00:00:15. The line needs TZ=UTC in R's
        // environment, and cat's separator leaves a space before the newline.
        EXPECT_EQ(result.StdoutTail, "2026-06-02 00:00:15 UTC \n");
    }
}

} // namespace
}  // namespace geolocation_r_test_file
} // namespace ws
