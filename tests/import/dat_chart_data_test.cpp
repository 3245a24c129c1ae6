/*
 * Tests the DAT logger text reader: header lines fill the first TChartFileHeader, channel lines
 * resolve against a catalogue, and data lines become per-channel points sorted by time. Each test
 * gets its own catalogue and temporary folder from the fixture, and SetUp restores the default
 * regional settings. Dat() builds the standard six header lines and LoadText() writes text to
 * "t.dat" and loads it into a new document. Later tests cover refused files, read faults that keep
 * earlier points, line ends of every kind, a line end split across read blocks, time sorting with
 * its single warning, and window searches on the sorted points.
 */
#include "import/dat_chart_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/errors.h"
#include "core/read_warnings.h"
#include "core/regional_settings.h"
#include "import/dat_test_util.h"
#include "model/signal_definition_manager.h"

namespace ws {
namespace {

using test::Fixture;
using test::TempDir;

// Each test reads into its own catalogue, so units a file creates do not leak into other tests.
class DatReaderTest : public ::testing::Test {
protected:
    // Runs before each test, so a test that changes the thousands separator cannot leak it.
    // MicrosecondRefinement resets it itself, but an ASSERT failing before that reset would return
    // early.
    void SetUp() override { SetRegional(RegionalSettings{}); }
    // Every document here gets a pointer to this catalogue; the fixture outlives the documents
    // each test creates.
    tSignalDefinitionManager catalogue;
    // LoadText always writes "t.dat", so each call replaces the previous file; documents already
    // loaded keep what they read.
    TempDir dir;

    // A DAT text with the small logger file's header lines (tabs, dots, dd.mm.yyyy, one date-time
    // column) and the given extra header lines and data lines, CR LF ended.
    static std::string Dat(const std::string& extraHeader, const std::string& data, int channels = 2) {
        std::string s = "#2\tFile type:\t1\r\n#4\tChannels:\t" + std::to_string(channels) +
                        "\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n"
                        "#8\tTime def.:\t0\r\n";
        s += extraHeader;
        s += data;
        return s;
    }
    // With withData false only the header and definitions are read. The returned pointer lets a
    // test reassign doc between loads.
    std::unique_ptr<tDATChartData> LoadText(const std::string& text, bool withData = true) {
        auto doc = std::make_unique<tDATChartData>(&catalogue);
        doc->Load(dir.Write("t.dat", text), withData);
        return doc;
    }
};

// A small two-channel logger file, read line by line as the DAT layout defines it.
TEST_F(DatReaderTest, TwoChannelLoggerFile) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("two_channel_logger.dat"));
    // FirstHeader holds the values parsed from the "#" lines; the other headers are per-channel
    // copies.
    const TChartFileHeader& h = *doc.FirstHeader();
    EXPECT_EQ(h.DateTimeColumns, 0);
    EXPECT_EQ(h.ChannelCount, 2);
    EXPECT_EQ(h.ColumnSeparator, 0);
    EXPECT_EQ(h.DecimalSeparator, 1);
    EXPECT_EQ(h.DateOrder, 0);
    EXPECT_EQ(h.DateSeparator, 0);
    EXPECT_EQ(h.ShortDateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(h.TimeSeparator, 0);

    ASSERT_EQ(doc.Definitions().Count(), 2);
    const TSignalDefinition* temp = doc.Definition(0);
    EXPECT_EQ(temp->UnitName(), "Celsius");
    EXPECT_EQ(temp->UnitShortName(), "Temp");
    EXPECT_EQ(temp->UnitSymbol(), "\u00B0C");  // Windows-1252 0xB0 became UTF-8
    // Compared by pointer: the reader must reuse the catalogue's built-in unit, not create a new
    // one with the same name.
    EXPECT_EQ(temp->Unit, catalogue.BuiltInUnit("Celsius"));
    EXPECT_EQ(temp->Decimals, 2);
    EXPECT_FALSE(temp->Inverted);
    const TSignalDefinition* depth = doc.Definition(1);
    EXPECT_EQ(depth->Unit, catalogue.BuiltInUnit("Meter"));
    EXPECT_EQ(depth->Decimals, 1);
    EXPECT_TRUE(depth->Inverted);

    ASSERT_EQ(doc.ChannelCount(), 2);
    ASSERT_EQ(doc.PointCount(0), 2);
    ASSERT_EQ(doc.PointCount(1), 1);  // "___" adds no depth point on line 2
    // Both channels share the line's time; the second line is ten seconds later.
    const TDateTime t0 = EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 0, 0);
    EXPECT_EQ(doc.Point(0, 0).Number, 1);
    EXPECT_EQ(doc.Point(0, 0).Time, t0);
    EXPECT_EQ(doc.Point(0, 0).Value, 10.52);
    EXPECT_EQ(doc.Point(1, 0).Value, 3.1);
    EXPECT_EQ(doc.Point(0, 1).Number, 2);
    EXPECT_EQ(doc.Point(0, 1).Time, EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 10, 0));
    EXPECT_EQ(doc.Point(0, 1).Value, 10.50);
    EXPECT_EQ(doc.SkippedLines(), 0);
    EXPECT_TRUE(doc.Warnings().empty());
    // One header per channel, the copies without the two header numbers.
    ASSERT_EQ(doc.Headers().Count(), 2);
    EXPECT_EQ(doc.Headers().Get(1)->ChannelCount, 2);
    // Indexes beyond the point or channel count throw ERangeError rather than reading outside the
    // arrays.
    EXPECT_THROW(doc.Point(0, 2), ERangeError);
    EXPECT_THROW(doc.PointCount(2), ERangeError);
}

TEST_F(DatReaderTest, FullLoggerHeader) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("full_header.dat"));
    const TChartFileHeader& h = *doc.FirstHeader();
    EXPECT_EQ(h.HeaderDate, "24.12.2010");
    EXPECT_EQ(h.Recorder, "saltlog deep 7711");
    EXPECT_EQ(h.RecorderModel, 3);  // SALTLOG found in the upper-cased text
    EXPECT_EQ(h.DateTimeColumns, 1);
    EXPECT_EQ(h.ChannelCount, 3);
    EXPECT_EQ(h.DecimalSeparator, 0);
    EXPECT_EQ(h.DateSeparator, 1);
    EXPECT_EQ(h.DateOrder, 1);  // third field equals "mm/dd/yyyy"
    EXPECT_EQ(h.Corrections, "-Reconverted- No Temp. Cor.- Pressure Offset Cor.");
    EXPECT_EQ(h.HeaderNote, "Calibrated in Troms\u00F8");
    EXPECT_EQ(h.HeaderNumber33, 17);
    EXPECT_EQ(h.HeaderNumber34, 42);
    EXPECT_EQ(doc.SeriesKind(), 3);
    EXPECT_EQ(doc.Description(), "Harbour mooring, caf\u00E9 pier");

    // Channel lines without a label resolve by name, short name and symbol; the fourth channel
    // line is beyond the channel count and ignored.
    ASSERT_EQ(doc.Definitions().Count(), 3);
    // Every unit check compares catalogue pointers, so resolving by name, short name or symbol
    // must land on the same built-in unit.
    EXPECT_EQ(doc.Definition(0)->Unit, catalogue.BuiltInUnit("Celsius"));
    EXPECT_EQ(doc.Definition(0)->Decimals, 3);
    EXPECT_EQ(doc.Definition(1)->Unit, catalogue.BuiltInUnit("Meter"));
    EXPECT_TRUE(doc.Definition(1)->Inverted);
    const TSignalDefinition* oxygen = doc.Definition(2);
    EXPECT_EQ(oxygen->GroupName(), "Oxygen");
    EXPECT_EQ(oxygen->UnitName(), "Oxygen");
    EXPECT_EQ(oxygen->UnitShortName(), "Oxygen");
    EXPECT_EQ(oxygen->UnitSymbol(), "mg/l");
    EXPECT_EQ(oxygen->FileSource, "saltlog deep 7711");

    // Two columns, month first with "/", decimal comma.
    ASSERT_EQ(doc.PointCount(0), 3);
    ASSERT_EQ(doc.PointCount(1), 2);
    ASSERT_EQ(doc.PointCount(2), 3);
    EXPECT_EQ(doc.Point(0, 0).Time, EncodeDate(2010, 12, 24) + EncodeTime(23, 59, 50, 0));
    EXPECT_EQ(doc.Point(0, 0).Value, 4.125);
    EXPECT_EQ(doc.Point(1, 0).Value, 10.5);
    EXPECT_EQ(doc.Point(0, 1).Time, EncodeDate(2010, 12, 24) + EncodeTime(23, 59, 59, 500));
    // This point falls after midnight, so the date moves to the 25th.
    EXPECT_EQ(doc.Point(2, 2).Time, EncodeDate(2010, 12, 25) + EncodeTime(0, 0, 9, 0));
    EXPECT_EQ(doc.Point(2, 2).Value, 7.99);
    EXPECT_EQ(doc.SkippedLines(), 0);
}

TEST_F(DatReaderTest, Line4ChannelCountIsAWholeNumberFrom1To255) {
    // 1 and 255 are the bounds of the accepted range.
    for (const char* value : {"1", "3", "255"}) {
        // The text has no data lines, yet ChannelCount() equals the header's value, so a load with
        // data creates one array per channel even when there are no points.
        auto doc = LoadText(std::string("#2\tFile type:\t1\r\n#4\tChannels:\t") + value + "\r\n");
        EXPECT_EQ(doc->FirstHeader()->ChannelCount, std::stoi(value)) << value;
        EXPECT_EQ(doc->ChannelCount(), std::stoi(value)) << value;
    }
    // Cut to one byte these would be 255, 255, 0, 0, 2 channels; the file is refused instead, naming
    // the file and the line (line 4 of the text below is the channel line).
    const char* refused[] = {"99999999", "-1", "0", "256", "258", "x", "", "2.5", "99999999999"};
    for (const char* value : refused) {
        // The "#0" and "#1" lines go first so the channel line is the fourth line of the text; the
        // error names that text line.
        const std::filesystem::path file = dir.Write("t.dat", std::string("#0\tDate:\t1.1.2020\r\n#1\tLogger:\tx\r\n"
                                                                           "#2\tFile type:\t1\r\n#4\tChannels:\t") +
                                                                   value + "\r\n1\t01.06.2009 12:00:00\t1\r\n");
        tDATChartData doc(&catalogue);
        try {
            doc.Load(file);
            ADD_FAILURE() << "no error for \"" << value << "\"";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid DAT File: " + file.string() + ", line 4: the channel count \"" +
                                                 value + "\" is not a whole number from 1 to 255");
        }
        // A refused load leaves the fresh document empty.
        EXPECT_EQ(doc.ChannelCount(), 0) << value;
    }
    // A later bad line 4 refuses the file even after a good one.
    EXPECT_THROW(LoadText("#4\tChannels:\t2\r\n#4\tChannels:\t256\r\n"), Error);
}

TEST_F(DatReaderTest, Line2ChoosesOneOrTwoDateTimeColumns) {
    // The channel line follows the "#8" line, so header lines are matched by their number, not
    // their position.
    const std::string tail = "#5\tF:\t0\r\n#6\tD:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tT:\t0\r\n#4\tChannels:\t1\r\n";
    auto one = LoadText("#2\tFile type:\t1\r\n" + tail + "7\t02.03.2011 04:05:06\t1.5\r\n");
    ASSERT_EQ(one->PointCount(0), 1);
    EXPECT_EQ(one->Point(0, 0).Time, EncodeDate(2011, 3, 2) + EncodeTime(4, 5, 6, 0));
    EXPECT_EQ(one->Point(0, 0).Value, 1.5);
    // Any other third field, including one that is not a number, selects two columns:
    // DateTimeColumns 1, date and time in separate fields.
    for (const char* other : {"0", "2", "abc"}) {
        auto two = LoadText(std::string("#2\tFile type:\t") + other + "\r\n" + tail + "7\t02.03.2011\t04:05:06\t1.5\r\n");
        EXPECT_EQ(two->FirstHeader()->DateTimeColumns, 1) << other;
        ASSERT_EQ(two->PointCount(0), 1) << other;
        EXPECT_EQ(two->Point(0, 0).Time, EncodeDate(2011, 3, 2) + EncodeTime(4, 5, 6, 0));
    }
    // A line 2 with only two fields changes nothing.
    auto none = LoadText("#2\tFile type:\r\n");
    EXPECT_EQ(none->FirstHeader()->DateTimeColumns, 2);
}

TEST_F(DatReaderTest, Line7Combinations) {
    struct Row {
        const char* line;
        // order and sep are the expected DateOrder and DateSeparator; format is the expected
        // ShortDateFormat().
        uint8_t order, sep;
        const char* format;
    };
    // The third field sets the order ("0", "1", or a format text compared with the one built from
    // the separator), and the fourth sets the separator ("/" or "1" give 1, "-" or "2" give 2, "."
    // or "0" give 0). The ignored rows keep the defaults 2, 3 and "null".
    const Row rows[] = {
        {"#7\tDate def.:\t0\t/", 0, 1, "dd/mm/yyyy"},
        {"#7\tDate def.:\t1\t-", 1, 2, "mm-dd-yyyy"},
        {"#7\tDate def.:\t0\t2", 0, 2, "dd-mm-yyyy"},
        {"#7\tDate def.:\t0\t1", 0, 1, "dd/mm/yyyy"},
        {"#7\tDate def.:\tmm.dd.yyyy\t0", 1, 0, "mm.dd.yyyy"},
        {"#7\tDate def.:\tmm.dd.yyyy\t/", 0, 1, "dd/mm/yyyy"},  // compared with the separator just set
        {"#7\tDate def.:\tdd.mm.yyyy\t.", 0, 0, "dd.mm.yyyy"},
        {"#7\tDate def.:\t1", 2, 3, "null"},                 // not exactly 4 fields: ignored
        {"#7\tDate def.:\t1\t/\textra", 2, 3, "null"},
    };
    for (const Row& r : rows) {
        auto doc = LoadText(std::string(r.line) + "\r\n", false);
        const TChartFileHeader& h = *doc->FirstHeader();
        EXPECT_EQ(h.DateOrder, r.order) << r.line;
        EXPECT_EQ(h.DateSeparator, r.sep) << r.line;
        EXPECT_EQ(h.ShortDateFormat(), r.format) << r.line;
    }
    // The date lines then read in that order with that separator.
    auto doc = LoadText("#2\tFile type:\t1\r\n#4\tChannels:\t1\r\n#5\tF:\t0\r\n#6\tD:\t1\r\n"
                        "#7\tDate def.:\t1\t-\r\n#8\tT:\t0\r\n1\t12-24-2010 10:00\t2\r\n");
    ASSERT_EQ(doc->PointCount(0), 1);
    EXPECT_EQ(doc->Point(0, 0).Time, EncodeDate(2010, 12, 24) + EncodeTime(10, 0, 0, 0));
}

TEST_F(DatReaderTest, SeparatorLinesUseTheirLastCharacter) {
    // Field "1" and decimal "." give code 1; the next load shows field "2" and decimal "," give
    // code 0.
    auto doc = LoadText("#5\tField Separation:\t1\r\n#6\tDecimal point:\t.\r\n#8\tTime def.:\t1\r\n", false);
    EXPECT_EQ(doc->FirstHeader()->ColumnSeparator, 1);
    EXPECT_EQ(doc->FirstHeader()->DecimalSeparator, 1);
    EXPECT_EQ(doc->FirstHeader()->TimeSeparator, 1);
    doc = LoadText("#5\tField Separation:\t2\r\n#6\tDecimal point:\t,\r\n#8\tTime def.:\t:\r\n", false);
    EXPECT_EQ(doc->FirstHeader()->ColumnSeparator, 0);
    EXPECT_EQ(doc->FirstHeader()->DecimalSeparator, 0);
    EXPECT_EQ(doc->FirstHeader()->TimeSeparator, 0);
    // Blank-separated lines with "." times and decimal comma.
    doc = LoadText("#2\tFile type:\t2\r\n#4\tChannels:\t2\r\n#5\tF:\t1\r\n#6\tD:\t0\r\n#7\tDate def.:\t0\t0\r\n"
                   "#8\tT:\t1\r\n3 05.07.2012 13.14.15,250 -1,5 2\r\n");
    ASSERT_EQ(doc->PointCount(0), 1);
    EXPECT_EQ(doc->Point(0, 0).Number, 3);
    EXPECT_EQ(doc->Point(0, 0).Time, EncodeDate(2012, 7, 5) + EncodeTime(13, 14, 15, 250));
    EXPECT_EQ(doc->Point(0, 0).Value, -1.5);
    EXPECT_EQ(doc->Point(1, 0).Value, 2.0);
}

TEST_F(DatReaderTest, MissingValuesAndNumbers) {
    auto doc = LoadText(Dat("", "1\t01.06.2009 12:00:00\t___\t4.5\r\n"
                                "12_\t01.06.2009 12:00:10\t1.5\t4.6\r\n"
                                "\t01.06.2009 12:00:20\t1_5\t\r\n"
                                " 9 \t 01.06.2009 12:00:30 \t 1.25 \t 4.7 \r\n"));
    ASSERT_EQ(doc->PointCount(0), 2);
    ASSERT_EQ(doc->PointCount(1), 3);
    // "___" drops only its own channel.
    EXPECT_EQ(doc->Point(1, 0).Value, 4.5);
    EXPECT_EQ(doc->Point(1, 0).Number, 1);
    // "12_" and an empty number give -1 for every point of the line.
    EXPECT_EQ(doc->Point(0, 0).Number, -1);
    EXPECT_EQ(doc->Point(1, 1).Number, -1);
    // Fields are trimmed.
    EXPECT_EQ(doc->Point(0, 1).Number, 9);
    EXPECT_EQ(doc->Point(0, 1).Value, 1.25);
    EXPECT_EQ(doc->SkippedLines(), 0);
    EXPECT_EQ(doc->SkippedValues(), 0);
}

TEST_F(DatReaderTest, SeriesOnABpmAxisGetTheHeartRateUnit) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("series_bpm.dat"));
    EXPECT_EQ(doc.FirstHeader()->ChannelCount, 2);
    ASSERT_EQ(doc.Definitions().Count(), 2);
    const TSignalDefinition* depth = doc.Definition(0);
    EXPECT_EQ(depth->GroupName(), "Depth");
    EXPECT_EQ(depth->UnitSymbol(), "m");
    EXPECT_EQ(depth->UnitShortName(), "Dive depth");
    EXPECT_EQ(depth->Decimals, 1);
    EXPECT_TRUE(depth->Inverted);  // the axis says TRUE
    // The heart-rate unit comes from the catalogue, compared by pointer like the built-in units.
    EXPECT_EQ(doc.Definition(1)->Unit, catalogue.HeartRateUnit());
    EXPECT_FALSE(doc.Definition(1)->Inverted);
    ASSERT_EQ(doc.PointCount(1), 2);
    EXPECT_EQ(doc.Point(1, 1).Value, 59);
    EXPECT_EQ(doc.FirstHeader()->RecorderModel, 8);  // HEARTLOG
}

TEST_F(DatReaderTest, MicrosecondRefinement) {
    // The base time already holds 123 milliseconds; the extra digits add microseconds to it.
    const TDateTime base = EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 0, 123);
    auto doc = LoadText(Dat("", "1\t01.06.2009 12:00:00.123,456\t1\t2\r\n"
                                "2\t01.06.2009 12:00:00.123\t1\t2\r\n"));
    ASSERT_EQ(doc->PointCount(0), 2);
    // Line 2 is 456 microseconds earlier than line 1, so the points are sorted into its order.
    EXPECT_EQ(doc->Point(0, 0).Number, 2);
    EXPECT_EQ(doc->Point(0, 0).Time, base);
    EXPECT_EQ(doc->Point(0, 1).Number, 1);
    // 86,400,000,000 microseconds make a day, so 456 of them is the fraction added to the
    // day-based time.
    EXPECT_EQ(doc->Point(0, 1).Time, base + 456 / 86400000000.0);
    // The rule follows the regional thousands separator.
    RegionalSettings rs;
    rs.ThousandSeparator = '\'';
    SetRegional(rs);
    doc = LoadText(Dat("", "1\t01.06.2009 12:00:00.123'456\t1\t2\r\n"));
    ASSERT_EQ(doc->PointCount(0), 1);
    EXPECT_EQ(doc->Point(0, 0).Time, base + 456 / 86400000000.0);
    SetRegional(RegionalSettings{});
    // Two columns: the time field carries the digits.
    doc = LoadText("#2\tFile type:\t0\r\n#4\tChannels:\t1\r\n#5\tF:\t0\r\n#6\tD:\t1\r\n#7\tDate def.:\t0\t0\r\n"
                   "#8\tT:\t0\r\n1\t01.06.2009\t12:00:00.123,456\t7\r\n");
    ASSERT_EQ(doc->PointCount(0), 1);
    EXPECT_EQ(doc->Point(0, 0).Time, base + 456 / 86400000000.0);
}

TEST_F(DatReaderTest, NumberedLinesAndMarkers) {
    // "#33" has a non-integer value, "#35" sets HeaderNumber33, "#36" the series kind, "#98" the
    // description and "#20" the note.
    auto doc = LoadText("#\tDate:\tnumberless\r\n#33\tA:\tx\r\n#35\tA:\t-8\r\n#34\tB:\t9\r\n#36\tKind:\t5\r\n"
                        "#98\tFile:\tdescribed\r\n#20\tNote:\tsome note\r\n#3\tColumns:\t9\r\n",
                        false);
    EXPECT_EQ(doc->FirstHeader()->HeaderDate, "numberless");  // "#" without a number is line 0
    EXPECT_EQ(doc->FirstHeader()->HeaderNumber33, -8);        // line 33 not an integer: line 35 sets it
    EXPECT_EQ(doc->FirstHeader()->HeaderNumber34, 9);
    EXPECT_EQ(doc->SeriesKind(), 5);
    EXPECT_EQ(doc->Description(), "described");
    EXPECT_EQ(doc->FirstHeader()->HeaderNote, "some note");
    EXPECT_EQ(doc->ChannelCount(), 0);  // without data no arrays
    // "#98" + tab with nothing after it is still line 98, not a channel line ("#9").
    doc = LoadText("#4\tChannels:\t1\r\n#98\t \r\n", false);
    // Channel count 1 with no channel line gives one definition with the catalogue's neutral unit.
    ASSERT_EQ(doc->Definitions().Count(), 1);
    EXPECT_EQ(doc->Definition(0)->Unit, catalogue.NoUnit());
    // The blank after the tab trims away, so the description is empty.
    EXPECT_EQ(doc->Description(), "");
}

TEST_F(DatReaderTest, LfOnlyReadsLikeCrLf) {
    // Strips every CR from the fixture so only LF ends lines; the result must match a load of the
    // original file.
    std::string text = test::ReadAll(Fixture("two_channel_logger.dat"));
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    auto doc = LoadText(lf);
    tDATChartData ref(&catalogue);
    ref.Load(Fixture("two_channel_logger.dat"));
    ASSERT_EQ(doc->ChannelCount(), 2);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(doc->PointCount(c), ref.PointCount(c));
        for (int i = 0; i < ref.PointCount(c); ++i) {
            EXPECT_EQ(doc->Point(c, i).Time, ref.Point(c, i).Time);
            EXPECT_EQ(doc->Point(c, i).Value, ref.Point(c, i).Value);
        }
    }
    // The converted unit symbol survives the change of line ends.
    EXPECT_EQ(doc->Definition(0)->UnitSymbol(), "\u00B0C");
}

TEST_F(DatReaderTest, Utf8HeaderIsKeptAsItIs) {
    auto doc = LoadText("\xEF\xBB\xBF#2\tFile type:\t1\r\n#20\tNote:\tTroms\xC3\xB8\r\n", false);
    EXPECT_EQ(doc->FirstHeader()->DateTimeColumns, 0);
    EXPECT_EQ(doc->FirstHeader()->HeaderNote, "Troms\u00F8");
}

TEST_F(DatReaderTest, WithoutDataOnlyTheHeader) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("two_channel_logger.dat"), false);
    // Without data no point arrays exist, but the definitions are still built from the header.
    EXPECT_EQ(doc.ChannelCount(), 0);
    EXPECT_EQ(doc.Definitions().Count(), 2);
    // The per-channel header copies are made only when data is loaded; here there is just the
    // first header.
    EXPECT_EQ(doc.Headers().Count(), 1);
    EXPECT_EQ(doc.FirstHeader()->ChannelCount, 2);
}

TEST_F(DatReaderTest, NoColumnSeparatorYieldsNoValuesAndSaysWhy) {
    // No "#5" line, so the column separator stays unset and the data line cannot be split.
    auto doc = LoadText("#2\tFile type:\t1\r\n#4\tChannels:\t1\r\n#6\tD:\t1\r\n#7\tDate def.:\t0\t0\r\n"
                        "1\t01.06.2009 12:00:00\t5\r\n");
    // The line is counted as skipped, and the first warning names the column separator as the
    // reason.
    EXPECT_EQ(doc->PointCount(0), 0);
    EXPECT_EQ(doc->SkippedLines(), 1);
    ASSERT_FALSE(doc->Warnings().empty());
    EXPECT_NE(doc->Warnings()[0].find("column separator"), std::string::npos);
}

TEST_F(DatReaderTest, FindTimeGivesTheInsertionPositionOnAMiss) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("two_channel_logger.dat"));
    const TDateTime t0 = doc.Point(0, 0).Time, t1 = doc.Point(0, 1).Time;
    struct Row {
        TDateTime t;
        bool found;
        int32_t index;
    };
    // Hits return their index; misses give where the time would be inserted: before t0 gives 0,
    // between the two gives 1, after t1 gives 2.
    const Row rows[] = {{t0, true, 0}, {t1, true, 1}, {t0 - 1, false, 0}, {(t0 + t1) / 2, false, 1}, {t1 + 1, false, 2}};
    for (const Row& r : rows) {
        // -7 is a value neither call would return, so each check proves the call wrote the index.
        int32_t index = -7;
        EXPECT_EQ(tDATChartData::FindTimeInChannel(doc, 0, r.t, index), r.found);
        EXPECT_EQ(index, r.index);
        index = -7;
        // The static overload searches a raw point array with an explicit count of 2.
        EXPECT_EQ(tDATChartData::FindTime(doc.Points().GetArray(0).data(), 2, r.t, index), r.found);
        EXPECT_EQ(index, r.index);
    }
    int32_t index = -7;
    EXPECT_FALSE(tDATChartData::FindTimeInChannel(doc, 1, t1, index));
    EXPECT_EQ(index, 1);
    // Channel 2 does not exist in a two-channel document.
    EXPECT_THROW(tDATChartData::FindTimeInChannel(doc, 2, t1, index), ERangeError);
}

TEST_F(DatReaderTest, ProjectHistoryIsAddedOnceToAnEmptyHistory) {
    tDATChartData doc(&catalogue);
    const auto path = Fixture("two_channel_logger.dat");
    doc.Load(path);
    // Loading alone adds no history.
    EXPECT_TRUE(doc.History().empty());
    doc.FillProjectHistory("/p/My.SFP");
    // A project entry then a DAT file entry naming the loaded path.
    ASSERT_EQ(doc.History().size(), 2u);
    EXPECT_EQ(doc.History()[0], (THistoryEntry{"/p/My.SFP", "PROJ", "Project: /p/My.SFP"}));
    EXPECT_EQ(doc.History()[1], (THistoryEntry{path.string(), "DAT", "DAT file: " + path.string()}));
    // The history is no longer empty, so a second call adds nothing.
    doc.FillProjectHistory("/other.SFP");
    EXPECT_EQ(doc.History().size(), 2u);
}

// --- Faults the reader mends ---

TEST_F(DatReaderTest, UnreadableTimeSkipsTheLineInsteadOfUsingTheClock) {
    tDATChartData doc(&catalogue);
    doc.Load(Fixture("bad_lines.dat"));
    // The fixture has four data lines that keep a point per channel once the bad line and the
    // incomplete last line are dropped.
    ASSERT_EQ(doc.PointCount(0), 2);
    ASSERT_EQ(doc.PointCount(1), 2);
    // Every point has a time from the file (nothing near "now").
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) EXPECT_LT(doc.Point(c, i).Time, EncodeDate(2009, 6, 2));
    EXPECT_EQ(doc.Point(0, 1).Number, -1);  // "12_"
    EXPECT_EQ(doc.Point(0, 1).Value, 10.48);
    EXPECT_EQ(doc.Point(1, 1).Number, 4);   // "nan" skipped, 3.4 kept
    EXPECT_EQ(doc.Point(1, 1).Value, 3.4);
    // 31.02.2009 and the incomplete last line.
    EXPECT_EQ(doc.SkippedLines(), 2);
    EXPECT_EQ(doc.SkippedValues(), 2);  // "abc" and "nan"
    const auto& w = doc.Warnings();
    // At least the two line warnings; only the first two are checked, and they carry the file's
    // line numbers.
    ASSERT_GE(w.size(), 3u);
    EXPECT_NE(w[0].find("Line 10"), std::string::npos) << w[0];
    EXPECT_NE(w[0].find("31.02.2009"), std::string::npos) << w[0];
    EXPECT_NE(w[1].find("Line 13"), std::string::npos) << w[1];
    EXPECT_NE(w[1].find("incomplete"), std::string::npos) << w[1];
}

TEST_F(DatReaderTest, CompleteLastLineWithoutLineEndIsRead) {
    // The last line has no line end but all its fields, so it yields a point in both channels.
    auto doc = LoadText(Dat("", "1\t01.06.2009 12:00:00\t1\t2\r\n2\t01.06.2009 12:00:10\t3\t4"));
    EXPECT_EQ(doc->PointCount(0), 2);
    EXPECT_EQ(doc->PointCount(1), 2);
    EXPECT_EQ(doc->SkippedLines(), 0);
}

TEST_F(DatReaderTest, ManySkippedLinesKeepFewWarnings) {
    std::string data;
    // 100 lines with the same unreadable time, each skipped.
    for (int i = 0; i < 100; ++i) data += "1\tnot a time\t1\t2\r\n";
    auto doc = LoadText(Dat("", data));
    EXPECT_EQ(doc->SkippedLines(), 100);
    // The line warnings are capped and one summary follows: "80 further" means this expects 20
    // line warnings, since 100 - 20 = 80.
    EXPECT_EQ(doc->Warnings().size(), tDATChartData::MaxLineWarnings + 1);
    EXPECT_NE(doc->Warnings().back().find("80 further"), std::string::npos) << doc->Warnings().back();
}

TEST_F(DatReaderTest, MissingFileDirectoryAndNonDatFilesThrowAndKeepTheDocument) {
    tDATChartData doc(&catalogue);
    // A good load first, so each failing load below can be checked for leaving it unchanged.
    doc.Load(Fixture("two_channel_logger.dat"));
    struct Row {
        std::filesystem::path path;
        std::string message;
    };
    // A missing path, a folder, an empty file, and a file whose first line is data rather than a
    // "#" header line.
    const Row rows[] = {
        {dir / "nothing.dat", "File not found: " + (dir / "nothing.dat").string()},
        {dir.path(), "Invalid DAT File: " + dir.path().string() + " is not a file (a folder or a device)"},
        {dir.Write("empty.dat", ""), "Invalid DAT File: " + (dir / "empty.dat").string() + " is empty"},
        {dir.Write("plain.dat", "1\t01.06.2009 12:00:00\t1\r\n#4\tChannels:\t1\r\n"), "Invalid DAT File: " + (dir / "plain.dat").string() +
                                ", line 1: not a logger header line (header lines start with \"#\")"},
    };
    for (const Row& r : rows) {
        try {
            doc.Load(r.path);
            ADD_FAILURE() << "no error for " << r.path;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
        // The document read before is untouched.
        EXPECT_EQ(doc.FileName(), Fixture("two_channel_logger.dat"));
        EXPECT_EQ(doc.PointCount(0), 2);
        EXPECT_EQ(doc.Definitions().Count(), 2);
    }
}

TEST_F(DatReaderTest, FewerChannelLinesGetTheNeutralUnit) {
    // One "#99" line for three channels: channel 0 gets Celsius and the other two the neutral
    // unit.
    auto doc = LoadText(Dat("#99\tCelsius\tTemperature(\xB0" "C)\tTemp(\xB0" "C)\t2\t1\r\n",
                            "1\t01.06.2009 12:00:00\t1\t2\t3\r\n", 3));
    ASSERT_EQ(doc->Definitions().Count(), 3);
    EXPECT_EQ(doc->Definition(0)->Unit, catalogue.BuiltInUnit("Celsius"));
    EXPECT_EQ(doc->Definition(1)->Unit, catalogue.NoUnit());
    EXPECT_EQ(doc->Definition(2)->Unit, catalogue.NoUnit());
    // Values are still read for all three channels.
    ASSERT_EQ(doc->ChannelCount(), 3);
    EXPECT_EQ(doc->Point(2, 0).Value, 3);
}

TEST_F(DatReaderTest, HugeLineNulBytesEndWithErrorInReading) {
    const std::string header = Dat("", "1\t01.06.2009 12:00:00\t1\t2\r\n");
    std::string huge = header + "2\t01.06.2009 12:00:10\t";
    huge.append(tDATChartData::MaxLineLength + 10, '7');
    huge += "\r\n";
    // Three times the line limit with no line end at all.
    std::string noLineEnds = "#";
    noLineEnds.append(3 * tDATChartData::MaxLineLength, 'x');
    const struct {
        const char* name;
        std::string bytes;
        // -1 means the point count is not checked for that row.
        int32_t pointsKept;
    } rows[] = {
        {"huge.dat", huge, 1},
        {"nolineend.dat", noLineEnds, -1},
        {"nul.dat", header + std::string("3\t01.06.2009 12:00:20\t1\0\t2\r\n", 28), -1},
    };
    for (const auto& r : rows) {
        tDATChartData doc(&catalogue);
        const auto path = dir.Write(r.name, r.bytes);
        try {
            doc.Load(path);
            ADD_FAILURE() << r.name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Error in reading " + path.string()) << r.name;
        }
        ASSERT_FALSE(doc.Warnings().empty()) << r.name;
        if (r.pointsKept >= 0) {
            // The points read before the fault stay.
            ASSERT_EQ(doc.ChannelCount(), 2);
            EXPECT_EQ(doc.PointCount(0), r.pointsKept);
        }
    }
}

TEST_F(DatReaderTest, LongFileGrowsItsArraysAndKeepsEveryPoint) {
    // 300,000 lines written here with ostream, read back and compared field by field.
    std::ostringstream s;
    s << Dat("", "");
    const int n = 300000;
    for (int i = 0; i < n; ++i) {
        // i counts seconds from midnight of 1 June, so 300,000 lines reach day 1 + 299,999 /
        // 86,400 = 4.
        const int sec = i % 60, min = i / 60 % 60, hour = i / 3600 % 24, day = 1 + i / 86400;
        char line[96];
        std::snprintf(line, sizeof line, "%d\t%02d.06.2009 %02d:%02d:%02d\t%d.%02d\t%s\r\n", i + 1, day, hour, min, sec,
                      i % 1000, i % 100, i % 7 == 0 ? "___" : "0.5");
        s << line;
    }
    auto doc = LoadText(s.str());
    ASSERT_EQ(doc->PointCount(0), n);
    // The i with i % 7 == 0 number (n + 6) / 7 = 42,858, so channel 1 keeps 300,000 - 42,858 =
    // 257,142 points.
    ASSERT_EQ(doc->PointCount(1), n - (n + 6) / 7);
    // Samples every 997th point instead of all 300,000.
    for (int i = 0; i < n; i += 997) {
        const SignalPoint& p = doc->Point(0, i);
        EXPECT_EQ(p.Number, i + 1);
        EXPECT_EQ(p.Value, (i % 1000) + (i % 100) / 100.0);
        EXPECT_EQ(p.Time, EncodeDate(2009, 6, 1 + i / 86400) + EncodeTime(i / 3600 % 24, i / 60 % 60, i % 60, 0));
    }
    EXPECT_EQ(doc->SkippedLines(), 0);
}

} // namespace
} // namespace ws

namespace ws {
namespace {

// Replaces each CR LF with end and keeps any text after the last pair, so a final line without a
// line end stays as it is.
std::string WithLineEnds(std::string crLfText, std::string_view end) {
    std::string out;
    size_t pos = 0;
    for (size_t at; (at = crLfText.find("\r\n", pos)) != std::string::npos; pos = at + 2)
        out.append(crLfText, pos, at - pos).append(end);
    out.append(crLfText, pos);
    return out;
}

// CR LF, LF and a lone CR end a line alike: the same file in each gives the same header, channels,
// points and line numbers (line 10 has an unreadable time and is named in the warning).
TEST_F(DatReaderTest, LineEndsCrLfLfAndCrReadTheSame) {
    const std::string crLf = Dat("#99\tCelsius\tTemperature(\xB0" "C)\tTemp(\xB0" "C)\t2\t1\r\n"
                                 "#99\tMeter\tDepth(m)\tDepth(m)\t1\t2\r\n",
                                 "1\t01.06.2009 12:00:00\t10.52\t3.1\r\n"
                                 "2\t01.06.2009 12:00:10\t10.50\t___\r\n"
                                 "3\tnot a time\t1\t2\r\n"
                                 "4\t01.06.2009 12:00:20\t10.25\t3.4");
    const auto reference = LoadText(crLf);
    ASSERT_EQ(reference->ChannelCount(), 2);
    // Three points: the unreadable line drops out, and the last line is complete without a line
    // end.
    ASSERT_EQ(reference->PointCount(0), 3);
    ASSERT_EQ(reference->Warnings().size(), 1u);
    EXPECT_EQ(reference->Warnings()[0].rfind("Line 11:", 0), 0u) << reference->Warnings()[0];

    // Mixed: the text import writes CR LF, an editor may have added lines with LF or CR.
    std::string mixed = crLf;
    // The first CR LF becomes LF and the next one a lone CR; the rest stay CR LF.
    mixed.replace(mixed.find("\r\n"), 2, "\n");
    mixed.replace(mixed.find("\r\n"), 2, "\r");
    const struct {
        const char* name;
        std::string text;
    } rows[] = {{"LF", WithLineEnds(crLf, "\n")}, {"CR", WithLineEnds(crLf, "\r")}, {"mixed", mixed}};
    for (const auto& r : rows) {
        const auto doc = LoadText(r.text);
        EXPECT_EQ(doc->FirstHeader()->ChannelCount, 2) << r.name;
        ASSERT_EQ(doc->Definitions().Count(), 2) << r.name;
        EXPECT_EQ(doc->Definition(0)->Unit, reference->Definition(0)->Unit) << r.name;
        EXPECT_EQ(doc->Definition(1)->Unit, reference->Definition(1)->Unit) << r.name;
        ASSERT_EQ(doc->ChannelCount(), 2) << r.name;
        for (int32_t c = 0; c < 2; ++c) {
            ASSERT_EQ(doc->PointCount(c), reference->PointCount(c)) << r.name;
            for (int32_t i = 0; i < doc->PointCount(c); ++i) {
                EXPECT_EQ(doc->Point(c, i).Time, reference->Point(c, i).Time) << r.name;
                EXPECT_EQ(doc->Point(c, i).Value, reference->Point(c, i).Value) << r.name;
                EXPECT_EQ(doc->Point(c, i).Number, reference->Point(c, i).Number) << r.name;
            }
        }
        // The warnings must match word for word, so the line numbers agree under every kind of
        // line end.
        EXPECT_EQ(doc->Warnings(), reference->Warnings()) << r.name;
    }
}

// The reader's first block ends exactly between the CR and the LF of a line end: the pair is still
// one line end, so the next line keeps its number.
TEST_F(DatReaderTest, CrLfSplitBetweenTwoBlocksIsOneLineEnd) {
    // The first read fills the whole buffer: the longest line plus one block plus one byte.
    const size_t firstRead = tDATChartData::MaxLineLength + (size_t(1) << 20) + 1;
    std::string text = Dat("", "");
    // lines counts every line of the text, starting with Dat()'s six header lines.
    int64_t lines = 6;  // the header lines of Dat()
    // Stops about 100 bytes short so the padded last line can fill the rest exactly.
    for (int k = 0; text.size() < firstRead - 100; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "%d\t01.06.2009 %02d:%02d:%02d\t1\t2\r\n", k, k / 3600, k / 60 % 60, k % 60);
        text += line;
        ++lines;
    }
    // A last line padded with leading zeros so that its CR is the last byte of the first read.
    std::string last = "99999\t02.06.2009 00:00:00\t1\t";
    // The zeros fill the line so that text plus it plus "7" is firstRead - 1 bytes; the value
    // still reads as 7.
    last.append(firstRead - 1 - text.size() - last.size() - 1, '0');
    last += "7";
    text += last;
    ASSERT_EQ(text.size(), firstRead - 1);
    // The CR is byte number firstRead, the last byte of the first read, and the LF is the first
    // byte of the next.
    text += "\r\n";
    ++lines;
    // If the split pair counted as two line ends, this line's warning number would be one too
    // high.
    text += "1\tnot a time\t1\t2\r\n";
    const auto doc = LoadText(text);
    // Every line after the header is readable, so each gives a point.
    EXPECT_EQ(doc->PointCount(0), lines - 6);
    EXPECT_EQ(doc->Point(1, doc->PointCount(1) - 1).Value, 7);
    ASSERT_EQ(doc->Warnings().size(), 1u);
    EXPECT_EQ(doc->Warnings()[0].rfind("Line " + std::to_string(lines + 1) + ":", 0), 0u) << doc->Warnings()[0];
    // The times rise throughout, so no line is out of order.
    EXPECT_EQ(doc->TimeOrder().FirstLine, 0);
}

// Times that go back or repeat: the points are sorted by time (stable, so equal times keep their
// order in the file), and one warning names the file and the first such line. Data lines start at
// line 7 (six header lines). Expected orders worked out by hand from the seconds column.
TEST_F(DatReaderTest, UnsortedAndRepeatedTimesAreSortedAndReportedOnce) {
    struct Row {
        const char* name;
        std::vector<int> seconds;        // line k (0-based) has number k+1 and this time
        std::vector<int> sortedNumbers;  // the numbers in the order the document holds them
        int64_t firstLine, backward, repeated;
        bool goesBack;
    };
    const Row rows[] = {
        {"rising", {0, 1, 2, 3}, {1, 2, 3, 4}, 0, 0, 0, false},
        {"one line late", {0, 1, 3, 2, 4}, {1, 2, 4, 3, 5}, 10, 1, 0, true},
        {"repeated", {0, 1, 1, 2}, {1, 2, 3, 4}, 9, 0, 1, false},
        {"repeat then back", {0, 2, 2, 1, 1, 3}, {1, 4, 5, 2, 3, 6}, 9, 1, 2, false},
        {"all backwards", {3, 2, 1, 0}, {4, 3, 2, 1}, 8, 3, 0, true},
    };
    const TDateTime base = EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 0, 0);
    for (const Row& r : rows) {
        std::string data;
        for (size_t k = 0; k < r.seconds.size(); ++k)
            data += std::to_string(k + 1) + "\t01.06.2009 12:00:0" + std::to_string(r.seconds[k]) + "\t" +
                    std::to_string(10 * (k + 1)) + "\t" + std::to_string(k + 1) + "\r\n";
        std::vector<std::string> reported;
        // Collects every warning reported during the load so the test can count them.
        TScopedReadWarningReporter recorder([&](const std::string& text) { reported.push_back(text); });
        const auto doc = LoadText(Dat("", data));
        const auto& order = doc->TimeOrder();
        EXPECT_EQ(order.FirstLine, r.firstLine) << r.name;
        EXPECT_EQ(order.BackwardLines, r.backward) << r.name;
        EXPECT_EQ(order.RepeatedLines, r.repeated) << r.name;
        EXPECT_EQ(order.FirstGoesBack, r.goesBack) << r.name;
        for (int32_t c = 0; c < 2; ++c) {
            ASSERT_EQ(doc->PointCount(c), static_cast<int32_t>(r.sortedNumbers.size())) << r.name;
            for (int32_t i = 0; i < doc->PointCount(c); ++i) {
                const SignalPoint& p = doc->Point(c, i);
                const int n = r.sortedNumbers[static_cast<size_t>(i)];
                EXPECT_EQ(p.Number, n) << r.name << " channel " << c << " point " << i;
                EXPECT_EQ(p.Value, c == 0 ? 10.0 * n : n) << r.name;  // values travel with their times
                EXPECT_EQ(p.Time, base + EncodeTime(0, 0, r.seconds[static_cast<size_t>(n - 1)], 0)) << r.name;
            }
        }
        // Times in order report no warning at all.
        if (r.firstLine == 0) {
            EXPECT_TRUE(reported.empty()) << r.name;
            continue;
        }
        ASSERT_EQ(reported.size(), 1u) << r.name;
        EXPECT_EQ(reported[0], doc->TimeOrderWarning());
        // The warning starts with the file path and the first faulty line.
        EXPECT_EQ(reported[0].rfind((dir / "t.dat").string() + ", line " + std::to_string(r.firstLine) + ": ", 0), 0u)
            << reported[0];
        EXPECT_NE(reported[0].find(r.goesBack ? "goes back" : "repeats"), std::string::npos) << reported[0];
    }
}

// The case the sorting is for: 19 points a second apart, the line of second 5 written after that of
// second 12. A window from second 3 to second 9 holds the 7 points 3..9 (by hand); on the unsorted
// array a binary search gives a wrong range.
TEST_F(DatReaderTest, WindowSearchOnALineOutOfOrderFindsEveryPoint) {
    std::vector<int> seconds;
    // Seconds 0 to 18 without 5: 18 lines.
    for (int s = 0; s <= 18; ++s)
        if (s != 5) seconds.push_back(s);
    // Index 12 holds second 13, so inserting there places second 5 right after 12.
    seconds.insert(seconds.begin() + 12, 5);  // after second 12
    std::string data;
    for (size_t k = 0; k < seconds.size(); ++k) {
        char line[64];
        // The value equals the second, so after sorting each point's value shows its time.
        std::snprintf(line, sizeof line, "%zu\t01.06.2009 12:00:%02d\t%d\r\n", k + 1, seconds[k], seconds[k]);
        data += line;
    }
    // Swallows the time-order warning this file triggers.
    TScopedReadWarningReporter quiet([](const std::string&) {});
    const auto doc = LoadText(Dat("", data, 1));
    ASSERT_EQ(doc->PointCount(0), 19);
    const TDateTime base = EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 0, 0);
    int32_t from = 0, to = 0;
    EXPECT_TRUE(tDATChartData::FindTimeInChannel(*doc, 0, base + EncodeTime(0, 0, 3, 0), from));
    EXPECT_TRUE(tDATChartData::FindTimeInChannel(*doc, 0, base + EncodeTime(0, 0, 9, 0), to));
    // After sorting, seconds 3 to 9 sit next to each other, 7 points from the first hit to the
    // second.
    EXPECT_EQ(to - from + 1, 7);
    // Values rise by one along the window, so the sorted order is checked point by point.
    for (int32_t i = from; i <= to; ++i) EXPECT_EQ(doc->Point(0, i).Value, 3 + (i - from));
}

} // namespace
} // namespace ws
