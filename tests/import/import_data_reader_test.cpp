/*
 * End-to-end tests of TImportDataReader. Each case writes a text file into a temporary folder,
 * converts it with the given settings and channels into a DAT file, and reads the DAT back to
 * check units, decimals, point counts, values, times and measurement numbers. Further tests check
 * the exact DAT text written and that a faulty line throws an Error naming the source and line,
 * leaving neither the DAT nor its ".importing" file. They also check that a channel of texts gives
 * one warning with count and first line, that impossible settings are refused by the constructor,
 * and how SplitLine cuts fields. Regional settings are reset around every test, so each starts
 * from the defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "import/import_data_reader.h"
#include "support/import_support.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::At;

namespace {

// 1 µs in days: the tolerance of every time comparison.
constexpr double OneMicro = 1.0 / 86'400'000'000.0;

// What one channel of the DAT read back must hold: its point count and its first and last values.
struct ChannelExpect {
    int32_t Points;
    double FirstValue, LastValue;
};

// One conversion case. FirstNumber and LastNumber also fix the expected row count as LastNumber -
// FirstNumber + 1.
struct ReadCase {
    const char* Name;
    std::string Text;
    TImportSettings Settings;
    std::vector<std::string> Units;
    std::vector<ChannelExpect> Channels;
    TDateTime FirstTime, LastTime;  // the file's own first and last times, written out by hand
    int32_t FirstNumber, LastNumber;
};

// As the cases show, decimal 0 reads a comma as the decimal point and 1 a dot. With numbers set,
// the first column gives the measurement numbers.
TImportSettings Make(TImportSeparator sep, uint8_t decimal, bool numbers = false) {
    TImportSettings s;
    s.Separator = sep;
    s.DecimalPoint = decimal;
    s.MeasurementNumbers = numbers;
    return s;
}

std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    {
        // The title line "Nr;Time;Temp" gives no points, and the numbers 1 and 2 come from the
        // first column.
        ReadCase c{"SemicolonWithTitleLine",
                   "Nr;Time;Temp\r\n1;01.06.2009 12:00:00;10,5\r\n2;01.06.2009 12:00:10;10,7\r\n",
                   Make(TImportSeparator::Semicolon, 0, true), {"Celsius"}, {{2, 10.5, 10.7}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 10), 1, 2};
        cases.push_back(c);
    }
    {
        // Date order 1 with separator 1 reads "06/01/2009" month first, as 1 June. The third row's
        // "3e1" is 30, the last value of channel 2.
        ReadCase c{"CommaSeparatorDotDecimals",
                   "06/01/2009 08:30:00,1.5,-2.25\n06/01/2009 08:31:00,1.75,-2.5\n06/02/2009 08:30:00,2.0,3e1\n",
                   Make(TImportSeparator::Comma, 1), {"Celsius", "Meter"}, {{3, 1.5, 2.0}, {3, -2.25, 30.0}},
                   At(2009, 6, 1, 8, 30, 0), At(2009, 6, 2, 8, 30, 0), 1, 3};
        c.Settings.DateOrder = 1;
        c.Settings.DateSeparator = 1;
        cases.push_back(c);
    }
    {
        // Separator 2 reads dashes, and date and time stand in two columns. The rows cross
        // midnight, so the day must advance with the date column.
        ReadCase c{"SeparateDateAndTimeColumns", "01-06-2009\t23:59:58\t3,25\n02-06-2009\t00:00:01\t4\n",
                   Make(TImportSeparator::Tab, 0), {"Meter"}, {{2, 3.25, 4.0}},
                   At(2009, 6, 1, 23, 59, 58), At(2009, 6, 2, 0, 0, 1), 1, 2};
        c.Settings.SeparateDateTime = true;
        c.Settings.DateSeparator = 2;
        cases.push_back(c);
    }
    {
        // Three rows one minute apart from the start line.
        ReadCase c{"FixedSamplingRate", "Logger 7\n01.06.2009 12:00:00\n60\n1,0\n2,0\n3,5\n",
                   Make(TImportSeparator::Tab, 0), {"Celsius"}, {{3, 1.0, 3.5}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 2, 0), 1, 3};
        // With FixedRate the file holds the start time and the interval in seconds, here after the
        // title line "Logger 7". The rows 1,0, 2,0 and 3,5 get times 12:00, 12:01 and 12:02.
        c.Settings.TimeSource = TImportTimeSource::FixedRate;
        cases.push_back(c);
    }
    {
        // Five rows 250 ms apart: the last at 4 × 250 ms = 1 s after the start.
        ReadCase c{"StartTimeWithMilliseconds", "1.0\n2.0\n3.0\n4.0\n5.0\n", Make(TImportSeparator::Tab, 1),
                   {"Celsius"}, {{5, 1.0, 5.0}}, At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 1), 1, 5};
        c.Settings.TimeSource = TImportTimeSource::StartTime;
        // The start comes from the settings, not the file. Five rows at 250 ms steps lie at 0,
        // 250, 500, 750 and 1000 ms after it.
        c.Settings.StartMicros = TImportDataReader::ToMicros(2009, 6, 1, 12, 0, 0);
        c.Settings.IntervalCount = 250;
        c.Settings.IntervalUnit = TImportIntervalUnit::Milliseconds;
        cases.push_back(c);
    }
    {
        ReadCase c{"MissingComment", "1;01.06.2009 12:00:00;10,5;start\n2;01.06.2009 12:00:10;11,5\n",
                   Make(TImportSeparator::Semicolon, 0, true), {"Celsius"}, {{2, 10.5, 11.5}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 10), 1, 2};
        // With comments on, a fourth column is a comment. The second row lacks it and still reads
        // its value.
        c.Settings.Comments = true;
        cases.push_back(c);
    }
    {
        // Empty and "_" fields are missing values; the other channel keeps its points.
        ReadCase c{"EmptyFieldsAreMissingValues",
                   "5;01.06.2009 12:00:00;;1,5\n6;01.06.2009 12:00:01;2,5;_\n7;01.06.2009 12:00:02;3,5;\n",
                   Make(TImportSeparator::Semicolon, 0, true), {"Celsius", "Meter"}, {{2, 2.5, 3.5}, {1, 1.5, 1.5}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 2), 5, 7};
        // Channel 1 is empty in row 5, so it has points in rows 6 and 7 (2.5 and 3.5). Channel 2
        // has "_" in row 6 and is empty in row 7, so only 1.5 is left. Numbers 5 to 7 give three
        // rows.
        cases.push_back(c);
    }
    {
        // Lines end with a lone carriage return, which must still split the rows.
        ReadCase c{"CarriageReturnOnlyLineEnds", "01.06.2009 12:00:00\t1,5\r01.06.2009 12:00:05\t2,5\r",
                   Make(TImportSeparator::Tab, 0), {"Celsius"}, {{2, 1.5, 2.5}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 5), 1, 2};
        cases.push_back(c);
    }
    {
        // The last line has no line end and must still give a point.
        ReadCase c{"ByteOrderMark", "\xEF\xBB\xBF" "01.06.2009 12:00:00\t1,5\n01.06.2009 12:00:05\t2,5",
                   Make(TImportSeparator::Tab, 0), {"Celsius"}, {{2, 1.5, 2.5}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 5), 1, 2};
        cases.push_back(c);
    }
    {
        // Blank separator with columns padded by several blanks.
        ReadCase c{"BlankSeparator", "01.06.2009   12:00:00  7,5\n01.06.2009 12:00:30 8\n",
                   Make(TImportSeparator::Space, 0), {"Celsius"}, {{2, 7.5, 8.0}},
                   At(2009, 6, 1, 12, 0, 0), At(2009, 6, 1, 12, 0, 30), 1, 2};
        // The blank separator needs date and time in separate columns, as the settings test below
        // requires.
        c.Settings.SeparateDateTime = true;
        cases.push_back(c);
    }
    {
        // 0.9999996 s rounds once to the whole next second; 23:59:59.9999999 to the next day.
        ReadCase c{"SubSecondRoundsOnceToMicroseconds",
                   "01.06.2009 12:00:00.9999996\t1\n01.06.2009 23:59:59.9999999\t2\n",
                   Make(TImportSeparator::Tab, 1), {"Celsius"}, {{2, 1.0, 2.0}},
                   At(2009, 6, 1, 12, 0, 1), At(2009, 6, 2, 0, 0, 0), 1, 2};
        cases.push_back(c);
    }
    {
        // Six fraction digits are kept to the microsecond, with no rounding to milliseconds.
        ReadCase c{"MicrosecondsKept", "01.06.2009 12:00:00.250123\t1\n01.06.2009 12:00:00.999999\t2\n",
                   Make(TImportSeparator::Tab, 1), {"Celsius"}, {{2, 1.0, 2.0}},
                   At(2009, 6, 1, 12, 0, 0, 250123), At(2009, 6, 1, 12, 0, 0, 999999), 1, 2};
        cases.push_back(c);
    }
    {
        // The comma is the decimal point and the regional thousands separator: six digits are written.
        ReadCase c{"MicrosecondsWithTheDecimalComma", "01.06.2009 12:00:00,250123\t1\n01.06.2009 12:00:01,000001\t2\n",
                   Make(TImportSeparator::Tab, 0), {"Celsius"}, {{2, 1.0, 2.0}},
                   At(2009, 6, 1, 12, 0, 0, 250123), At(2009, 6, 1, 12, 0, 1, 1), 1, 2};
        cases.push_back(c);
    }
    return cases;
}

class ImportReaderTest : public ::testing::Test {
protected:
    // Reset again in TearDown, so a test that changes the regional settings cannot affect later
    // ones.
    void SetUp() override { SetRegional(RegionalSettings{}); }
    void TearDown() override { SetRegional(RegionalSettings{}); }
    wstest::TempDir dir_{"import-reader"};
    tSignalDefinitionManager catalogue_;
};

// Binary mode keeps CR LF as written, so the DAT text can be compared byte for byte.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST_F(ImportReaderTest, FilesReadBackThroughTheLoggerReader) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.Name);
        const fs::path source = dir_.Write(std::string(c.Name) + ".txt", c.Text);
        const fs::path dat = dir_ / (std::string(c.Name) + ".DAT");
        // Channels builds one channel per unit name from the catalogue.
        const TImportDataReader reader(c.Settings, wstest::Channels(catalogue_, c.Units));
        const TImportSummary summary = reader.Convert(source, dat);
        // Every case here is valid, so any warning is a failure.
        EXPECT_TRUE(summary.Warnings.empty());

        const auto doc = wstest::ReadBack(dat, catalogue_);
        ASSERT_EQ(doc->ChannelCount(), static_cast<int32_t>(c.Channels.size()));
        for (int32_t ch = 0; ch < doc->ChannelCount(); ++ch) {
            SCOPED_TRACE("channel " + std::to_string(ch + 1));
            const ChannelExpect& e = c.Channels[ch];
            EXPECT_EQ(doc->Definition(ch)->Unit, catalogue_.BuiltInUnit(c.Units[ch]));
            EXPECT_EQ(doc->Definition(ch)->Decimals, 2);
            ASSERT_EQ(doc->PointCount(ch), e.Points);
            // The summary counts per channel the values written, which must equal the points read
            // back.
            EXPECT_EQ(summary.Values[ch], e.Points);
            EXPECT_DOUBLE_EQ(doc->Point(ch, 0).Value, e.FirstValue);
            EXPECT_DOUBLE_EQ(doc->Point(ch, e.Points - 1).Value, e.LastValue);
        }
        // The earliest and latest point over the channels are the file's first and last rows.
        SignalPoint first = doc->Point(0, 0), last = doc->Point(0, doc->PointCount(0) - 1);
        for (int32_t ch = 1; ch < doc->ChannelCount(); ++ch) {
            if (doc->Point(ch, 0).Time < first.Time) first = doc->Point(ch, 0);
            if (doc->Point(ch, doc->PointCount(ch) - 1).Time > last.Time) last = doc->Point(ch, doc->PointCount(ch) - 1);
        }
        // Times are compared within one microsecond, because they are stored as fractions of a
        // day.
        EXPECT_NEAR(first.Time, c.FirstTime, OneMicro);
        EXPECT_NEAR(last.Time, c.LastTime, OneMicro);
        EXPECT_EQ(first.Number, c.FirstNumber);
        EXPECT_EQ(last.Number, c.LastNumber);
        // For example, EmptyFieldsAreMissingValues numbers 5 to 7 give three rows.
        EXPECT_EQ(summary.Rows, c.LastNumber - c.FirstNumber + 1);
        // A successful conversion leaves no ".importing" file beside the DAT.
        EXPECT_FALSE(fs::exists(dat.string() + ".importing"));
    }
}

TEST_F(ImportReaderTest, DatTextOfMillisecondsCommentsAndUnits) {
    // Row 1 has milliseconds, a dot decimal and a comment with a tab. Row 2 has a whole second and
    // no comment.
    const fs::path source = dir_.Write("ms.txt", "1;01.06.2009 12:00:00.250;10.5;a\tb\n2;01.06.2009 12:00:01;11\n");
    TImportSettings s = Make(TImportSeparator::Semicolon, 1, true);
    s.Comments = true;
    auto channels = wstest::Channels(catalogue_, {"Meter"}, 1);
    channels[0].Inverted = true;
    const fs::path dat = dir_ / "ms.DAT";
    // The summary is not needed here; only the file text is checked.
    TImportDataReader(s, channels).Convert(source, dat);
    // Header lines, the channel line of the unit (group Depth... as the catalogue names it) and the rows:
    // 250 ms written as ".250" and the thousands separator "," with "000"; the tab inside the comment a
    // blank; the missing comment empty.
    const auto unit = catalogue_.BuiltInUnit("Meter");
    // Row 1's time gets ".250" and then ",000" for its microseconds, while row 2's whole second
    // has no fraction. The last field of row 2 is the empty comment.
    const std::string expected = "#2\tFile type:\t1\r\n#3\tColumns:\t3\r\n#4\tChannels:\t1\r\n#5\tField Separation:\t0\r\n"
                                 "#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n"
                                 "#99\tMeter\t" + unit->GetGroup()->GetName() + "(m)\tDepth(m)\t1\t2\r\n"
                                 "1\t01.06.2009 12:00:00.250,000\t10.5\ta b\r\n"
                                 "2\t01.06.2009 12:00:01\t11\t\r\n";
    EXPECT_EQ(ReadAll(dat), expected);
}

TEST_F(ImportReaderTest, FaultsOfALineStopTheImportAndLeaveNoFile) {
    struct FaultCase {
        const char* Name;
        std::string Text;
        TImportSettings Settings;
        std::string Message;  // after "<source>: "
    };
    TImportSettings fixed = Make(TImportSeparator::Tab, 0);
    fixed.TimeSource = TImportTimeSource::FixedRate;
    // A line fault reads as "<line>: <reason>" and then "Failed in line <n>:" with the raw line.
    // The two faults of the whole file have no line prefix.
    const std::vector<FaultCase> cases = {
        {"NonNumericNumber", "1;01.06.2009 12:00:00;1,5\n12a;01.06.2009 12:00:01;2,5\n",
         Make(TImportSeparator::Semicolon, 0, true),
         "2: Non-numeric measurement number \"12a\"\nFailed in line 2: 12a;01.06.2009 12:00:01;2,5"},
        {"NumberBeyond32Bits", "2147483648;01.06.2009 12:00:00;1,5\n", Make(TImportSeparator::Semicolon, 0, true),
         "1: Measurement number out of range \"2147483648\"\nFailed in line 1: 2147483648;01.06.2009 12:00:00;1,5"},
        {"WrongColumnCount", "Title\n01.06.2009 12:00:00;1,5;2,5\n", Make(TImportSeparator::Semicolon, 0),
         "2: Import error: Wrong number of columns, found 3, expected 2\nFailed in line 2: 01.06.2009 12:00:00;1,5;2,5"},
        {"UnreadableTime", "01.13.2009 12:00:00;1,5\n", Make(TImportSeparator::Semicolon, 0),
         "1: Import error: Unreadable date and time \"01.13.2009 12:00:00\"\nFailed in line 1: 01.13.2009 12:00:00;1,5"},
        {"IntervalNotWhole", "01.06.2009 12:00:00\n1,5\n1\n", fixed,
         "2: Import error: The sampling interval must be a positive whole number of seconds, found \"1,5\"\n"
         "Failed in line 2: 1,5"},
        {"IntervalZero", "01.06.2009 12:00:00\n0\n1\n", fixed,
         "2: Import error: The sampling interval must be a positive whole number of seconds, found \"0\"\n"
         "Failed in line 2: 0"},
        {"NoDataLines", "Time;Value\n", Make(TImportSeparator::Semicolon, 0), "No data lines found"},
        // The dot decimals of the file read with the comma: no channel gets a value.
        {"WrongDecimalPoint", "01.06.2009 12:00:00\t1.5\n01.06.2009 12:00:01\t2.5\n", Make(TImportSeparator::Tab, 0),
         "No channel got a value\nChannel 1: 2 values are not a number with the decimal point \",\" and left out, "
         "first in line 1: \"1.5\""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path source = dir_.Write(std::string(c.Name) + ".txt", c.Text);
        const fs::path dat = dir_ / (std::string(c.Name) + ".DAT");
        const TImportDataReader reader(c.Settings, wstest::Channels(catalogue_, {"Celsius"}));
        try {
            reader.Convert(source, dat);
            // Reaching this line means Convert returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The message must be exactly the source path, ": " and the case's text.
            EXPECT_EQ(std::string(e.what()), source.string() + ": " + c.Message);
        }
        // After a failure neither the DAT nor its temporary file may remain.
        EXPECT_FALSE(fs::exists(dat));
        EXPECT_FALSE(fs::exists(dat.string() + ".importing"));
    }
}

TEST_F(ImportReaderTest, AChannelWithTextsIsWarnedAboutWithCountAndFirstLine) {
    // Channel 2 holds "n/a" twice (lines 2 and 3); channel 1 reads fine.
    const fs::path source = dir_.Write("warn.txt", "Time\tA\tB\n01.06.2009 12:00:00\t1,5\tn/a\n"
                                                   "01.06.2009 12:00:01\t2,5\tn/a\n01.06.2009 12:00:02\t3,5\t4\n");
    const fs::path dat = dir_ / "warn.DAT";
    const auto summary =
        TImportDataReader(Make(TImportSeparator::Tab, 0), wstest::Channels(catalogue_, {"Celsius", "Meter"}))
            .Convert(source, dat);
    // Channel 1 reads fine, so the only warning is for channel 2, given once for both texts.
    ASSERT_EQ(summary.Warnings.size(), 1u);
    EXPECT_EQ(summary.Warnings[0],
              "Channel 2: 2 values are not a number with the decimal point \",\" and left out, first in line 2: \"n/a\"");
    EXPECT_EQ(summary.Values, (std::vector<int64_t>{3, 1}));
    EXPECT_EQ(wstest::ReadBack(dat, catalogue_)->PointCount(1), 1);
}

TEST_F(ImportReaderTest, SettingsThatCannotBeImportedAreRefused) {
    struct SettingsCase {
        const char* Name;
        TImportSettings Settings;
        int Decimals;
        const char* Message;
    };
    TImportSettings commaBoth = Make(TImportSeparator::Comma, 0);
    TImportSettings blankJoined = Make(TImportSeparator::Space, 0);
    // A start-time source with an interval of zero steps.
    TImportSettings zeroInterval = Make(TImportSeparator::Tab, 0);
    zeroInterval.TimeSource = TImportTimeSource::StartTime;
    zeroInterval.IntervalCount = 0;
    const std::vector<SettingsCase> cases = {
        {"CommaBoth", commaBoth, 2, "The comma cannot be both the column separator and the decimal point"},
        {"BlankJoined", blankJoined, 2, "With the blank column separator date and time must be separate columns"},
        {"ZeroInterval", zeroInterval, 2, "The interval must be a positive whole number, found 0"},
        {"SixteenDecimals", Make(TImportSeparator::Tab, 0), 16, "Channel 1: decimals must be from 0 to 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // The constructor alone must throw, before any file is read.
            TImportDataReader(c.Settings, wstest::Channels(catalogue_, {"Celsius"}, c.Decimals));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

TEST_F(ImportReaderTest, SplitLineAsThePreviewShowsIt) {
    using V = std::vector<std::string>;
    // Fields are trimmed and an empty field between two semicolons is kept.
    EXPECT_EQ(TImportDataReader::SplitLine(" 1 ; 2;;x ", TImportSeparator::Semicolon), (V{"1", "2", "", "x"}));
    // Runs of blanks count as one separator, and leading and trailing blanks give no field.
    EXPECT_EQ(TImportDataReader::SplitLine("  a   b c ", TImportSeparator::Space), (V{"a", "b", "c"}));
    // Two tabs in a row give an empty field, unlike the blank separator.
    EXPECT_EQ(TImportDataReader::SplitLine("a\t\tb", TImportSeparator::Tab), (V{"a", "", "b"}));
}
