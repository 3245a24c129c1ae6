/*
 * Tests ImportTextFile, which reads a semicolon-separated text file into a single-file project
 * under home/Projects/SFP/<name> with one .DAT data file. The first test reads both files back to
 * check what was written. Each test builds its request with Request and runs it against a
 * TCommandProjects manager rooted in a temporary home. The failure tests compare snapshots of that
 * home before and after, to show that refused, failed, stopped or cancelled imports leave it
 * exactly as it was. SetUp resets the regional settings so that comma decimals and dotted dates
 * parse the same way in every test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_projects.h"
#include "app/text_import.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "project/single_file_project.h"
#include "support/dir_snapshot.h"
#include "support/import_support.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// Semicolons, comma decimals, a title line: three rows of two channels.
constexpr const char* Good = "Nr;Time;Temp;Depth\r\n1;01.06.2009 12:00:00;10,5;3,1\r\n"
                             "2;01.06.2009 12:00:10;10,7;3,3\r\n3;01.06.2009 12:00:20;10,9;3,5\r\n";

// Builds the request every test starts from. The first column is read as a measurement number, and
// Overwrite is false, so an existing project of that name is kept; tests that need replacement set
// it to true afterwards.
TTextImportRequest Request(const fs::path& source, const std::string& name) {
    TTextImportRequest r;
    r.SourceFile = source;
    r.Name = name;
    r.Settings.Separator = TImportSeparator::Semicolon;
    r.Settings.MeasurementNumbers = true;
    // One unit per value column of Good, in column order: Temp takes Celsius and Depth takes
    // Meter.
    r.Channels = wstest::Channels(SignalDefinitionManager(), {"Celsius", "Meter"});
    r.Overwrite = false;
    return r;
}

class TextImportTest : public ::testing::Test {
protected:
    // Runs before each test so that a regional setting changed by an earlier test cannot alter how
    // decimals and dates are parsed.
    void SetUp() override { SetRegional(RegionalSettings{}); }
    // Members initialise in declaration order: the temporary folder first, then home_ below it,
    // then the project manager rooted at home_. Reordering these lines would build projects_ on an
    // unset path.
    wstest::TempDir dir_{"app-textimport"};
    fs::path home_ = dir_.path() / "home";
    TCommandProjects projects_{home_};
};

} // namespace

// The project lands at home/Projects/SFP/<Name>/<Name>.SFP, while the data file takes the source's
// stem with .DAT, so "trip.txt" becomes "trip.DAT". The comments name the source path.
TEST_F(TextImportTest, MakesTheProjectWithTheImportedData) {
    const fs::path source = dir_.Write("trip.txt", Good);
    const TTextImportResult r = ImportTextFile(projects_.Manager(), Request(source, "Trip"));
    ASSERT_NE(r.Project, nullptr);
    const fs::path sfp = home_ / "Projects" / "SFP" / "Trip" / "Trip.SFP";
    EXPECT_EQ(r.ProjectFile, sfp);
    EXPECT_EQ(r.Summary.Rows, 3);

    TProjectEnvironment env;
    TSingleFileProject read(env);
    read.Load(sfp);
    EXPECT_EQ(read.Name, "Trip");
    EXPECT_EQ(read.Comments, "Imported data from: " + source.string());
    ASSERT_EQ(read.FileCount(), 1);
    EXPECT_EQ(read.File(0), "trip.DAT");

    // The data file is reopened through the generic document factory. It must come back as a
    // signal document with one array per channel, so array 1 is Depth (3.1 first, 3.5 third) and
    // array 0's third time is 12:00:20.
    ResultDataPtr doc = OpenDocument(sfp.parent_path() / "trip.DAT", LoadFull, AllFileKinds, nullptr);
    const auto* signal = dynamic_cast<const TSignalDocument*>(doc.get());
    ASSERT_NE(signal, nullptr);
    ASSERT_EQ(signal->ArrayCount(), 2);
    ASSERT_EQ(signal->PointCount(1), 3);
    EXPECT_DOUBLE_EQ(signal->Point(1, 0).Value, 3.1);
    EXPECT_DOUBLE_EQ(signal->Point(1, 2).Value, 3.5);
    EXPECT_NEAR(signal->Point(0, 2).Time, wstest::At(2009, 6, 1, 12, 0, 20), 1e-11);
}

// A first import creates Trip before the snapshot is taken. Every case then imports with Overwrite
// on and must throw the exact message while leaving home unchanged. The "BadLineOverwriting" case
// shows that a parse error in the new data does not remove the old Trip project.
TEST_F(TextImportTest, AFailedImportLeavesTheOldProjectAndNoNewOne) {
    const fs::path source = dir_.Write("trip.txt", Good);
    ASSERT_NE(ImportTextFile(projects_.Manager(), Request(source, "Trip")).Project, nullptr);
    const fs::path bad = dir_.Write("bad.txt", "1;01.06.2009 12:00:00;1,5;2,5\n12a;01.06.2009 12:00:01;1;2\n");
    const auto before = wstest::SnapshotOf(home_);

    struct Case {
        const char* Name;
        fs::path Source;
        std::string ProjectName;
        std::string Message;
    };
    // The existing Trip project's own data file: importing it into Trip would write the output
    // over its input.
    const fs::path own = home_ / "Projects" / "SFP" / "Trip" / "trip.DAT";
    const std::vector<Case> cases = {
        {"BadLineOverwriting", bad, "Trip",
         bad.string() + ": 2: Non-numeric measurement number \"12a\"\nFailed in line 2: 12a;01.06.2009 12:00:01;1;2"},
        {"BadLineNewName", bad, "Other",
         bad.string() + ": 2: Non-numeric measurement number \"12a\"\nFailed in line 2: 12a;01.06.2009 12:00:01;1;2"},
        {"ParentName", source, "..", "Invalid project name: \"..\""},
        {"SeparatorInName", source, "a/b", "Invalid project name: \"a/b\""},
        {"Missing", dir_ / "none.txt", "Trip", "File not found: " + (dir_ / "none.txt").string()},
        {"TargetIsSource", own, "Trip",
         "Cannot import " + own.string() + ": the project's data file would replace the file being imported"},
    };
    // SCOPED_TRACE puts the case name on any failure. The snapshot is compared inside the loop, so
    // a case that leaves something behind is identified by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextImportRequest r = Request(c.Source, c.ProjectName);
        r.Overwrite = true;
        try {
            ImportTextFile(projects_.Manager(), r);
            // Reached only when the import did not throw.
            ADD_FAILURE() << "imported";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
        EXPECT_EQ(wstest::SnapshotOf(home_), before);
    }
}

// Without Overwrite, an import onto an existing name returns a null Project rather than throwing,
// and writes nothing. The same request with Overwrite then succeeds.
TEST_F(TextImportTest, AnExistingProjectIsKeptUnlessOverwriteIsAsked) {
    const fs::path source = dir_.Write("trip.txt", Good);
    ASSERT_NE(ImportTextFile(projects_.Manager(), Request(source, "Trip")).Project, nullptr);
    const auto before = wstest::SnapshotOf(home_);
    const TTextImportResult kept = ImportTextFile(projects_.Manager(), Request(source, "Trip"));
    EXPECT_EQ(kept.Project, nullptr);
    EXPECT_EQ(wstest::SnapshotOf(home_), before);
    TTextImportRequest again = Request(source, "Trip");
    again.Overwrite = true;
    EXPECT_NE(ImportTextFile(projects_.Manager(), again).Project, nullptr);
}

// A long import reports its progress as it reads and stops when the operation is stopped, leaving no
// data file and no project.
TEST_F(TextImportTest, ProgressMovesAndAStopLeavesNothing) {
    std::string text = "Nr;Time;Temp;Depth\r\n";
    for (int i = 1; i <= 20000; ++i)  // 4096 lines between progress reports: several reports
        text += std::to_string(i) + ";01.06.2009 12:00:00;10,5;3,1\r\n";
    const fs::path source = dir_.Write("long.txt", text);
    std::vector<double> seen;
    TTextImportRequest r = Request(source, "Long");
    // Records each report as a done/total fraction; returning true lets the import go on.
    r.Progress = [&](int64_t done, int64_t total) {
        seen.push_back(static_cast<double>(done) / static_cast<double>(total));
        return true;
    };
    ASSERT_NE(ImportTextFile(projects_.Manager(), r).Project, nullptr);
    // At least five reports, never decreasing, with the last one at exactly 1.0, so the final
    // report covers the whole file.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    // Stopped at the third report: cancelled, and the project folder holds nothing of it.
    const auto before = wstest::SnapshotOf(home_);
    SetStopTrip("Import", 3);
    EXPECT_THROW(ImportTextFile(projects_.Manager(), Request(source, "Stopped")), eCancelled);
    // Both the trip and the stop request it raised are cleared, so the later import in this test
    // is not stopped as well.
    ClearStopTrip();
    ClearStopRequest();
    // Not only the files but the project's folder itself must be gone.
    EXPECT_FALSE(fs::exists(home_ / "Projects" / "SFP" / "Stopped"));
    EXPECT_EQ(wstest::SnapshotOf(home_), before) << wstest::SnapshotDifference(before, wstest::SnapshotOf(home_));

    // The cancel of the request's own progress does the same.
    TTextImportRequest cancelled = Request(source, "Cancelled");
    // Returns false for any report with done above zero, so the import is cancelled once reading
    // has started.
    cancelled.Progress = [](int64_t done, int64_t) { return done == 0; };
    EXPECT_THROW(ImportTextFile(projects_.Manager(), cancelled), eCancelled);
    EXPECT_FALSE(fs::exists(home_ / "Projects" / "SFP" / "Cancelled"));
}
