// Event exports compared byte for byte with fixtures written by hand (tests/data/events): the CSV
// file with both field separators, and the theme pair ERG + VVT.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "core/date_time.h"
#include "core/errors.h"
#include "events/event_export.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace event_export_test_file {
namespace {

// Reads the whole file in binary mode, so CRLF line ends and non-ASCII bytes in names survive the
// byte-for-byte comparisons with the fixtures; a file that cannot be opened reads as an empty
// string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixtures are looked up under WS_TEST_DATA/events, so the tests do not depend on the working
// directory they are run from.
std::filesystem::path Fixture(const char* name) { return std::filesystem::path(WS_TEST_DATA) / "events" / name; }

// Day 45306 is 2024-01-15; times are exact binary fractions of a day.
constexpr double D = 45306;
// Marks an event without amplitude; event() stores it as TExtended::NaN() instead of converting it
// with FromLongDouble.
const long double NaN = std::numeric_limits<long double>::quiet_NaN();

// Each test starts from the same six event types and eight events, built in SetUp, plus its own
// temporary output folder.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every date in the fixtures rests on D being this day, so a different date encoding stops
        // the test here instead of failing every byte comparison further down.
        ASSERT_EQ(EncodeDate(2024, 1, 15), D);
        auto type = [&](const std::string& name, const std::string& param, int32_t color) {
            TEventDefinition* d = types_.AddNew();
            d->Name = name;
            d->Description = param;
            d->Color = color;
            // Count() already includes the entry just added, so each type's Id equals its index: 0
            // for T+ up to 5 for X0, the numbers event() uses as types.
            d->Id = types_.Count() - 1;
        };
        type("T+", "Temp", 0x0000FF);
        type("T-", "Temp", 0xFF0000);
        type("Say \"hi\"", "Manual", 0x123456);
        type("TL1", "Celsius", 0x00FFFF);
        type("Grüße$", "Mr. Big T", static_cast<int32_t>(0xFF00000Fu));  // a system colour
        type("X0", "", 0);
        event(0, D + 0.25, D + 0.5, 1.25L, 3);        // amplitude code TA12 (12.5 rounds to even)
        event(1, D + 0.5, D + 0.75, -0.46L, 2);       // TA_5
        event(2, D + 0.75, D + 1, NaN, -1);
        event(3, D, D + 0.25, NaN, 1);                // "TL1" with "Celsius": not a slope event
        event(0, D + 0.25, D + 0.5 + 1.0 / 1024, NaN, 1);  // slope event without amplitude code
        event(4, D + 1, D + 1.5, 0.04L, 0);
        event(5, D + 1.5, D + 2, 2, 0);               // empty parameter: not a slope event
        event(1, D + 2, D + 2.25, -0.04L, 1);         // -0.4 rounds to 0: TA0
    }
    // Events are appended in call order, so events_.Get(0) is the first T+ event that later tests
    // change.
    void event(int32_t type, double start, double end, long double amplitude, int32_t level) {
        TEventData* e = events_.AddNew();
        e->Type = type;
        e->Start = start;
        e->End = end;
        e->Amplitude = std::isnan(amplitude) ? TExtended::NaN() : TExtended::FromLongDouble(amplitude);
        e->Level = level;
    }
    // One tick per type; its length follows types_.Count(), so it must be built after any AddNew
    // to line up with the types.
    std::vector<bool> All() const { return std::vector<bool>(static_cast<size_t>(types_.Count()), true); }

    tEventDefinitionWriteList types_;
    tEventDataWriteList events_;
    wstest::TempDir tmp_{"export"};
    const std::filesystem::path dir_ = tmp_.path();
};

// The first half writes a real file through ExportEventsCsv. The second half builds the bytes in
// memory with a comma decimal separator, which CsvFieldSeparator turns into a semicolon field
// separator.
TEST_F(ExportTest, CsvMatchesTheFixtureForBothDecimalSeparators) {
    RegionalSettings rs;  // ".", "dd.mm.yyyy", "hh:nn:ss"
    const auto file = dir_ / "out.CSV";
    const TExportResult r = ExportEventsCsv(file, types_, events_, All(), rs);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Message, "Export OK");
    EXPECT_EQ(Slurp(file), Slurp(Fixture("events.csv")));

    rs.DecimalSeparator = ',';
    EXPECT_EQ(CsvFieldSeparator(rs), ';');
    EXPECT_EQ(EventCsvBytes(types_, events_, All(), rs), Slurp(Fixture("events_semicolon.csv")));
}

// Only type 1 (T-) is ticked, so the header lists that type alone, and only its two events follow.
// The second event starts exactly at midnight of D + 2, and its start is written as a date without
// a time.
TEST_F(ExportTest, OnlyTickedTypesAndTheirEventsAreWritten) {
    std::vector<bool> ticks(static_cast<size_t>(types_.Count()), false);
    ticks[1] = true;
    RegionalSettings rs;
    const std::string expected =
        "\"Name\",\"Color\",\"Identifier\",\"Description\"\r\n"
        "\"T-\",\"clBlue\",\"1\",\"Temp\"\r\n"
        "\r\n"
        "\"Type\",\"Start\",\"End\",\"Level\",\"Amplitude\"\r\n"
        "\"1\",\"15.01.2024 12:00:00\",\"15.01.2024 18:00:00\",\"2\",\"-0.46\"\r\n"
        "\"1\",\"17.01.2024\",\"17.01.2024 06:00:00\",\"1\",\"-0.04\"\r\n";
    EXPECT_EQ(EventCsvBytes(types_, events_, ticks, rs), expected);
}

// ProposedExportFile keeps the folder and stem of the ERG path and swaps only the extension,
// giving out.VVT next to out.ERG.
TEST_F(ExportTest, ThemePairMatchesTheFixtures) {
    const auto erg = dir_ / "out.ERG";
    const auto vvt = ProposedExportFile(erg, ".VVT");
    EXPECT_EQ(vvt, dir_ / "out.VVT");
    const TExportResult r = ExportEventsTheme(erg, vvt, types_, events_, All());
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(Slurp(erg), Slurp(Fixture("events.ERG")));
    EXPECT_EQ(Slurp(vvt), Slurp(Fixture("events.VVT")));
}

TEST_F(ExportTest, SlopeEventsDependOnTheParametersFirstLetter) {
    std::vector<bool> only0(static_cast<size_t>(types_.Count()), false);
    only0[0] = true;
    auto theme = ThemeBytes(types_, events_, only0);
    ASSERT_TRUE(theme);
    EXPECT_NE(theme->Erg.find("TEMP,b,TP,TA12,TL3"), std::string::npos);
    // The same type with the parameter "Celsius" is not a slope event: no amplitude or level code.
    types_.Get(0)->Description = "Celsius";
    theme = ThemeBytes(types_, events_, only0);
    ASSERT_TRUE(theme);
    EXPECT_NE(theme->Erg.find("3914460000\tCELSIUS,b,TP\r\n"), std::string::npos);
    // With a non-slope parameter the VVT file lists the actor and only the begin/end and TYPE
    // values, with no amplitude or level entries.
    EXPECT_EQ(theme->Vvt, "Actor\r\n CELSIUS\r\nBegin_end\r\n B\r\n E\r\nTYPE\r\n TP\r\n");
    // Letter case does not matter in the comparison of the name's end with the letter.
    types_.Get(0)->Description = "temp";
    theme = ThemeBytes(types_, events_, only0);
    // The lower-case parameter gives lower-case code prefixes, tA12 and tL3, so the letter follows
    // the case of the parameter as written.
    EXPECT_NE(theme->Erg.find("TEMP,b,TP,tA12,tL3"), std::string::npos);
}

// Only the added type "unused" is ticked, and no event has it, so there is nothing to write, and
// neither file may be created.
TEST_F(ExportTest, NothingToExportWritesNoFileAndFails) {
    std::vector<bool> ticks(static_cast<size_t>(types_.Count()), false);
    types_.AddNew()->Name = "unused";
    ticks.push_back(true);
    const auto erg = dir_ / "none.ERG", vvt = dir_ / "none.VVT";
    const TExportResult r = ExportEventsTheme(erg, vvt, types_, events_, ticks);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "Failed to export");
    EXPECT_FALSE(std::filesystem::exists(erg));
    EXPECT_FALSE(std::filesystem::exists(vvt));

    // A time that is not a number cannot become seconds.
    events_.Get(0)->Start = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ExportEventsTheme(erg, vvt, types_, events_, All()).Ok);
    EXPECT_FALSE(std::filesystem::exists(erg));
}

// The parent folder does not exist, so opening the file fails. This call passes no regional
// settings.
TEST_F(ExportTest, WriteFailureReportsTheFileInUseMessage) {
    const auto file = dir_ / "no-such-folder" / "x.CSV";
    const TExportResult r = ExportEventsCsv(file, types_, events_, All());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "Failed to export");
    // The usual two lines, then the writer's message naming the file and the reason.
    ASSERT_EQ(r.Detail.size(), 3u);
    EXPECT_EQ(r.Detail[0], "Unable to write to file");
    EXPECT_EQ(r.Detail[1], "File possibly in use by another program");
    EXPECT_NE(r.Detail[2].find(file.string()), std::string::npos) << r.Detail[2];
    EXPECT_NE(r.Detail[2].find("No such file or directory"), std::string::npos) << r.Detail[2];
}

// 0x0000FF gives clRed, so the low byte holds red. Values with the top byte 0xFF are system
// colours, named when known and written as $ hex otherwise.
TEST(ExportTextTest, ColourNamesRealsAndQuotes) {
    EXPECT_EQ(ExportColorText(0x0000FF), "clRed");
    EXPECT_EQ(ExportColorText(0x00FFFF), "clYellow");
    EXPECT_EQ(ExportColorText(0x123456), "$00123456");
    EXPECT_EQ(ExportColorText(static_cast<int32_t>(0xFF000005u)), "clWindow");
    EXPECT_EQ(ExportColorText(0x1FFFFFFF), "clNone");
    EXPECT_EQ(ExportColorText(static_cast<int32_t>(0xFF000019u)), "$FF000019");  // no system colour 25

    // ExtendedToStr rounds to 15 significant digits and switches to E notation below 0.0001 or
    // once the rounded value reaches 1E15.
    EXPECT_EQ(ExtendedToStr(0.1L), "0.1");
    EXPECT_EQ(ExtendedToStr(1.0L / 3), "0.333333333333333");
    EXPECT_EQ(ExtendedToStr(-2.0L / 3), "-0.666666666666667");
    EXPECT_EQ(ExtendedToStr(1.5e20L), "1.5E20");
    EXPECT_EQ(ExtendedToStr(123456789012345678.0L), "1.23456789012346E17");
    EXPECT_EQ(ExtendedToStr(0.0001L), "0.0001");
    EXPECT_EQ(ExtendedToStr(0.00001L), "1E-5");
    EXPECT_EQ(ExtendedToStr(999999999999999.5L), "1E15");
    EXPECT_EQ(ExtendedToStr(NaN), "NAN");
    EXPECT_EQ(ExtendedToStr(-std::numeric_limits<long double>::infinity()), "-INF");

    // Quotes inside a field are doubled and the field is wrapped in quotes. An empty source path
    // gives a wildcard name with the new extension.
    EXPECT_EQ(QuoteCsvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(ProposedExportFile("/p/Trip_TE1.ESX", ".CSV"), std::filesystem::path("/p/Trip_TE1.CSV"));
    EXPECT_EQ(ProposedExportFile("", ".CSV"), std::filesystem::path("*.CSV"));
}

// The duplicate name "A" keeps two separate ticks. CheckNames ticks exactly the listed names,
// clears the rest and throws Error for a name it does not know.
TEST(ExportChecklistTest, PopupCommandsAndOutputGroup) {
    TExportTypeChecklist list({"A", "B", "A"}, true);
    EXPECT_TRUE(list.OkEnabled());
    list.None();
    EXPECT_FALSE(list.OkEnabled());
    list.SetChecked(1, true);
    list.Invert();
    EXPECT_EQ(list.Ticks(), (std::vector<bool>{true, false, true}));
    list.CheckNames({"B"});
    EXPECT_EQ(list.Ticks(), (std::vector<bool>{false, true, false}));
    EXPECT_THROW(list.CheckNames({"Z"}), Error);
    EXPECT_TRUE(list.OutputGroupVisible());
    list.SetOutput(TExportOutput::Theme);
    EXPECT_EQ(list.Output(), TExportOutput::Theme);

    // A list built with false hides the output group, and SetOutput then has no effect, so the
    // output stays Csv.
    TExportTypeChecklist patterns({"P1"}, false);
    EXPECT_FALSE(patterns.OutputGroupVisible());
    patterns.SetOutput(TExportOutput::Theme);
    EXPECT_EQ(patterns.Output(), TExportOutput::Csv);
}

// Pattern exports replace the Level column with Hit Percent. The amplitude is never set here and
// is written as 0.
TEST(PatternExportTest, CsvOfPatternTypesAndOccurrences) {
    tPatternDefinitionWriteList types;
    TPatternDefinition* p = types.AddNew();
    p->Name = "P1";
    p->Description = "T+ then T-";
    p->Color = 0x00FF00;
    p->Id = 7;
    tPatternDataWriteList patterns;
    TPatternData* o = patterns.AddNew();
    o->Type = 0;
    o->Start = D + 0.5;
    o->End = D + 0.75;
    o->SetHit(87.5L);
    RegionalSettings rs;
    EXPECT_EQ(PatternCsvBytes(types, patterns, {true}, rs),
              "\"Name\",\"Color\",\"Identifier\",\"Description\"\r\n"
              "\"P1\",\"clLime\",\"7\",\"T+ then T-\"\r\n"
              "\r\n"
              "\"Type\",\"Start\",\"End\",\"Hit Percent\",\"Amplitude\"\r\n"
              "\"0\",\"15.01.2024 12:00:00\",\"15.01.2024 18:00:00\",\"87.5\",\"0\"\r\n");
}

} // namespace
}  // namespace event_export_test_file
} // namespace ws
