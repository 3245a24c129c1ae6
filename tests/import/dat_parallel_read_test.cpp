// A DAT file read in parts on several threads gives what one pass over its lines gives: the same
// points in the same order, the same skipped-line warnings with the same line numbers, the same time
// order report and the same failure on a damaged file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/read_warnings.h"
#include "core/regional_settings.h"
#include "import/dat_chart_data.h"
#include "import/dat_test_util.h"
#include "model/signal_definition_manager.h"

namespace ws {
namespace {

using test::TempDir;

const std::string kHeader =
    "#2\tFile type:\t1\r\n#4\tChannels:\t2\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n"
    "#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n";

// Line i (from 0) of the data: number i+1, one second after the line before, with faults sprinkled
// at fixed strides, and line ends that change between CR LF, LF and CR.
std::string FaultyData(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        int sec = i;
        if (i % 101 == 50) sec = i - 30;   // goes back
        if (i % 89 == 7) sec = i - 1;      // repeats the time before
        char time[32];
        std::snprintf(time, sizeof time, "%02d.06.2009 %02d:%02d:%02d", 1 + sec / 86400, sec / 3600 % 24,
                      sec / 60 % 60, sec % 60);
        std::string line = std::to_string(i + 1) + "\t" + time + "\t" + std::to_string(i % 97) + ".25\t" +
                           (i % 13 == 0 ? "___" : i % 41 == 3 ? "1,5x" : std::to_string(i % 7));
        if (i % 37 == 11) line = std::to_string(i + 1) + "\t01.06.2009 12x00:00\t1\t2";  // unreadable time
        if (i % 43 == 20) line.clear();                                                  // empty line
        if (i % 59 == 58) line = "12_\t" + line.substr(line.find('\t') + 1);             // number -1
        s += line;
        s += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    return s;
}

struct Result {
    std::vector<std::vector<SignalPoint>> Points;
    std::vector<std::string> Warnings;
    std::vector<std::string> Reported;
    int64_t SkippedLines = 0, SkippedValues = 0;
    tDATChartData::TimeOrderFaults Order;
    std::string Error;
};

Result Read(tSignalDefinitionManager& catalogue, const std::filesystem::path& file, int threads) {
    Result r;
    TScopedReadWarningReporter recorder([&](const std::string& text) { r.Reported.push_back(text); });
    tDATChartData doc(&catalogue);
    doc.SetReadThreads(threads);
    try {
        doc.Load(file);
    } catch (const Error& e) {
        r.Error = e.what();
    }
    for (int32_t c = 0; c < doc.ChannelCount(); ++c) {
        const ArrayOfSignalPoint& a = doc.Points().GetArray(c);
        r.Points.emplace_back(a.data(), a.data() + a.Count());
    }
    r.Warnings = doc.Warnings();
    r.SkippedLines = doc.SkippedLines();
    r.SkippedValues = doc.SkippedValues();
    r.Order = doc.TimeOrder();
    return r;
}

void ExpectSame(const Result& one, const Result& many, const std::string& what) {
    EXPECT_EQ(many.Error, one.Error) << what;
    EXPECT_EQ(many.Warnings, one.Warnings) << what;
    EXPECT_EQ(many.Reported, one.Reported) << what;
    EXPECT_EQ(many.SkippedLines, one.SkippedLines) << what;
    EXPECT_EQ(many.SkippedValues, one.SkippedValues) << what;
    EXPECT_EQ(many.Order.FirstLine, one.Order.FirstLine) << what;
    EXPECT_EQ(many.Order.FirstGoesBack, one.Order.FirstGoesBack) << what;
    EXPECT_EQ(many.Order.BackwardLines, one.Order.BackwardLines) << what;
    EXPECT_EQ(many.Order.RepeatedLines, one.Order.RepeatedLines) << what;
    ASSERT_EQ(many.Points.size(), one.Points.size()) << what;
    for (size_t c = 0; c < one.Points.size(); ++c) {
        ASSERT_EQ(many.Points[c].size(), one.Points[c].size()) << what << " channel " << c;
        // Bit for bit, so equal doubles of different spelling would not pass.
        EXPECT_EQ(std::memcmp(many.Points[c].data(), one.Points[c].data(), one.Points[c].size() * sizeof(SignalPoint)),
                  0)
            << what << " channel " << c;
    }
}

class DatParallelReadTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegional(RegionalSettings{}); }
    tSignalDefinitionManager catalogue;
    TempDir dir;
};

TEST_F(DatParallelReadTest, EveryNumberOfPartsReadsLikeOnePass) {
    const std::string faulty = kHeader + FaultyData(1200);
    std::string nul = kHeader + FaultyData(300);
    nul[nul.size() / 2] = '\0';
    std::string huge = kHeader + FaultyData(200) + "201\t01.06.2009 13:00:00\t";
    huge.append(tDATChartData::MaxLineLength + 5, '7');
    huge += "\r\n" + FaultyData(50);
    const struct {
        const char* name;
        std::string bytes;
        const char* error;  // start of the load's error, "" when none
        int64_t skippedAtLeast;
    } rows[] = {
        // Unreadable times, bad values, times going back and repeating, empty lines, mixed line ends
        // and a last line cut short (no line end and too few fields).
        {"faulty.dat", faulty + "1201\t01.06.2009 13:00:00\t1", "", tDATChartData::MaxLineWarnings + 1},
        {"few lines.dat", kHeader + FaultyData(5), "", 0},
        {"no last line end.dat", faulty.substr(0, faulty.size() - 2), "", 1},
        {"nul.dat", nul, "Error in reading ", 0},
        {"huge line.dat", huge, "Error in reading ", 1},
    };
    for (const auto& r : rows) {
        const auto file = dir.Write(r.name, r.bytes);
        const Result one = Read(catalogue, file, 1);
        EXPECT_EQ(one.Error.rfind(r.error, 0), 0u) << r.name << ": " << one.Error;
        EXPECT_GE(one.SkippedLines, r.skippedAtLeast) << r.name;
        // Enough parts that some cuts fall inside a CR LF, on an empty line or past the last line.
        for (int threads : {2, 3, 4, 5, 7, 8, 13, 16, 29, 40})
            ExpectSame(one, Read(catalogue, file, threads), std::string(r.name) + ", " + std::to_string(threads) + " threads");
    }
}

// The faults of the faulty file are really there in one pass, so the comparison above compares
// something: line numbers by hand from FaultyData (header 6 lines; data line i is file line i + 7).
TEST_F(DatParallelReadTest, TheFaultsAreReportedAtTheirLines) {
    const auto file = dir.Write("faulty.dat", kHeader + FaultyData(600));
    for (int threads : {1, 4}) {
        const Result r = Read(catalogue, file, threads);
        ASSERT_FALSE(r.Warnings.empty());
        // The first unreadable time is data line 11: file line 18.
        EXPECT_EQ(r.Warnings[0].rfind("Line 18: unreadable time in \"12 01.06.2009 12x00:00 1 2\"", 0), 0u)
            << r.Warnings[0];
        // The first repeat is data line 7 (file line 14); the first step back data line 50.
        EXPECT_EQ(r.Order.FirstLine, 14);
        EXPECT_FALSE(r.Order.FirstGoesBack);
        EXPECT_GT(r.Order.BackwardLines, 0);
        EXPECT_GT(r.SkippedValues, 0);
        ASSERT_EQ(r.Reported.size(), 1u);
    }
}

} // namespace
} // namespace ws
