// wavesifter-cli signal, extract and stats, run as separate processes: outputs, CSV form, errors, and
// Ctrl-C leaving no file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "project/single_file_project.h"
#include "support/cli_runner.h"

using namespace ws;

namespace {

namespace fs = std::filesystem;

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// Runs signal, extract and stats as child processes started inside the test folder, so relative
// names such as s.DAT resolve there. Their outputs are then opened in-process through OpenDocument
// or the project classes and checked. Lines and Split break output into lines and comma cells, and
// WriteSmallChart saves an eight-point chart whose statistics are easy to compute by hand. The
// last test writes a three-million-point chart and interrupts a stats run once its progress text
// appears. It accepts either a cancelled run that wrote nothing or a finished one whose files are
// complete.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Splits on every comma with no quoting rules. Because getline stops at the end, a trailing comma
// yields no empty last cell.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) out.push_back(cell);
    return out;
}

// Day values count in days, so 0.25 below is six hours.
const double kDay0 = EncodeDate(2021, 3, 14);

// One signal, a point every 6 hours over two days: 1, 2, 3, 4 on day one, 10, 10, 20, 40 on day two.
void WriteSmallChart(const fs::path& path) {
    TSignalChartData c;
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Sea";
    d->SetDecimals(1);
    c.AddSignal(std::move(d));
    const double values[] = {1, 2, 3, 4, 10, 10, 20, 40};
    // Point numbers 1 to 8 at 00:00, 06:00, 12:00 and 18:00 on day one and again on day two.
    for (int k = 0; k < 8; ++k) c.AppendPoint(0, k + 1, kDay0 + 0.25 * k, values[k]);
    c.SetFileName(path);
    c.Save();
}

class OperationsCliTest : public wstest::CliTest {
protected:
    OperationsCliTest() : CliTest("cli_ops", Start::InFolder) {}
    // The file is always s.DAT, whatever the point count.
    fs::path MakeSample(int points) {
        const CliRun r = Cli("make-sample s.DAT --points " + std::to_string(points) + " --channels temp,depth");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return dir_ / "s.DAT";
    }
};

} // namespace

TEST_F(OperationsCliTest, SignalFromALoggerFileAndIntoAProject) {
    MakeSample(500);
    CliRun r = Cli("signal s.DAT -o s.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A full load that accepts only the SDX kind. The cast below then checks that the result is a
    // signal chart.
    ResultDataPtr doc = OpenDocument(dir_ / "s.SDX", LoadFull, KindBit(TFileKind::SDX), nullptr);
    auto* chart = dynamic_cast<TSignalDocument*>(doc.get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->PointCount(0), 500);
    EXPECT_EQ(chart->Definition(0)->GroupName(), "Temperature");
    ASSERT_FALSE(chart->OperationHistory().empty());
    // The new chart's first history entry records the signal operation by its code.
    EXPECT_EQ(chart->OperationHistory()[0].Code, "SGNL");

    // Signal 1 is the second channel (depth), so the sample's two channels are indices 0 and 1 and
    // index 2 below is out of range.
    r = Cli("signal s.DAT --signal 1 -o d.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Errors: no output for a loose file, a signal the file lacks.
    r = Cli("signal s.DAT");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No output file given (-o)"), std::string::npos) << r.err;
    r = Cli("signal s.DAT --signal 2 -o x.SDX");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("out of range"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.SDX"));

    // A project: the chart is saved in the project's folder and listed with the project.
    r = Cli("new-project s.DAT --name Demo --home home");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path sfp = dir_ / "home/Projects/SFP/Demo/Demo.SFP";
    // Without -o a project still gets a chart, saved under a name the command chooses.
    r = Cli("signal " + Quote(sfp.string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Cli("signal " + Quote(sfp.string()) + " -o Chosen.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(sfp.parent_path() / "Chosen.SDX"));
    TProjectEnvironment env;
    TSingleFileProject project(env);
    project.Load(sfp);
    // The three files are the logger data, the unnamed chart and Chosen.SDX, in that order.
    ASSERT_EQ(project.FileCount(), 3);
    EXPECT_EQ(KindOf(project.File(1)), TFileKind::SDX);
    EXPECT_TRUE(fs::exists(project.FilePath(1)));
    // The project stores the file by its bare name, relative to the project folder.
    EXPECT_EQ(project.File(2), "Chosen.SDX");
    // The same name again is refused and the project stays as it was.
    r = Cli("signal " + Quote(sfp.string()) + " -o Chosen.SDX");
    EXPECT_EQ(r.exitCode, 1);
    // A fresh project object, so the count comes from the file on disk and not from memory.
    TSingleFileProject again(env);
    again.Load(sfp);
    EXPECT_EQ(again.FileCount(), 3);
}

TEST_F(OperationsCliTest, ExtractWindowAndErrors) {
    WriteSmallChart(dir_ / "small.SDX");
    // The window runs from 12:00 on day one to 06:00 on day two, with both ends included. That
    // keeps points 3 to 6, with values 3, 4, 10 and 10. The --from value shows that seconds may be
    // left out.
    CliRun r = Cli("extract small.SDX --signal 0 --from 2021-03-14T12:00 --to 2021-03-15T06:00:00.000 -o w.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ResultDataPtr doc = OpenDocument(dir_ / "w.SDX", LoadFull, KindBit(TFileKind::SDX), nullptr);
    auto* chart = dynamic_cast<TSignalDocument*>(doc.get());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->PointCount(0), 4); // 12:00, 18:00, next 00:00, 06:00
    EXPECT_EQ(chart->Point(0, 0).Value, 3);
    EXPECT_EQ(chart->Point(0, 3).Value, 10);

    struct Case {
        const char* args;
        const char* message;
    } bad[] = {
        {"extract small.SDX --signal 0 --from 2021-03-20 -o e.SDX", "Result signal is empty"},
        {"extract small.SDX --signal 3 -o e.SDX", "out of range"},
        {"extract small.SDX --from yesterday -o e.SDX", "--from: 'yesterday' is not a date-time"},
        {"extract small.SDX --insert peak -o e.SDX", "--insert must be"},
        {"extract small.SDX --signal 0 --from 2021-03-15 --to 2021-03-14 -o e.SDX", "lies before its start"},
        {"extract missing.SDX -o e.SDX", "File not found"},
    };
    for (const Case& c : bad) {
        r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // Checked once after all cases: none of the failing runs may have created e.SDX.
    EXPECT_FALSE(fs::exists(dir_ / "e.SDX"));
}

TEST_F(OperationsCliTest, StatsWritesTheChartAndOneCsvRowPerPeriod) {
    WriteSmallChart(dir_ / "small.SDX");
    CliRun r = Cli("stats small.SDX --signal 0 --period '1 Day' -o st.STA --csv st.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(Slurp(dir_ / "st.csv"));
    // One header line and one row for each of the two days.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Period start,Max,Min,Middle,Mean,Median,Range,Total,Std. dev.,RSD,Points,Energy,Kurtosis,"
                        "Skewness,Mode,Variance");
    // Hand computed: day one 1, 2, 3, 4; day two 10, 10, 20, 40.
    const std::vector<std::string> day1 = Split(lines[1]), day2 = Split(lines[2]);
    ASSERT_EQ(day1.size(), 16u);
    ASSERT_EQ(day2.size(), 16u);
    EXPECT_EQ(day1[0], "2021-03-14T00:00:00.000");
    EXPECT_EQ(day2[0], "2021-03-15T00:00:00.000");
    struct Col {
        size_t index;
        double day1, day2;
    } cols[] = {
        {1, 4, 40}, {2, 1, 10}, {3, 2.5, 25}, {4, 2.5, 20}, {5, 2.5, 15}, {6, 3, 30}, {7, 10, 80},
        {8, std::sqrt(1.25), std::sqrt(150.0)}, {10, 4, 4}, {14, 2.5, 10}, {15, 1.25, 150},
    };
    for (const Col& c : cols) {
        EXPECT_DOUBLE_EQ(std::stod(day1[c.index]), c.day1) << lines[0] << " column " << c.index;
        EXPECT_DOUBLE_EQ(std::stod(day2[c.index]), c.day2) << " column " << c.index;
    }
    // Full precision: the deviation is written with 17 significant digits.
    EXPECT_EQ(day1[8], "1.1180339887498949");

    ResultDataPtr doc = OpenDocument(dir_ / "st.STA", LoadFull, KindBit(TFileKind::STA), nullptr);
    auto* sta = dynamic_cast<TStatisticsChartData*>(doc.get());
    ASSERT_NE(sta, nullptr);
    // One definition per statistic: the 16 CSV columns minus the period start.
    EXPECT_EQ(sta->DefinitionCount(), 15);
    EXPECT_EQ(sta->PeriodText(), "Day");
    // One point per day for each statistic.
    EXPECT_EQ(sta->PointCount(0), 2);
}

TEST_F(OperationsCliTest, StatsPeriodTexts) {
    WriteSmallChart(dir_ / "small.SDX");
    struct Case {
        const char* period;
        int rows; // periods written, or -1 for a refused text
    } cases[] = {
        {"1 Day", 2},     {"6 Hours", 8},  {"12 hours", 4},    {"Week", 2},  {"Week Sunday", 1}, {"Month", 1},
        {"Year", 1},      {"3 Points", 3}, {"1440 Minutes", 2}, {"Whole", 1}, {"0 Days", -1},     {"Fortnight", -1},
        {"2 Weeks", -1},  {"Week Someday", -1}, {"", -1},      {"40000 Points", -1},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(std::string("stats small.SDX --period ") + Quote(c.period) + " -o p.STA --csv p.csv");
        if (c.rows < 0) {
            EXPECT_EQ(r.exitCode, 1) << c.period;
            // Every refused text is reported with the option's name in the message.
            EXPECT_NE(r.err.find("--period"), std::string::npos) << c.period << ": " << r.err;
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << c.period << ": " << r.err;
        // The CSV has one line per period plus the header.
        EXPECT_EQ(Lines(Slurp(dir_ / "p.csv")).size(), static_cast<size_t>(c.rows + 1)) << c.period;
    }
}

// Ctrl-C while the statistics are computed: the command ends as cancelled and writes nothing. Should
// the run have finished before the signal arrived, its files must be complete.
TEST_F(OperationsCliTest, CtrlCCancelsCleanlyWithoutHalfWrittenFiles) {
    {
        TSignalChartData c;
        c.AddSignal(std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Depth", "Meter", false, std::nullopt, std::nullopt)));
        ArrayOfSignalPoint& points = c.PointArray(0);
        // 3,000,000 points at i / 8640 days apart, which is 10 seconds each, so the stats run
        // takes long enough to be interrupted.
        constexpr int32_t n = 3'000'000;
        points.Reserve(n);
        for (int32_t i = 0; i < n; ++i) points.AddPoint(MakePoint(i + 1, std::sin(i * 0.001) * 50, kDay0 + i / 8640.0));
        c.SetFileName(dir_ / "big.SDX");
        c.Save();
    }
    // --progress makes the command print the "Calculating Statistics" text that the helper waits
    // for before interrupting it.
    const InterruptedRun r = CliInterruptedWhen({"stats", "big.SDX", "--period", "100 Points", "--progress", "-o",
                                                 "big.STA", "--csv", "big.csv"},
                                                "Calculating Statistics");
    const std::string& err = r.err;
    ASSERT_TRUE(r.interrupted) << err;
    // A negative code would mean the process was killed by the signal instead of handling it and
    // exiting.
    ASSERT_GE(r.exitCode, 0) << "ended by a signal: " << err;
    // Nothing but the input, whichever way it ended, is left half-made: no temporary files.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "big.SDX" || name == "big.STA" || name == "big.csv") << name;
    }
    // Exit code 130 is the cancelled path, which must print its message and leave neither output
    // file.
    if (r.exitCode == 130) {
        EXPECT_NE(err.find("Cancelled: nothing was written"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "big.STA"));
        EXPECT_FALSE(fs::exists(dir_ / "big.csv"));
    } else {
        ASSERT_EQ(r.exitCode, 0) << err;
        ResultDataPtr doc = OpenDocument(dir_ / "big.STA", LoadFull, KindBit(TFileKind::STA), nullptr);
        // 3,000,000 points in periods of 100 points gives 30,000 periods, and the CSV holds those
        // plus one header line.
        EXPECT_EQ(static_cast<TSignalDocument&>(*doc).PointCount(0), 30000);
        EXPECT_EQ(Lines(Slurp(dir_ / "big.csv")).size(), 30001u);
    }
}
