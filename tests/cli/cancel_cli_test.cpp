// Ctrl-C at every stage of a command: exit 130, "Cancelled: nothing was written", no output, the input
// unchanged and no temporary file left. The stage is reached through the tool's test trip
// (WAVESIFTER_TEST_STOP_AT), and once with a real SIGINT sent when the tool says it waits there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/wave_signal_chart.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Slurp;

// Sets an environment variable for the runs of one scope (the tool inherits it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

class CancelCliTest : public wstest::CliTest {
protected:
    CancelCliTest() : CliTest("cli-cancel", Start::InFolder) {}

    void SetUp() override {
        wstest::WriteWaveSignalChart(dir_ / "wave.SDX", 70'000);
        const auto sample = Cli("make-sample s.DAT --points 3000 --channels temp,depth --seed 7");
        ASSERT_EQ(sample.exitCode, 0) << sample.err;
        inputs_ = {{"wave.SDX", Slurp(dir_ / "wave.SDX")}, {"s.DAT", Slurp(dir_ / "s.DAT")}};
    }

    // The folder holds the inputs, unchanged, and nothing else.
    void ExpectOnlyInputs() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name == "stdout.txt" || name == "stderr.txt") continue;
            names.insert(name);
            if (inputs_.count(name)) {
                EXPECT_EQ(Slurp(entry.path()), inputs_.at(name)) << name << " changed";
            }
        }
        EXPECT_EQ(names, (std::set<std::string>{"wave.SDX", "s.DAT"}));
    }

    std::map<std::string, std::string> inputs_;
};

TEST_F(CancelCliTest, StopAtEveryStageWritesNothing) {
    const std::string stats = "stats wave.SDX --period '10 Points' -o w.STA --csv w.csv";
    struct Case {
        std::string trip, args;
    } cases[] = {
        {"arguments:1", stats},
        {"arguments:2", stats},
        {"arguments:1", "info wave.SDX"},
        {"load:1", stats},
        {"load:2", stats},
        {"compute:1", stats},
        {"compute:60", stats},
        {"write:1", stats},
        {"write:20", stats},
        {"commit:1", stats},
        {"load:1", "signal s.DAT -o s.SDX"},
        {"load:1", "extract wave.SDX -o e.SDX"},
        {"load:1", "events wave.SDX --levels 0:10,10:100 -o e.ESX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trip + " in " + c.args);
        CliRun r;
        {
            ScopedEnv trip("WAVESIFTER_TEST_STOP_AT", c.trip);
            r = Cli(c.args);
        }
        EXPECT_EQ(r.exitCode, 130) << r.err;
        EXPECT_NE(r.err.find("Cancelled: nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        ExpectOnlyInputs();
    }
    // Without the trip the same statistics run completes.
    const CliRun done = Cli(stats);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_TRUE(fs::exists(dir_ / "w.STA") && fs::exists(dir_ / "w.csv"));
}

// A real Ctrl-C: the tool announces that it waits at a stage, the test then sends SIGINT; synchronised
// by the announcement, not by time. Loading runs on the main thread, computing on the operation's worker.
TEST_F(CancelCliTest, RealInterruptWhileLoadingAndComputing) {
    for (const char* stage : {"load", "compute", "write"}) {
        SCOPED_TRACE(stage);
        ScopedEnv trip("WAVESIFTER_TEST_STOP_AT", std::string(stage) + ":1:wait");
        const InterruptedRun r = CliInterruptedWhen(
            {"stats", "wave.SDX", "--period", "10 Points", "-o", "w.STA", "--csv", "w.csv"},
            std::string("Waiting at ") + stage);
        ASSERT_TRUE(r.interrupted) << r.err;
        EXPECT_EQ(r.exitCode, 130) << r.err;
        EXPECT_NE(r.err.find("Cancelled: nothing was written"), std::string::npos) << r.err;
        ExpectOnlyInputs();
    }
}

} // namespace
