/*
 * Tests opening chart files through OpenDocument and the objects that keep them. Logger text
 * exports are read as DAT documents and rewritten in the binary chart form. Damaged binary files
 * are reported under the file's name rather than read as text. XML charts are checked for their
 * root kind, their declared type and the requested kind mask, and units are resolved from titles
 * or from a channel-definition prompt. Later tests cover side-file records split by per-signal
 * counts, statistics with empty slots, the file handler's one-object-per-file cache, history
 * merging and renaming, and saving into a project without overwriting.
 */
#include "charts/document_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "charts/dat_chart_document.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "files/binary_dat.h"
#include "model/channel_definitions.h"
#include "model/signal_definition_manager.h"
#include "project/file_handler.h"
#include "project/save_into_project.h"
#include "project/single_file_project.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::TempDir;
using wstest::ReadAll;
using wstest::WriteAll;

// Logger text export shared by several tests; each test copies it first, because saving rewrites
// the opened file in place.
const fs::path kDat = fs::path(WS_TEST_DATA) / "project" / "1T1234.DAT";

// Runs f and returns the message of any std::exception it throws, or "(no error)", so a missing
// failure shows up as a mismatched string.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Wraps a body in the given root element behind an ISO-8859-1 declaration with CRLF line ends, so
// a test can write a minimal XML chart file.
std::string Xml(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<" + root + ">" + body + "</" + root + ">\r\n";
}

TEST(DocumentFactory, LoggerTextExportBecomesADatDocumentAndIsSavedBinary) {
    TempDir dir("factorydat");
    const fs::path copy = dir.path() / "X.DAT";
    fs::copy_file(kDat, copy);
    ResultDataPtr doc = OpenDocument(copy, LoadFull, AllFileKinds, nullptr);
    auto* dat = dynamic_cast<TDATChartDocument*>(doc.get());
    ASSERT_NE(dat, nullptr);
    EXPECT_EQ(dat->Kind(), TFileKind::DAT);
    // With no stored description, the document takes its file name as the description.
    EXPECT_EQ(dat->Description(), "X.DAT");
    EXPECT_TRUE(dat->IsFullyLoaded());
    ASSERT_EQ(dat->ArrayCount(), 2);
    EXPECT_EQ(dat->PointCount(0), 3);
    EXPECT_EQ(dat->PointCount(1), 2);  // "___" adds no depth point
    EXPECT_DOUBLE_EQ(dat->Point(0, 1).Value, 10.50);
    EXPECT_EQ(dat->Definition(0)->UnitName(), "Celsius");
    EXPECT_EQ(dat->KindLetter(), '#');
    // The copy is still in the logger's text form until it is saved.
    EXPECT_FALSE(HasBinaryChartOpening(copy));

    // Saving writes the binary chart form over the text file. The reopened document must keep the
    // description, both channels, the depth values and the depth channel's unit and inversion.
    dat->Save();
    EXPECT_TRUE(HasBinaryChartOpening(copy));
    ResultDataPtr again = OpenDocument(copy, LoadFull, AllFileKinds, nullptr);
    auto* back = dynamic_cast<TDATChartDocument*>(again.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Description(), "X.DAT");
    ASSERT_EQ(back->ArrayCount(), 2);
    EXPECT_EQ(back->PointCount(1), 2);
    EXPECT_DOUBLE_EQ(back->Point(1, 1).Value, 3.4);
    EXPECT_EQ(back->Definition(1)->UnitName(), "Meter");
    EXPECT_TRUE(back->Definition(1)->Inverted);
}

TEST(DocumentFactory, DamagedBinaryFileIsReportedNotReadAsText) {
    TempDir dir("factorybad");
    const fs::path file = dir.path() / "X.DAT";
    fs::copy_file(kDat, file);
    // Opens and saves once so that good holds the binary form, whose bytes the cases below alter.
    ResultDataPtr doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    doc->Save();
    const std::string good = ReadAll(file);

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 7), "Invalid file format"},
        {"one byte too many", good + "x", "Invalid file format"},
        {"newer container version", good.substr(0, 20) + char(9) + good.substr(21), "Unknown file version"},
        {"only the opening", good.substr(0, 21), "Invalid file format"},
    };
    // Each case writes altered bytes and expects a message that starts with the quoted file name.
    // Cutting the file short, adding one byte, or keeping only the first 21 bytes is invalid
    // format. Replacing the byte at offset 20 with 9 is worded as an unknown version instead.
    for (const auto& c : cases) {
        WriteAll(file, c.bytes);
        // The file named, then the reason as worded.
        const std::string named = std::string(c.message) == "Unknown file version" ? "\" cannot be read: "
                                                                                  : "\" is not a valid chart file: ";
        EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }),
                  "\"" + file.string() + named + c.message)
            << c.what;
        EXPECT_EQ(ReadAll(file), c.bytes) << c.what;  // nothing written over it
    }
}

// A file that begins like a chart container but whose opening is damaged is a damaged chart file, not
// a text file: "Invalid file format" (after the file's name), where reading it as a logger text file said
// "Error in reading".
TEST(DocumentFactory, DamagedOpeningIsInvalidFileFormatNotText) {
    TempDir dir("factoryopening");
    const fs::path file = dir.path() / "X.DAT";
    fs::copy_file(kDat, file);
    OpenDocument(file, LoadFull, AllFileKinds, nullptr)->Save();
    const std::string good = ReadAll(file);
    // The binary form starts with these 19 bytes. The rows below replace only leading bytes, so
    // any failure comes from the altered opening.
    ASSERT_EQ(good.substr(0, 19), std::string("\x0F\0\x0F\0{W@veS!fterDat}", 19));
    // Swaps in the given opening and keeps the rest of the saved file byte for byte.
    auto withOpening = [&](std::string_view opening) { return std::string(opening) + good.substr(opening.size()); };
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"lower case", withOpening(std::string_view("\x0F\0\x0F\0{w@ves!fterdat}", 19))},
        {"upper case", withOpening(std::string_view("\x0F\0\x0F\0{W@VES!FTERDAT}", 19))},
        {"second length 16", withOpening(std::string_view("\x0F\0\x10\0", 4))},
        {"first length 14", withOpening(std::string_view("\x0E\0\x0F\0", 4))},
        {"high length byte", withOpening(std::string_view("\x0F\x01\x0F\0", 4))},
        {"case and lengths", withOpening(std::string_view("\x10\0\x0F\0{W@VEs!fterDAT}", 19))},
    };
    for (const auto& r : rows) {
        WriteAll(file, r.bytes);
        // Every altered opening gets the invalid-format message under the file's name, and the
        // file is left as it was written.
        EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }),
                  "\"" + file.string() + "\" is not a valid chart file: Invalid file format")
            << r.what;
        EXPECT_EQ(ReadAll(file), r.bytes) << r.what;
    }
    // The logger's own text file is still read as text.
    fs::copy_file(kDat, dir.path() / "T.DAT");
    ResultDataPtr text = OpenDocument(dir.path() / "T.DAT", LoadFull, AllFileKinds, nullptr);
    EXPECT_EQ(text->Kind(), TFileKind::DAT);
}

TEST(DocumentFactory, TextThatIsNoXmlFailsInTheXmlReader) {
    TempDir dir("factoryxml");
    const fs::path file = dir.path() / "Y.SDX";
    WriteAll(file, "this is neither the binary form nor XML\r\n");
    // Text that is neither the binary form nor XML fails in the XML reader with a bare "Invalid
    // file format", without the file name that damaged binary files get.
    EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }), "Invalid file format");
    WriteAll(file, "");
    // An empty file gets the same bare message.
    EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }), "Invalid file format");
    // A missing file is reported with its full path.
    EXPECT_EQ(ErrorOf([&] { OpenDocument(dir.path() / "None.SDX", LoadFull, AllFileKinds, nullptr); }),
              "File not found: " + (dir.path() / "None.SDX").string());
    const fs::path txt = dir.path() / "Z.TXT";
    WriteAll(txt, "x");
    // An extension that belongs to no chart kind is reported by the extension itself.
    EXPECT_EQ(ErrorOf([&] { OpenDocument(txt, LoadFull, AllFileKinds, nullptr); }), "Invalid file type: .TXT");
}

TEST(DocumentFactory, KindMaskAndFileFormatTypeAreChecked) {
    TempDir dir("factorykind");
    const fs::path sdx = dir.path() / "A.SDX";
    // The root is a signal chart, but FILE-FORMAT declares ESX; with every kind allowed, the
    // message names both the expected and the declared type.
    WriteAll(sdx, Xml("SIGNAL-CHART", "<FILE-FORMAT TYPE=\"ESX\" ALIAS=\"x\"/>"));
    EXPECT_EQ(ErrorOf([&] { OpenDocument(sdx, LoadFull, AllFileKinds, nullptr); }),
              "Invalid file type: SDX expected ESX");
    // When only ESX is allowed, the same file is reported with the plain "Invalid file type".
    EXPECT_EQ(ErrorOf([&] { OpenDocument(sdx, LoadFull, KindBit(TFileKind::ESX), nullptr); }), "Invalid file type");

    TSignalChartData chart;
    chart.AddSignalForUnit(SignalDefinitionManager().BuiltInUnit("Celsius"));
    chart.SetFileName(dir.path() / "B.SDX");
    chart.Save();
    // A well-formed saved SDX fails the same way when the mask leaves SDX out.
    EXPECT_EQ(ErrorOf([&] { OpenDocument(dir.path() / "B.SDX", LoadFull, KindBit(TFileKind::ESX), nullptr); }),
              "Invalid file type");
    // With false, KindOfFile goes by the extension alone; with true it also reads the contents, so
    // the renamed copy is still recognised as SDX.
    EXPECT_EQ(KindOfFile(dir.path() / "B.SDX", false), TFileKind::SDX);
    fs::copy_file(dir.path() / "B.SDX", dir.path() / "B.unknown");
    EXPECT_EQ(KindOfFile(dir.path() / "B.unknown", false), TFileKind::INVALID);
    EXPECT_EQ(KindOfFile(dir.path() / "B.unknown", true), TFileKind::SDX);
    // An empty path gives INVALID even when contents may be read.
    EXPECT_EQ(KindOfFile("", true), TFileKind::INVALID);
}

TEST(DocumentFactory, XmlSignalChartWithDefinitionsPointsAndHistory) {
    TempDir dir("factoryxmlsig");
    const fs::path file = dir.path() / "Trip_S1.SDX";
    WriteAll(file, Xml("SIGNAL-CHART",
                       "<FILE-FORMAT TYPE=\"SDX\" ALIAS=\"Old chart\"/>"
                       "<PROCESS-HISTORY><OP SIGNALDESC=\"Trip.DAT\" SHORTDESC=\"DAT\" LONGDESC=\"DAT file\"/></PROCESS-HISTORY>"
                       "<SIGNAL-DEFINITION><RECORDER>1T1234</RECORDER><DECIMALS>-2</DECIMALS><INVERTED>-1</INVERTED>"
                       "<UNIT-GROUPNAME>Temperature</UNIT-GROUPNAME><UNIT-NAME>Celsius</UNIT-NAME>"
                       "<UNIT-SYMBOL>\xb0" "C</UNIT-SYMBOL><DESCRIPTION>water</DESCRIPTION></SIGNAL-DEFINITION>"
                       "<SIGNAL-DATA><POINT NUM=\"7\" TIME=\"01.06.2009 12:00:00\" VALUE=\"-1.25\"/>"
                       "<POINT TIME=\"40000.5\"/><OTHER/></SIGNAL-DATA>"));
    ResultDataPtr doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* chart = dynamic_cast<TSignalChartData*>(doc.get());
    ASSERT_NE(chart, nullptr);
    // The ALIAS of FILE-FORMAT becomes the document's description.
    EXPECT_EQ(chart->Description(), "Old chart");
    ASSERT_EQ(chart->OperationHistory().size(), 1u);
    // Each OP element of PROCESS-HISTORY becomes one history record, with SHORTDESC as its code.
    EXPECT_EQ(chart->OperationHistory()[0].Code, "DAT");
    EXPECT_EQ(chart->Header0()->Recorder, "1T1234");
    // One definition read: the completion appends a copy without texts and without points.
    ASSERT_EQ(chart->DefinitionCount(), 2);
    EXPECT_EQ(chart->ArrayCount(), 1);
    const TSignalDefinition* d = chart->Definition(0);
    EXPECT_EQ(d->UnitName(), "Celsius");
    EXPECT_EQ(d->UnitSymbol(), "\xc2\xb0" "C");  // Windows-1252 on disk, UTF-8 in memory
    // DECIMALS -2 is read as 0, and INVERTED -1 as true.
    EXPECT_EQ(d->Decimals, 0);
    EXPECT_TRUE(d->Inverted);
    EXPECT_EQ(d->Description, "water");
    EXPECT_EQ(chart->Definition(1)->Description, "");
    // The appended copy drops the texts but keeps the inversion.
    EXPECT_TRUE(chart->Definition(1)->Inverted);
    ASSERT_EQ(chart->PointCount(0), 2);
    // The first point keeps NUM 7 and its day.month.year time. The second has a numeric time and
    // no NUM, so its number is 0, and the unknown OTHER element adds no point.
    EXPECT_EQ(chart->Point(0, 0).Number, 7);
    EXPECT_DOUBLE_EQ(chart->Point(0, 0).Value, -1.25);
    EXPECT_DOUBLE_EQ(chart->Point(0, 0).Time, EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 0, 0));
    EXPECT_DOUBLE_EQ(chart->Point(0, 1).Time, 40000.5);
    EXPECT_EQ(chart->Point(0, 1).Number, 0);

    // In summary mode neither points nor the completion.
    ResultDataPtr summary = OpenDocument(file, LoadSummary, AllFileKinds, nullptr);
    auto* s = dynamic_cast<TSignalChartData*>(summary.get());
    EXPECT_EQ(s->DefinitionCount(), 1);
    EXPECT_EQ(s->ArrayCount(), 0);
    EXPECT_FALSE(s->IsFullyLoaded());
}

TEST(DocumentFactory, UnitsFromTitlesAndTheChannelDefinitionPrompt) {
    TempDir dir("factorytitles");
    const fs::path file = dir.path() / "T.SDX";
    WriteAll(file, Xml("SIGNAL-CHART",
                       "<SIGNAL-DEFINITION><TABLE-TITLE>Temp(\xb0" "C)</TABLE-TITLE></SIGNAL-DEFINITION>"
                       "<SIGNAL-DEFINITION><TABLE-TITLE>Ox(mg/l)</TABLE-TITLE><AXIS-TITLE>Oxygen(mg/l)</AXIS-TITLE>"
                       "</SIGNAL-DEFINITION>"
                       "<SIGNAL-DEFINITION><TABLE-TITLE>nothing</TABLE-TITLE></SIGNAL-DEFINITION>"));
    struct Prompt : IChannelDefinitionProvider {
        std::vector<TChannelDefinitionRequest> asked;
        bool cancel = false;
        // Records each request and answers with the built-in Meter unit and 3 decimals, or
        // declines when cancel is set.
        std::optional<TChannelDefinitionAnswer> DefineChannel(const TChannelDefinitionRequest& r) override {
            asked.push_back(r);
            if (cancel) return std::nullopt;
            return TChannelDefinitionAnswer{SignalDefinitionManager().BuiltInUnit("Meter"), 3, true};
        }
    } prompt;
    // Units are resolved even in summary mode. The first comes from the °C symbol in its table
    // title, the second is created from its titles, and only the third, with no unit in its title,
    // needs the prompt.
    ResultDataPtr doc = OpenDocument(file, LoadSummary, AllFileKinds, &prompt);
    auto* chart = dynamic_cast<TSignalChartData*>(doc.get());
    ASSERT_EQ(chart->DefinitionCount(), 3);
    EXPECT_EQ(chart->Definition(0)->UnitName(), "Celsius");  // found by its symbol
    EXPECT_EQ(chart->Definition(1)->GroupName(), "Oxygen");  // created from the titles
    EXPECT_EQ(chart->Definition(1)->UnitSymbol(), "mg/l");
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The caption gives the signal's 1-based position.
    EXPECT_EQ(prompt.asked[0].Caption, "Signal: 3");
    EXPECT_EQ(chart->Definition(2)->UnitName(), "Meter");
    EXPECT_EQ(chart->Definition(2)->Decimals, 3);

    prompt.cancel = true;
    // A declined prompt aborts the whole open with "User cancel".
    EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadSummary, AllFileKinds, &prompt); }), "User cancel");
}

TEST(DocumentFactory, SideFileCountsPlaceRecordsAndKeepEmptySlots) {
    TempDir dir("factorybin");
    const fs::path file = dir.path() / "M.MEX";
    // The side file holds five records. SIGNAL0 takes the first 3, SIGNAL1 = -1 keeps an empty
    // slot, and SIGNAL2 takes the next 2.
    WriteAll(file, Xml("MULTI-EVENT-CHART", "<SIGNAL-DATA-BIN SIGNAL0=\"3\" SIGNAL1=\"-1\" SIGNAL2=\"2\"/>"));
    std::string bin;
    for (int i = 0; i < 5; ++i) {
        // Each 24-byte record holds an 8-byte double time at offset 0, a 10-byte extended value at
        // 8, two zero bytes, and a 32-bit number at 20. Record i has time 40000 + i, value i * 1.5
        // and number 100 + i.
        char rec[24] = {};
        const double time = 40000 + i;
        std::memcpy(rec, &time, 8);
        const TExtended v = TExtended::FromDouble(i * 1.5);
        std::memcpy(rec + 8, v.GetBytes().data(), 10);
        const int32_t n = 100 + i;
        std::memcpy(rec + 20, &n, 4);
        bin.append(rec, 24);
    }
    // The side file is named after the chart file with ".BIN" appended.
    WriteAll(dir.path() / "M.MEX.BIN", bin);
    ResultDataPtr doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* mex = dynamic_cast<TMultiEventChartData*>(doc.get());
    ASSERT_NE(mex, nullptr);
    ASSERT_EQ(mex->ArrayCount(), 3);
    EXPECT_EQ(mex->PointCount(0), 3);
    EXPECT_EQ(mex->PointCount(1), 0);
    ASSERT_EQ(mex->PointCount(2), 2);
    // Signal 2 starts at record 3 because the empty slot takes no records, so its first number is
    // 103. Its second point is record 4: value 4 * 1.5 = 6.0 at time 40004.
    EXPECT_EQ(mex->Point(2, 0).Number, 103);
    EXPECT_DOUBLE_EQ(mex->Point(2, 1).Value, 6.0);
    EXPECT_DOUBLE_EQ(mex->Point(2, 1).Time, 40004);

    // Counts beyond the side file are damage.
    WriteAll(file, Xml("MULTI-EVENT-CHART", "<SIGNAL-DATA-BIN SIGNAL0=\"6\"/>"));
    EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }), "Invalid file format");
    // A negative count other than -1 is rejected as damage too.
    WriteAll(file, Xml("MULTI-EVENT-CHART", "<SIGNAL-DATA-BIN SIGNAL0=\"-7\"/>"));
    EXPECT_EQ(ErrorOf([&] { OpenDocument(file, LoadFull, AllFileKinds, nullptr); }), "Invalid file format");
    // Without counts every record belongs to one signal.
    WriteAll(file, Xml("MULTI-EVENT-CHART", "<SIGNAL-DATA-BIN/>"));
    doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    // Without counts, all 5 records land in signal 0.
    EXPECT_EQ(dynamic_cast<TSignalDocument*>(doc.get())->PointCount(0), 5);
}

TEST(DocumentFactory, XmlEventsWithoutAmplitudeOrLevel) {
    TempDir dir("factoryevents");
    const fs::path file = dir.path() / "E.ESX";
    WriteAll(file, Xml("EVENT-SIGNAL-CHART",
                       "<EVENT-DEFINITION TEXT=\"Dive\" PLAYER=\"p\" COLOR=\"255\" ID=\"0\"/>"
                       "<LEVEL-DEFINITION START-VAL=\"2.5\"/>"
                       "<EVENT-DATA><EVENT TYPE=\"0\" START=\"40000\" END=\"40000.5\"/>"
                       "<EVENT TYPE=\"0\" START=\"40001\" END=\"40001.5\" AMP=\"NaN\" LVL=\"2\"/>"
                       "<EVENT TYPE=\"0\" START=\"40002\" END=\"40002.5\" AMP=\"1.5\"/></EVENT-DATA>"));
    ResultDataPtr doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* esx = dynamic_cast<TSignalEventChartData*>(doc.get());
    ASSERT_NE(esx, nullptr);
    ASSERT_EQ(esx->EventCount(), 3);
    // An event without AMP reads back with a NaN amplitude, the same as an explicit "NaN"; a
    // missing LVL gives level -1.
    EXPECT_TRUE(std::isnan(static_cast<double>(esx->Event(0)->AmplitudeValue())));
    EXPECT_EQ(esx->Event(0)->Level, -1);
    EXPECT_TRUE(std::isnan(static_cast<double>(esx->Event(1)->AmplitudeValue())));
    EXPECT_EQ(esx->Event(1)->Level, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(esx->Event(2)->AmplitudeValue()), 1.5);
    ASSERT_EQ(esx->EventDefinitionCount(), 1);
    // PLAYER becomes the definition's description and COLOR its color.
    EXPECT_EQ(esx->EventDefinition(0)->Description, "p");
    EXPECT_EQ(esx->EventDefinition(0)->Color, 255);
    ASSERT_EQ(esx->LevelDefinitions().Count(), 1);
    EXPECT_DOUBLE_EQ(esx->LevelDefinitions().Get(0)->StartValue, 2.5);
}

TEST(DocumentFactory, XmlStatisticsPeriodAndEmptySlots) {
    TempDir dir("factorysta");
    const fs::path file = dir.path() / "S.STE";
    WriteAll(file, Xml("STATISTICS-CHART",
                       "<FILE-FORMAT TYPE=\"STE\"/>"
                       "<PERIOD-DEFINITION TYPE=\"hours\" VALUE=\"2.5\"/>"
                       "<DATA-DESCRIPTION TEXT=\"daily\"/>"
                       "<SIGNAL-DEFINITION><UNIT-GROUPNAME>Temperature</UNIT-GROUPNAME><UNIT-NAME>Celsius</UNIT-NAME>"
                       "<DESCRIPTION>Mean</DESCRIPTION></SIGNAL-DEFINITION>"
                       "<SIGNAL-DEFINITION-NIL/>"
                       "<SIGNAL-DEFINITION><UNIT-GROUPNAME>Temperature</UNIT-GROUPNAME><UNIT-NAME>Celsius</UNIT-NAME>"
                       "<DESCRIPTION>Std. dev.</DESCRIPTION></SIGNAL-DEFINITION>"
                       "<SIGNAL-DATA><POINT NUM=\"1\" TIME=\"40000\" VALUE=\"20\"/><POINT NUM=\"2\" TIME=\"40001\" VALUE=\"0\"/></SIGNAL-DATA>"
                       "<SIGNAL-DATA-NIL/>"
                       "<SIGNAL-DATA><POINT NUM=\"1\" TIME=\"40000\" VALUE=\"2\"/><POINT NUM=\"2\" TIME=\"40001\" VALUE=\"1\"/></SIGNAL-DATA>"));
    ResultDataPtr doc = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* sta = dynamic_cast<TStatisticsChartData*>(doc.get());
    ASSERT_NE(sta, nullptr);
    EXPECT_EQ(sta->Kind(), TFileKind::STE);
    // The TYPE text "hours" maps to the Hour unit.
    EXPECT_EQ(sta->PeriodUnit(), TPeriodUnit::Hour);
    EXPECT_EQ(sta->PeriodLength(), 2);  // 2.5 rounds half to even
    EXPECT_EQ(sta->DataDescription(), "daily");
    // The empty slot went; RSD was derived after "Std. dev.": 2/20*100 = 10, and 0 for a zero mean.
    ASSERT_EQ(sta->DefinitionCount(), 3);
    // The NIL data slot is dropped along with the NIL definition, which keeps the arrays aligned
    // with their definitions.
    ASSERT_EQ(sta->ArrayCount(), 3);
    EXPECT_EQ(sta->Definition(0)->Description, "Mean");
    EXPECT_EQ(sta->Definition(1)->Description, "Std. dev.");
    EXPECT_EQ(sta->Definition(2)->Description, "RSD");
    EXPECT_DOUBLE_EQ(sta->Point(2, 0).Value, 10.0);
    EXPECT_DOUBLE_EQ(sta->Point(2, 1).Value, 0.0);

    // Saved in the binary form and read back: still an STE with its period.
    sta->Save();
    ResultDataPtr back = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* b = dynamic_cast<TStatisticsChartData*>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Kind(), TFileKind::STE);
    // The stored period reads back as "2 Hours".
    EXPECT_EQ(b->PeriodText(), "2 Hours");
    EXPECT_EQ(b->DefinitionCount(), 3);
}

TEST(FileHandler, KeepsEachDocumentOnceAndCompletesPartialOnes) {
    TempDir dir("handler");
    const fs::path file = dir.path() / "X.DAT";
    fs::copy_file(kDat, file);
    OpenDocument(file, LoadFull, AllFileKinds, nullptr)->Save();

    tFileHandler handler;
    // The last argument sets how much is loaded: level 0 loads nothing and returns nullptr, while
    // level 1 returns a summary document.
    EXPECT_EQ(handler.Open(nullptr, file, TFileKind::INVALID, 0), nullptr);
    TWavesifterResultData* partial = handler.Open(nullptr, file, TFileKind::INVALID, 1);
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->IsFullyLoaded());
    EXPECT_EQ(dynamic_cast<TSignalDocument*>(partial)->ArrayCount(), 0);
    // Asking for level 2 on the same file completes the cached object in place instead of opening
    // a second one.
    TWavesifterResultData* full = handler.Open(nullptr, file, TFileKind::DAT, 2);
    EXPECT_EQ(full, partial);  // the same object, now complete
    EXPECT_TRUE(full->IsFullyLoaded());
    EXPECT_EQ(dynamic_cast<TSignalDocument*>(full)->PointCount(0), 3);
    EXPECT_EQ(handler.Count(), 1);
    // The cached document is a DAT, so asking for SDX fails even though the file is already held.
    EXPECT_EQ(ErrorOf([&] { handler.Open(nullptr, file, TFileKind::SDX, 1); }), "Invalid file type");

    TProjectEnvironment env;
    env.FileHandler = &handler;
    {
        TSingleFileProject project(env);
        // Opening through a project attaches the cached document to that project, and destroying
        // the project clears the document's project pointer.
        handler.Open(&project, file, TFileKind::INVALID, 1);
        EXPECT_EQ(full->Project(), &project);
    }
    EXPECT_EQ(full->Project(), nullptr);  // the project went away
    // Close removes the file from the handler, leaving the count at 0.
    handler.Close(file);
    EXPECT_EQ(handler.Count(), 0);
}

TEST(ResultData, HistoryMergeAndRename) {
    TSignalChartData chart;
    chart.AddHistory("Trip.DAT", "DAT", "DAT file");
    chart.AddHistory("UnSaved", "EXT", "Extract");
    chart.AddHistory("A\\UnSaved", "SMO", "Smooth");
    // Merging compares sources without regard to case. "trip.dat" is already known, so its record
    // is skipped; "Other.SDX" is new, so both of its records come in: 3 + 2 = 5.
    chart.MergeHistory({{"trip.dat", "DAT", "again"}, {"Other.SDX", "ADD", "added"}, {"Other.SDX", "ADD", "twice"}});
    const THistoryList& h = chart.OperationHistory();
    ASSERT_EQ(h.size(), 5u);  // the known source is left out; the new one comes with both records
    EXPECT_EQ(h[3].Source, "Other.SDX");
    // Renaming also ignores case and replaces only the last path part. "UnSaved" becomes
    // "\Trip_S1.SDX" and "A\UnSaved" keeps its "A" part. h is a reference to the list, so it sees
    // the renamed sources.
    chart.RenameHistorySource("unsaved", "Trip_S1.SDX");
    EXPECT_EQ(h[1].Source, "\\Trip_S1.SDX");
    EXPECT_EQ(h[2].Source, "A\\Trip_S1.SDX");
    EXPECT_EQ(h[0].Source, "Trip.DAT");
}

TEST(ResultData, SavingIntoAProjectNeverOverwrites) {
    TempDir dir("saveinto");
    tFileHandler handler;
    TProjectEnvironment env;
    env.FileHandler = &handler;
    env.ProjectsDirectory = dir.path() / "Projects";
    TSingleFileProject project(env);
    project.SetFileName(dir.path() / "Projects" / "SFP" / "Trip" / "Trip.SFP");
    // The project directory must exist before anything is saved into it.
    fs::create_directories(project.ProjectDirectory());

    auto make = [&] {
        auto chart = std::make_unique<TSignalChartData>();
        chart->AddSignalForUnit(SignalDefinitionManager().BuiltInUnit("Celsius"));
        chart->AppendPoint(0, 1, 40000, 12.5);
        chart->AddHistory("UnSaved", "EXT", "Extract");
        chart->SetProject(&project);
        return chart;
    };
    auto first = make();
    // The prefix is read before the move; saved files are named "Trip_" + prefix + a running
    // number.
    const std::string prefix = first->NamePrefix();
    bool saved = false;
    // SaveIntoProject takes ownership and returns the saved document, and the passed text becomes
    // its alias in the project.
    TWavesifterResultData* a = SaveIntoProject(std::move(first), "first", &saved);
    EXPECT_TRUE(saved);
    TWavesifterResultData* b = SaveIntoProject(make(), "second", &saved);
    // The second save picks number 2 instead of overwriting number 1.
    EXPECT_EQ(a->FileName(), project.ProjectDirectory() / ("Trip_" + prefix + "1.SDX"));
    EXPECT_EQ(b->FileName(), project.ProjectDirectory() / ("Trip_" + prefix + "2.SDX"));
    // Saving renamed the "UnSaved" history source to the new file name.
    EXPECT_EQ(a->OperationHistory()[0].Source, "\\Trip_" + prefix + "1.SDX");
    ASSERT_EQ(project.FileCount(), 2);
    EXPECT_EQ(project.GetAlias(1), "second");
    // The saved document is registered with the environment's file handler, and the project file
    // itself is written.
    EXPECT_EQ(handler.Find(b->FileName()), b);
    EXPECT_TRUE(fs::exists(project.FileName()));
}

} // namespace
} // namespace ws
