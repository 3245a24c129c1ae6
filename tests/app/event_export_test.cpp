// Event exports called directly, on the level events of tests/data/events/levels.dat (temperatures
// 1, 1, 5, 5, 1, 3 at one-minute steps from 01.06.2009 12:00:00, levels 0:3,3:10).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/event_detection.h"
#include "app/event_export.h"
#include "core/errors.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// SetUp writes a fresh level-event chart a.ESX into a temporary folder before every test, and
// Request() returns a request aimed at it, so each test starts from the same detected events.
class EventExportTest : public ::testing::Test {
protected:
    // The recording user interface only absorbs what detection reports; nothing in it is checked
    // here.
    void SetUp() override {
        TEventDetectionRequest r;
        r.Chart = std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat";
        r.Levels = "0:3,3:10";
        r.Output = chart_;
        wstest::TRecordingUserInterface ui;
        RunEventDetection(r, ui);
    }
    // Only the chart is set: neither Csv nor Theme is chosen, which the "no output" case below
    // relies on.
    TEventExportRequest Request() const {
        TEventExportRequest r;
        r.Chart = chart_;
        return r;
    }
    // dir_ must stay declared before chart_, because chart_ is initialized from dir_.path() and
    // members initialize in declaration order.
    wstest::TempDir dir_{"app-event-export"};
    std::filesystem::path chart_ = dir_.path() / "a.ESX";
};

// Temperatures 1, 1, 5, 5, 1, 3 give band levels 1, 1, 2, 2, 1, 2, as the comment below traces.
// The type table lists TL2 first with identifier 0, and the event table's Type column holds that
// identifier, not the name, so TL1 events read "1". Rows end in CRLF, a blank line separates the
// two tables, and Amplitude is "NAN" for these level events.
TEST_F(EventExportTest, CsvOfTheTickedTypesInTheRegionalFormat) {
    // Band levels 1, 1, 2, 2, 1, 2: TL1 12:00-12:01, TL2 12:01-12:03, TL1 12:03-12:04, TL2 12:04-12:05.
    TEventExportRequest r = Request();
    r.Csv = dir_.path() / "a.csv";
    // With Types left unset, every type of the chart and all four of its events are exported.
    const TEventExportResult all = RunEventExport(r);
    EXPECT_TRUE(all.Export.Ok);
    EXPECT_EQ(all.Export.Message, "Export OK");
    // Written names exactly the one CSV file and nothing else.
    EXPECT_EQ(all.Written, std::vector<std::filesystem::path>{r.Csv});
    EXPECT_EQ(wstest::ReadAll(r.Csv),
              "\"Name\",\"Color\",\"Identifier\",\"Description\"\r\n"
              "\"TL2\",\"clYellow\",\"0\",\"Celsius\"\r\n"
              "\"TL1\",\"clYellow\",\"1\",\"Celsius\"\r\n"
              "\r\n"
              "\"Type\",\"Start\",\"End\",\"Level\",\"Amplitude\"\r\n"
              "\"1\",\"01.06.2009 12:00:00\",\"01.06.2009 12:01:00\",\"1\",\"NAN\"\r\n"
              "\"0\",\"01.06.2009 12:01:00\",\"01.06.2009 12:03:00\",\"2\",\"NAN\"\r\n"
              "\"1\",\"01.06.2009 12:03:00\",\"01.06.2009 12:04:00\",\"1\",\"NAN\"\r\n"
              "\"0\",\"01.06.2009 12:04:00\",\"01.06.2009 12:05:00\",\"2\",\"NAN\"\r\n");

    // Only TL2, with the decimal comma (";" separates the fields) and an ISO-like date.
    r.Csv = dir_.path() / "b.csv";
    // Types selects by name: only TL2's rows remain, and it keeps identifier 0 from the full
    // export.
    r.Types = std::vector<std::string>{"TL2"};
    r.DecimalSeparator = ",";
    // The date format changes only the date part; the time part stays "12:01:00".
    r.DateFormat = "yyyy-mm-dd";
    ASSERT_TRUE(RunEventExport(r).Export.Ok);
    EXPECT_EQ(wstest::ReadAll(r.Csv),
              "\"Name\";\"Color\";\"Identifier\";\"Description\"\r\n"
              "\"TL2\";\"clYellow\";\"0\";\"Celsius\"\r\n"
              "\r\n"
              "\"Type\";\"Start\";\"End\";\"Level\";\"Amplitude\"\r\n"
              "\"0\";\"2009-06-01 12:01:00\";\"2009-06-01 12:03:00\";\"2\";\"NAN\"\r\n"
              "\"0\";\"2009-06-01 12:04:00\";\"2009-06-01 12:05:00\";\"2\";\"NAN\"\r\n");
}

// A theme export writes a pair of files, and Written lists the ERG file first and then its
// variable file.
TEST_F(EventExportTest, ThemePairNamesBothFiles) {
    TEventExportRequest r = Request();
    r.Theme = dir_.path() / "a.ERG";
    const TEventExportResult proposed = RunEventExport(r);
    ASSERT_TRUE(proposed.Export.Ok);
    // The variable file defaults to the ERG file's name with .VVT.
    EXPECT_EQ(proposed.Written, (std::vector<std::filesystem::path>{r.Theme, dir_.path() / "a.VVT"}));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "a.VVT"));

    // An explicit Vvt replaces the default .VVT name; the ERG path stays as before.
    r.Vvt = dir_.path() / "other.VVT";
    EXPECT_EQ(RunEventExport(r).Written, (std::vector<std::filesystem::path>{r.Theme, r.Vvt}));
    EXPECT_TRUE(std::filesystem::exists(r.Vvt));
}

// Each case starts from a fresh Request(), applies its change and must throw Error with exactly
// the expected message; ADD_FAILURE lets the loop go on to the next case.
TEST_F(EventExportTest, BadRequestsFailWithTheCommandsMessages) {
    struct Case {
        const char* name;
        void (*change)(TEventExportRequest&);
        std::string message;
    };
    // Apart from the two output cases, every case sets Csv so that the output check passes and the
    // rule under test is the one that fails.
    const Case cases[] = {
        {"no output", [](TEventExportRequest&) {}, "Choose one output: --csv FILE or --theme FILE.ERG"},
        {"two outputs", [](TEventExportRequest& r) { r.Csv = "x.csv"; r.Theme = "x.ERG"; },
         "Choose one output: --csv FILE or --theme FILE.ERG"},
        {"variable file alone", [](TEventExportRequest& r) { r.Csv = "x.csv"; r.Vvt = "x.VVT"; }, "--vvt goes with --theme"},
        {"long separator", [](TEventExportRequest& r) { r.Csv = "x.csv"; r.DecimalSeparator = ",,"; },
         "--decimal-separator takes one character"},
        {"unknown type", [](TEventExportRequest& r) { r.Csv = "x.csv"; r.Types = std::vector<std::string>{"TL9"}; },
         "No type is named \"TL9\""},
    };
    for (const Case& c : cases) {
        TEventExportRequest r = Request();
        c.change(r);
        try {
            RunEventExport(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

// A write failure does not throw: it comes back as Ok false with a message and details, and
// Written stays empty.
TEST_F(EventExportTest, AFailedWriteIsToldInTheResult) {
    TEventExportRequest r = Request();
    // The parent folder is never created, so the write cannot succeed.
    r.Csv = dir_.path() / "missing-folder" / "a.csv";
    const TEventExportResult result = RunEventExport(r);
    EXPECT_FALSE(result.Export.Ok);
    EXPECT_EQ(result.Export.Message, "Failed to export");
    // The usual two lines, then the file and the reason; checked before anything is written.
    ASSERT_EQ(result.Export.Detail.size(), 3u);
    EXPECT_EQ(result.Export.Detail[0], "Unable to write to file");
    EXPECT_EQ(result.Export.Detail[1], "File possibly in use by another program");
    EXPECT_EQ(result.Export.Detail[2], "Cannot write file \"" + r.Csv.string() + "\": the folder \"" +
                                           r.Csv.parent_path().string() + "\" does not exist");
    EXPECT_TRUE(result.Written.empty());
}

} // namespace
} // namespace ws
