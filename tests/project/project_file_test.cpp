/*
 * Tests how single-file and multi-file projects write and read their text files. The fixture
 * points a TProjectEnvironment at a temporary Projects folder, with a recording user interface and
 * a file handler. SfpPath gives Projects/SFP/<name>/<name>.SFP. Each test writes a file, either
 * directly or through Save, then loads it and compares. RegionalGuard sets the machine's regional
 * settings for a scope, so a file written under one setup can be read under another. The cases
 * cover locale and date handling, line endings, lines the reader does not know, damaged or
 * escaping file names, external files, members of a multi-file project, and random byte mutations.
 */
#include <gtest/gtest.h>

#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "model/signal_definition_manager.h"
#include "project/file_handler.h"
#include "project/multi_file_project.h"
#include "project/project_paths.h"
#include "project/single_file_project.h"
#include "support/recording_ui.h"
#include "support/regional_fixture.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::TempDir;
using wstest::TRecordingUserInterface;
using wstest::ReadAll;
using wstest::WriteAll;

using test::RegionalGuard;

// The two machines of the round trip: their date formats are the ones the project file stores.
RegionalSettings CommaMachine() {
    // The writing machine: comma decimals and day-first dates with dots.
    RegionalSettings rs;
    rs.DecimalSeparator = ',';
    rs.ThousandSeparator = '.';
    rs.DateSeparator = '.';
    rs.ShortDateFormat = "dd.mm.yyyy";
    rs.LongTimeFormat = "hh:nn:ss";
    return rs;
}

// The reading machine: dot decimals and month-first dates with slashes, so a date read with the
// machine's own order would swap day and month.
RegionalSettings DotMachine() {
    RegionalSettings rs;
    rs.DecimalSeparator = '.';
    rs.ThousandSeparator = ',';
    rs.DateSeparator = '/';
    rs.ShortDateFormat = "mm/dd/yyyy";
    rs.LongTimeFormat = "hh:nn:ss";
    return rs;
}

class ProjectFileTest : public ::testing::Test {
protected:
    ProjectFileTest() : dir_("projfile") {
        env_.ProjectsDirectory = dir_.path() / "Projects";
        env_.UserInterface = &ui_;
        env_.FileHandler = &handler_;
        // Only Trip's folder exists up front; other tests create the folders they need.
        fs::create_directories(env_.ProjectsDirectory / "SFP" / "Trip");
    }
    fs::path SfpPath(const std::string& name) { return env_.ProjectsDirectory / "SFP" / name / (name + ".SFP"); }
    // A project file with the header lines every written file has, plus the given lines.
    std::string Minimal(const std::string& type, const std::string& extra) {
        // The type is passed as raw text so tests can give a wrong type, or one in a different
        // case.
        return "Name Trip\r\nFormatVersion 1\r\nProjectType " + type + "\r\n" + extra;
    }

    TempDir dir_;
    TRecordingUserInterface ui_;
    tFileHandler handler_;
    TProjectEnvironment env_;
};

TEST_F(ProjectFileTest, WrittenOnACommaMachineReadsBackOnADotMachine) {
    // Day and month are both 12 or less, so reading the date with the wrong order would still
    // parse, but as 4 March.
    const TDateTime created = EncodeDate(2010, 4, 3) + EncodeTime(10, 20, 30, 0);  // 3 April: d-m-y vs m-d-y differ
    const fs::path file = SfpPath("Trip");
    {
        RegionalGuard g(CommaMachine());
        TSingleFileProject p(env_);  // takes the regional settings as its locale
        p.SetFileName(file);
        p.Name = "Trip";
        p.Comments = "first line\nsecond line";
        p.Created = created;
        p.LastCutStart = 40000.5;
        p.LastCutEnd = 40001.25;
        // The fields, in order: period type 4, period value 6, interpolate true, time-weighted
        // false, empty periods true, as checked after reading.
        p.LastStatistics = {4, 6, true, false, true};
        p.Save();
        const std::string text = ReadAll(file);
        // The date is stored in the writing machine's format, and the locale lines beside it tell
        // a reader how to parse it.
        EXPECT_NE(text.find("Created-at 03.04.2010 10:20:30\r\n"), std::string::npos);
        EXPECT_NE(text.find("Last-Cut-Start 40000,5\r\n"), std::string::npos);
        // A line break in the comments is stored as the marker ";$NL#", so the value stays on one
        // line.
        EXPECT_NE(text.find("Comments first line;$NL#second line\r\n"), std::string::npos);
        EXPECT_NE(text.find("LocaleDecimalSeparator ,\r\n"), std::string::npos);
        // A true flag is written as -1.
        EXPECT_NE(text.find("Last-Statistics-Interpolate -1\r\n"), std::string::npos);
        EXPECT_NE(text.find("FormatVersion 1\r\nProjectType SFP\r\n"), std::string::npos);
    }
    RegionalGuard g(DotMachine());
    TSingleFileProject back(env_);
    // The dot machine reads the file with the locale stored in the file, not its own settings.
    back.Load(file);
    EXPECT_EQ(back.Name, "Trip");
    EXPECT_DOUBLE_EQ(back.Created, created);
    EXPECT_DOUBLE_EQ(back.LastCutStart, 40000.5);
    EXPECT_DOUBLE_EQ(back.LastCutEnd, 40001.25);
    EXPECT_EQ(back.Comments, "first line\nsecond line");
    EXPECT_EQ(back.LastStatistics.PeriodType, 4);
    EXPECT_EQ(back.LastStatistics.PeriodValue, 6);
    EXPECT_TRUE(back.LastStatistics.Interpolate);
    EXPECT_FALSE(back.LastStatistics.TimeWeighted);
    EXPECT_TRUE(back.LastStatistics.EmptyPeriods);
    EXPECT_EQ(back.Locale.DecimalSeparator, ',');
    // Loading a file written by another locale asks the user nothing.
    EXPECT_TRUE(ui_.Questions.empty());
}

TEST_F(ProjectFileTest, LocaleLinesAreReadInOrderAndNamesAssigned) {
    const fs::path file = SfpPath("Trip");
    // The locale lines come before Name, one key is lower case, and the type is "sfp"; all of
    // these load.
    WriteAll(file, "LocaleDateSeparator -\r\nLocaleShortDateFormat yyyy-mm-dd\r\n"
                   "LocaleShortMonthNames jan feb mar\r\nlocaledecimalseparator ,\r\n" +
                       Minimal("sfp", "Created-at 2011-12-24 08:00:00\r\nLast-Cut-Start 1.5\r\n"));
    TSingleFileProject p(env_);
    p.Load(file);
    EXPECT_EQ(p.Locale.ShortMonthNames[0], "jan");
    EXPECT_EQ(p.Locale.ShortMonthNames[2], "mar");
    // Three names replace the first three months; the fourth keeps the default "Apr".
    EXPECT_EQ(p.Locale.ShortMonthNames[3], "Apr");  // fewer names: the rest stay
    // The date line follows the locale lines, so it is read with the yyyy-mm-dd format set just
    // before.
    EXPECT_DOUBLE_EQ(p.Created, EncodeDate(2011, 12, 24) + EncodeTime(8, 0, 0, 0));
    // The project's separator is ",", yet a dot still reads.
    EXPECT_DOUBLE_EQ(p.LastCutStart, 1.5);
}

TEST_F(ProjectFileTest, WrongProjectTypeIsRefused) {
    const fs::path sfp = SfpPath("Trip");
    WriteAll(sfp, Minimal("MFP", ""));
    TSingleFileProject p(env_);
    try {
        p.Load(sfp);
        FAIL() << "loaded";
    } catch (const Error& e) {
        // The message quotes the type found, then the type expected.
        EXPECT_STREQ(e.what(), "Invalid project type \"MFP\" expected \"SFP\"");
    }
    const fs::path mfp = env_.ProjectsDirectory / "X.MFP";
    WriteAll(mfp, Minimal("SFP", ""));
    TMultiFileProject m(env_);
    try {
        m.Load(mfp);
        FAIL() << "loaded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid project type \"SFP\" expected \"MFP\"");
    }
    // The extension decides which class may read the file.
    TSingleFileProject wrong(env_);
    // The file's contents say SFP, but its .MFP extension alone makes the single-file class refuse
    // it.
    EXPECT_THROW(wrong.Load(mfp), Error);
}

TEST_F(ProjectFileTest, FilesSignalInfosAndShortAliasList) {
    const fs::path file = SfpPath("Trip");
    WriteAll(file, Minimal("SFP", "File 0 Trip.DAT\r\nSignalInfo 0 #\r\nAlias Logger data\r\n"
                                  "File 1 Trip_T S1.SDX\r\nSignalInfo 1 T\r\n"
                                  "Description old text\r\nComment more\r\n"));
    TSingleFileProject p(env_);
    p.Load(file);
    ASSERT_EQ(p.FileCount(), 2);
    // Everything after the index is the file name, inner blanks included.
    EXPECT_EQ(p.File(1), "Trip_T S1.SDX");  // blanks of a file name survive
    EXPECT_EQ(p.SignalInfo(1), "T");
    EXPECT_EQ(p.GetAlias(0), "Logger data");
    // There is only one Alias line, so the second file's alias is padded with its file name.
    EXPECT_EQ(p.GetAlias(1), "Trip_T S1.SDX");  // padded with the file name
    // Each Description or Comment line adds one line to the comments, with its own trailing line
    // break.
    EXPECT_EQ(p.Comments, "old text\nmore\n");
    // A member path is resolved against the project file's folder.
    EXPECT_EQ(p.FilePath(0), file.parent_path() / "Trip.DAT");

    // Saved and read again: the same lists.
    p.Save();
    TSingleFileProject q(env_);
    q.Load(file);
    ASSERT_EQ(q.FileCount(), 2);
    EXPECT_EQ(q.GetAlias(1), "Trip_T S1.SDX");
    EXPECT_EQ(q.SignalInfo(0), "#");
}

// A project file edited on another system reads the same with LF or CR line ends.
TEST_F(ProjectFileTest, AnyLineEndReadsTheSame) {
    const std::string crLf = Minimal("SFP", "File 0 Trip.DAT\r\nSignalInfo 0 #\r\nAlias Logger data\r\n"
                                            "File 1 Trip_T S1.SDX\r\nSignalInfo 1 T\r\nDescription old text\r\n");
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        std::string text;
        // Each "\r\n" is replaced by the chosen ending. The text after the last one is not copied,
        // but Minimal's text ends in "\r\n", so nothing is lost.
        for (size_t pos = 0, at; (at = crLf.find("\r\n", pos)) != std::string::npos; pos = at + 2)
            text.append(crLf, pos, at - pos).append(end);
        const fs::path file = SfpPath("Trip");
        WriteAll(file, text);
        TSingleFileProject p(env_);
        p.Load(file);
        // Labels each failure with the line ending it used.
        const std::string name = testing::PrintToString(std::string(end));
        EXPECT_EQ(p.Name, "Trip") << name;
        ASSERT_EQ(p.FileCount(), 2) << name;
        EXPECT_EQ(p.File(1), "Trip_T S1.SDX") << name;
        EXPECT_EQ(p.SignalInfo(1), "T") << name;
        EXPECT_EQ(p.GetAlias(0), "Logger data") << name;
        EXPECT_EQ(p.Comments, "old text\n") << name;
    }
}

TEST_F(ProjectFileTest, UnknownLinesSurviveLoadAndSaveWithOneWarning) {
    // Lines another version wrote: kept byte for byte after the known lines, in their order.
    const std::string unknown = "View 1 2 3\r\nColour-Scheme dark; caf\xe9\r\nView 4\r\n";
    const fs::path file = SfpPath("Trip");
    // The unknown lines are interleaved with a known File line; after saving they follow all known
    // lines, in their original order.
    WriteAll(file, Minimal("SFP", "View 1 2 3\r\nFile 0 Trip.DAT\r\nColour-Scheme dark; caf\xe9\r\nView 4\r\n"));
    TSingleFileProject p(env_);
    p.Load(file);
    EXPECT_TRUE(ui_.Questions.empty());
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_NE(ui_.Messages[0].Text.find(file.string()), std::string::npos) << ui_.Messages[0].Text;
    // There is one warning for the whole file, naming it and counting the 3 lines; no question is
    // asked.
    EXPECT_NE(ui_.Messages[0].Text.find(" 3 line(s)"), std::string::npos) << ui_.Messages[0].Text;
    EXPECT_EQ(p.FileCount(), 1);
    p.Save();
    const std::string saved = ReadAll(file);
    ASSERT_GE(saved.size(), unknown.size());
    EXPECT_EQ(saved.substr(saved.size() - unknown.size()), unknown);
    // A second round changes nothing of them.
    TSingleFileProject q(env_);
    q.Load(file);
    q.Save();
    const std::string again = ReadAll(file);
    EXPECT_EQ(again.substr(again.size() - unknown.size()), unknown);
    // Loading and saving a second time neither duplicates nor drops any unknown line.
    EXPECT_EQ(q.UnknownLines().size(), 3u);
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndLeftAsTheyWere) {
    const std::string good = Minimal("SFP", "File 0 Trip.DAT\r\nSignalInfo 0 #\r\nAlias Trip.DAT\r\n");
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // part of the error text
    } cases[] = {
        {"empty", "", "empty"},
        {"cut in the middle of a line", good.substr(0, good.size() - 5), "truncated"},
        {"cut before the type", std::string("Name Trip\r\n"), "project type is missing"},
        {"binary bytes", std::string("Name Trip\r\n\0\0\x01\x02", 15) + "\r\n", "not a text file"},
        {"signal infos cut off",
         Minimal("SFP", "File 0 A.DAT\r\nSignalInfo 0 #\r\nFile 1 B.SDX\r\n"), "differ in length"},
        {"a member name that leaves the folder", Minimal("SFP", "File 0 ..\\..\\etc\\passwd\r\n"),
         "Invalid file name"},
        {"unreadable date", Minimal("SFP", "Created-at tomorrow\r\n"), "Invalid date"},
    };
    for (const auto& c : cases) {
        const fs::path file = SfpPath("Trip");
        WriteAll(file, c.bytes);
        TSingleFileProject p(env_);
        try {
            p.Load(file);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // A failed load leaves the file's bytes untouched.
        EXPECT_EQ(ReadAll(file), c.bytes) << c.what;
    }
    TSingleFileProject p(env_);
    // A project file that does not exist throws rather than giving an empty project.
    EXPECT_THROW(p.Load(SfpPath("Nothing")), Error);
}

TEST_F(ProjectFileTest, RemoveFileDeletesOnlyInsideTheProjectFolder) {
    const fs::path file = SfpPath("Trip");
    const fs::path dir = file.parent_path();
    WriteAll(dir / "Trip_TS1.SDX", "x");
    WriteAll(dir / "Trip_TS1.SDX.BIN", "x");
    // The chart file's .BIN and .SCT companions sit beside it.
    WriteAll(dir / "Trip_TS1.SDX.SCT", "x");
    WriteAll(dir / "Keep.DAT", "x");
    WriteAll(file, Minimal("SFP", "File 0 Keep.DAT\r\nSignalInfo 0 #\r\nFile 1 Trip_TS1.SDX\r\nSignalInfo 1 T\r\n"));
    TSingleFileProject p(env_);
    p.Load(file);
    // Removing index 1 with deletion on removes the chart file and both companions. The remaining
    // entries shift down, so index 0 keeps "#".
    p.RemoveFile(1, true);
    EXPECT_FALSE(fs::exists(dir / "Trip_TS1.SDX"));
    EXPECT_FALSE(fs::exists(dir / "Trip_TS1.SDX.BIN"));
    EXPECT_FALSE(fs::exists(dir / "Trip_TS1.SDX.SCT"));
    EXPECT_TRUE(fs::exists(dir / "Keep.DAT"));
    ASSERT_EQ(p.FileCount(), 1);
    EXPECT_EQ(p.SignalInfo(0), "#");

    // A file outside the folder named in a damaged project file is never reached.
    const fs::path outside = dir_.path() / "victim.txt";
    WriteAll(outside, "precious");
    WriteAll(file, Minimal("SFP", "File 0 ../../../victim.txt\r\n"));
    TSingleFileProject bad(env_);
    EXPECT_THROW(bad.Load(file), Error);
    // After the refused load, no file entry is left that a later removal could reach.
    EXPECT_EQ(bad.FileCount(), 0);
    EXPECT_EQ(ReadAll(outside), "precious");
}

TEST_F(ProjectFileTest, ExternalFilesAreKeptOnceWithTheirAlias) {
    const fs::path file = SfpPath("Trip");
    // The second path differs from the first only in case and is treated as the same file. The
    // third has no alias line and takes its file name.
    WriteAll(file, Minimal("SFP", "ExternalPath C:\\Data\\Other.SDX\r\nExternalAlias Other chart\r\n"
                                  "ExternalPath c:\\data\\other.sdx\r\nExternalPath D:\\x\\Second.SDX\r\n"));
    TSingleFileProject p(env_);
    p.Load(file);
    ASSERT_EQ(p.ExternalCount(), 2);
    EXPECT_EQ(p.GetExternalAlias(0), "Other chart");
    EXPECT_EQ(p.GetExternalAlias(1), "Second.SDX");
    // An index past the end gives an empty alias instead of throwing.
    EXPECT_EQ(p.GetExternalAlias(5), "");
    p.Save();
    // The kept entry is saved with its first spelling and its alias.
    EXPECT_NE(ReadAll(file).find("ExternalPath C:\\Data\\Other.SDX\r\nExternalAlias Other chart\r\n"),
              std::string::npos);
}

TEST_F(ProjectFileTest, MultiFileMembersResolveBelowProjectsAndDuplicatesCollapse) {
    // Two members on disk, one line repeated, one member missing.
    for (const char* n : {"A", "B"}) {
        fs::create_directories(SfpPath(n).parent_path());
        WriteAll(SfpPath(n), Minimal("SFP", ""));
    }
    const fs::path mfp = env_.ProjectsDirectory / "MFP" / "Group" / "Group.MFP";
    fs::create_directories(mfp.parent_path());
    WriteAll(mfp, Minimal("MFP", "SingleFileProject 0 SFP\\A\\A.SFP\r\n"
                                 "SingleFileProject 1 SFP\\A\\A.SFP\r\n"
                                 "SingleFileProject 2 C:\\Program Files\\Old\\Projects\\SFP\\B\\B.SFP\r\n"
                                 "SingleFileProject 3 SFP\\Gone\\Gone.SFP\r\n"));
    TMultiFileProject m(env_);
    m.Load(mfp);
    // The repeated line collapses, leaving A, B and Gone.
    ASSERT_EQ(m.MemberCount(), 3);
    EXPECT_EQ(m.Member(0)->FileName(), SfpPath("A"));
    EXPECT_EQ(m.Member(1)->FileName(), SfpPath("B"));  // the other installation's path, found here
    EXPECT_TRUE(m.MemberError(0).empty());
    // The missing member still takes a place in the list, with an error text instead of a loaded
    // project.
    EXPECT_FALSE(m.MemberError(2).empty());
    ASSERT_EQ(m.MissingMembers().size(), 1u);
    EXPECT_NE(m.MissingMembers()[0].find("Gone.SFP"), std::string::npos);

    // The missing member keeps its path through a save; paths below Projects are stored relative.
    m.Save();
    const std::string text = ReadAll(mfp);
    EXPECT_NE(text.find("SingleFileProject 0 SFP\\A\\A.SFP\r\n"), std::string::npos);
    // Indices are renumbered on save, and B's foreign absolute path is stored relative to
    // Projects.
    EXPECT_NE(text.find("SingleFileProject 1 SFP\\B\\B.SFP\r\n"), std::string::npos);
    EXPECT_NE(text.find("SingleFileProject 2 SFP\\Gone\\Gone.SFP\r\n"), std::string::npos);

    m.RemoveMember(1);
    EXPECT_EQ(m.MemberCount(), 2);
    // Removing B moves Gone to index 1.
    EXPECT_EQ(m.Member(1)->FileName().filename(), "Gone.SFP");
}

TEST_F(ProjectFileTest, AddDataListsTheDocumentOnceAndOwnsIt) {
    const fs::path file = SfpPath("Trip");
    TSingleFileProject p(env_);
    p.SetFileName(file);
    TSignalChartData chart;
    chart.AddSignalForUnit(SignalDefinitionManager().BuiltInUnit("Celsius"));
    chart.SetFileName(file.parent_path() / "Trip_TS1.SDX");
    chart.SetDescription("Temperature chart");
    // AddData links the chart to the project, takes the signal info from its kind letter and uses
    // its description as the alias.
    p.AddData(chart);
    EXPECT_EQ(chart.Project(), &p);
    ASSERT_EQ(p.FileCount(), 1);
    EXPECT_EQ(p.SignalInfo(0), std::string(1, chart.KindLetter()));
    EXPECT_EQ(p.GetAlias(0), "Temperature chart");
    try {
        p.AddData(chart);
        FAIL() << "added twice";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "File already in project");
    }
    // A document loaded only as a summary is refused, even under a new file name.
    TSignalChartData partial(LoadSummary);
    partial.SetFileName(file.parent_path() / "Other.SDX");
    try {
        p.AddData(partial);
        FAIL() << "added a partly loaded document";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid file type");
    }
}

TEST_F(ProjectFileTest, SaveFailsCleanlyWhenTheFolderCannotBeMade) {
    const fs::path blocker = dir_.path() / "blocker";
    // A plain file stands where the project folder should be created, so creating the folder
    // fails.
    WriteAll(blocker, "a file where a folder should go");
    TSingleFileProject p(env_);
    p.SetFileName(blocker / "P" / "P.SFP");
    EXPECT_THROW(p.Save(), Error);
    // A failed save leaves LastSaved at 0.
    EXPECT_EQ(p.LastSaved, 0);
    TSingleFileProject unnamed(env_);
    // A project with no file name cannot be saved.
    EXPECT_THROW(unnamed.Save(), Error);
}

TEST_F(ProjectFileTest, NonAsciiSeparatorsAndLineBreaksInValuesSurvive) {
    const fs::path file = SfpPath("Trip");
    TSingleFileProject p(env_);
    p.SetFileName(file);
    p.Locale.ThousandSeparator = '\xA0';  // no-break space, as French settings have it
    p.Name = "two\nlines";
    p.Save();
    const std::string bytes = ReadAll(file);
    // The project file holds the single byte 0xA0.
    EXPECT_NE(bytes.find("LocaleThousandSeparator \xA0\r\n"), std::string::npos);  // one Windows-1252 byte
    // A line break in the name becomes a blank when saved, and is not restored on reading, unlike
    // the comment marker.
    EXPECT_NE(bytes.find("Name two lines\r\n"), std::string::npos);
    TSingleFileProject back(env_);
    back.Load(file);
    EXPECT_EQ(back.Locale.ThousandSeparator, '\xA0');
    EXPECT_EQ(back.Name, "two lines");
}

TEST_F(ProjectFileTest, MutatedProjectFilesEndInACleanError) {
    // Deterministic mutations of a valid file: every load either succeeds or throws ws::Error.
    TSingleFileProject source(env_);
    const fs::path file = SfpPath("Trip");
    source.SetFileName(file);
    source.Name = "Trip";
    source.Comments = "a\nb";
    source.Save();
    const std::string good = ReadAll(file);
    // A xorshift generator with fixed shifts and a fixed seed gives the same 300 mutated files on
    // every run.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int loaded = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // Each round applies between 1 and 4 edits.
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = next() % bytes.size();
            switch (next() % 3) {
            case 0: bytes[at] = static_cast<char>(next() & 0xFF); break;
            case 1: bytes.erase(at, 1 + next() % 20); break;
            default: bytes.insert(at, 1, static_cast<char>(" \r\n;#\\/."[next() % 9])); break;
            }
            // An empty buffer would make the next "% bytes.size()" divide by zero, so it is
            // refilled with one byte.
            if (bytes.empty()) bytes = "x";
        }
        WriteAll(file, bytes);
        TSingleFileProject p(env_);
        try {
            p.Load(file);
            ++loaded;
        } catch (const Error&) {
            ++refused;
        }
    }
    // Both outcomes occur, and nothing else (another exception type or a crash fails the test).
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace ws
