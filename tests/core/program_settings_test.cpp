/*
 * Tests for TProgramSettings, which loads the settings file under a data root, exposes typed
 * values with defaults, recent projects and level templates, and writes them back with Save.
 * TempRoot gives each test a fresh root with its layout made by CreateDataLayout and can place
 * hand-written text at SettingsFilePath. Template builds a level template whose Count follows its
 * Lower list. Most tests construct a settings object, change it and save, then construct a second
 * object on the same root to read it back. Some tests open the file with a plain TIniFile to check
 * its sections and keys directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/atomic_file.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {
// A data root with its layout.
struct TempRoot {
    // dir is declared before path because members are initialised in declaration order, and path
    // is taken from dir.
    wstest::TempDir dir{"settings"};
    fs::path path = dir.path();
    TempRoot() { CreateDataLayout(path); }
    // Replaces the whole settings file, so a test controls the exact starting content.
    void WriteSettings(const std::string& text) const { WriteFileAtomic(SettingsFilePath(path), text); }
};

// Count is set from the size of Lower, and every call here passes Upper lists of the same length.
TLevelTemplate Template(const std::string& name, std::vector<double> lower, std::vector<double> upper,
                        const std::string& description = "") {
    TLevelTemplate t;
    t.Name = name;
    t.Lower = std::move(lower);
    t.Upper = std::move(upper);
    t.Count = static_cast<int32_t>(t.Lower.size());
    t.Description = description;
    return t;
}
} // namespace

// Without a settings file every value comes from the built-in defaults, and the projects folder
// and ini path are derived from the root.
TEST(ProgramSettings, DefaultsWithoutAFile) {
    TempRoot root;
    TProgramSettings s(root.path);
    EXPECT_EQ(s.Top(), 0);
    EXPECT_EQ(s.Left(), 0);
    EXPECT_EQ(s.Width(), 700);
    EXPECT_EQ(s.Height(), 400);
    EXPECT_EQ(s.WindowState(), 2);  // maximised
    EXPECT_EQ(s.KelpnetDirectory(), "");
    EXPECT_EQ(s.PatternNumberMaximum(), 10);
    EXPECT_TRUE(s.UseAlias());
    EXPECT_TRUE(s.RecentProjects().empty());
    EXPECT_EQ(s.LevelTemplateCount(), 0);
    EXPECT_EQ(s.ProjectsDirectory(), root.path / "Projects");
    EXPECT_EQ(s.IniFile().FileName(), root.path / "settings" / "wavesifter.ini");
}

TEST(ProgramSettings, FileWithoutPlacementGivesTheDefaultWindow) {
    TempRoot root;
    // The file has other sections but no [Placement], so the window keeps its defaults, and it
    // stores a pattern maximum of 0.
    root.WriteSettings("[GUI]\r\nUseAlias=0\r\n[PatternGraph]\r\nPatternNumberMaximum=0\r\n");
    TProgramSettings s(root.path);
    EXPECT_EQ(s.Width(), 700);
    EXPECT_EQ(s.Height(), 400);
    EXPECT_EQ(s.WindowState(), 2);
    EXPECT_FALSE(s.UseAlias());
    EXPECT_EQ(s.PatternNumberMaximum(), 10);  // 0 behaves as 10
    // A negative maximum also reads back as 10, while 25 is kept.
    s.SetPatternNumberMaximum(-3);
    EXPECT_EQ(s.PatternNumberMaximum(), 10);
    s.SetPatternNumberMaximum(25);
    EXPECT_EQ(s.PatternNumberMaximum(), 25);
}

TEST(ProgramSettings, StoredPlacementAndZeroWidth) {
    TempRoot root;
    root.WriteSettings("[Placement]\r\nTop=10\r\nLeft=20\r\nWidth=0\r\nHeight=900\r\nWindowState=0\r\n");
    TProgramSettings a(root.path);
    EXPECT_EQ(a.Width(), 700);  // width 0: nothing saved yet, the stored height is not used
    EXPECT_EQ(a.Height(), 400);
    EXPECT_EQ(a.Top(), 10);
    EXPECT_EQ(a.WindowState(), 0);
    // A lower-case section and keys are still found, and with a non-zero width the stored height
    // is used.
    root.WriteSettings("[placement]\r\nwidth=1000\r\nheight=650\r\n");
    TProgramSettings b(root.path);
    EXPECT_EQ(b.Width(), 1000);
    EXPECT_EQ(b.Height(), 650);
}

TEST(ProgramSettings, SaveWritesEveryValueAndReadsBack) {
    TempRoot root;
    {
        TProgramSettings s(root.path);
        s.SetTop(5);
        s.SetLeft(6);
        s.SetWidth(1280);
        s.SetHeight(720);
        s.SetWindowState(0);
        s.SetKelpnetDirectory("/media/logger");
        s.SetUseAlias(false);
        s.SetPatternNumberMaximum(12);
        // Values without a typed accessor can be written through IniFile() and still go out with
        // Save.
        s.IniFile().WriteBool("Settings_General", "ShowAbout", false);
        s.Save();
    }
    const std::string bytes = ReadFileBytes(SettingsFilePath(root.path));
    // Save writes the placement keys together in one [Placement] section, in this order.
    EXPECT_NE(bytes.find("[Placement]\r\nTop=5\r\nLeft=6\r\nWidth=1280\r\nHeight=720\r\nWindowState=0\r\n"),
              std::string::npos);
    // ProjectsDirectory is written even though it was never set, with its root-derived default.
    EXPECT_NE(bytes.find("ProjectsDirectory=" + (root.path / "Projects").string() + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[GUI]\r\nUseAlias=0\r\n"), std::string::npos);
    TProgramSettings back(root.path);
    EXPECT_EQ(back.Top(), 5);
    EXPECT_EQ(back.Width(), 1280);
    EXPECT_EQ(back.Height(), 720);
    EXPECT_EQ(back.WindowState(), 0);
    EXPECT_EQ(back.KelpnetDirectory(), "/media/logger");
    EXPECT_FALSE(back.UseAlias());
    EXPECT_EQ(back.PatternNumberMaximum(), 12);
    EXPECT_FALSE(back.IniFile().ReadBool("Settings_General", "ShowAbout", true));
    // ShowProject was never written, so the default true comes back.
    EXPECT_TRUE(back.IniFile().ReadBool("Settings_General", "ShowProject", true));
}

TEST(ProgramSettings, ElevenProjectsKeepTheTenNewestAndAreWrittenAtOnce) {
    TempRoot root;
    TProgramSettings s(root.path);
    // Eleven adds push out the oldest, project1.
    for (int i = 1; i <= 11; ++i) s.AddRecentProject("/p/project" + std::to_string(i) + ".SFP");
    ASSERT_EQ(s.RecentProjects().size(), 10u);
    EXPECT_EQ(s.RecentProjects().front(), "/p/project11.SFP");
    EXPECT_EQ(s.RecentProjects().back(), "/p/project2.SFP");
    // Written without Save: another reader sees P0..P9, newest first.
    TIniFile disk(SettingsFilePath(root.path));
    // Exactly ten keys are on disk after eleven adds.
    EXPECT_EQ(disk.ReadSection("RecentProjects").size(), 10u);
    EXPECT_EQ(disk.ReadString("RecentProjects", "P0", ""), "/p/project11.SFP");
    EXPECT_EQ(disk.ReadString("RecentProjects", "P9", ""), "/p/project2.SFP");
}

TEST(ProgramSettings, ReopenedProjectMovesToTheTopWithoutDuplicate) {
    TempRoot root;
    TProgramSettings s(root.path);
    for (const char* p : {"/a.SFP", "/b.SFP", "/c.SFP"}) s.AddRecentProject(p);
    // Re-adding /a.SFP moves it to the front and drops its old place, giving a, c, b instead of
    // four entries.
    s.AddRecentProject("/a.SFP");
    EXPECT_EQ(s.RecentProjects(), (std::vector<std::string>{"/a.SFP", "/c.SFP", "/b.SFP"}));
    s.AddRecentProject("/A.SFP");  // exact comparison: another letter case is another entry
    EXPECT_EQ(s.RecentProjects().size(), 4u);
    // A fresh object reads the same four in the same order, so the adds reached the file without
    // Save.
    TProgramSettings back(root.path);
    EXPECT_EQ(back.RecentProjects(), s.RecentProjects());
}

TEST(ProgramSettings, RecentProjectsReadSkipsShortValuesAndDuplicates) {
    TempRoot root;
    // P1=y and P2= are dropped as too short, P4 repeats P0, and P12 is not read either, so only
    // two remain.
    root.WriteSettings("[RecentProjects]\r\nP0=/x.SFP\r\nP1=y\r\nP2=\r\nP3=/z.MFP\r\nP4=/x.SFP\r\nP12=/far.SFP\r\n");
    TProgramSettings s(root.path);
    EXPECT_EQ(s.RecentProjects(), (std::vector<std::string>{"/x.SFP", "/z.MFP"}));
}

TEST(ProgramSettings, LevelTemplatesReplaceInPlaceAndRoundTrip) {
    TempRoot root;
    {
        TProgramSettings s(root.path);
        s.AddLevelTemplate(Template("Dive", {0, 10, 50}, {10, 50, 200}, "dive levels"));
        s.AddLevelTemplate(Template("Temp", {-2, 5}, {5, 30}));
        s.AddLevelTemplate(Template("Light", {0.5}, {1.25}));
        s.AddLevelTemplate(Template("", {1}, {2}));  // empty name: ignored
        // A second Temp replaces the first in its slot rather than being appended.
        s.AddLevelTemplate(Template("Temp", {0, 4, 8, 12}, {4, 8, 12, 16}, "new"));
        ASSERT_EQ(s.LevelTemplateCount(), 3);
        EXPECT_EQ(s.GetLevelTemplate(0).Name, "Dive");
        EXPECT_EQ(s.GetLevelTemplate(1).Name, "Temp");  // replaced where it stood
        EXPECT_EQ(s.GetLevelTemplate(1).Count, 4);
        EXPECT_EQ(s.GetLevelTemplate(2).Name, "Light");
        // Index 3 is past the end and raises ERangeError rather than returning an empty template.
        EXPECT_THROW(s.GetLevelTemplate(3), ERangeError);
        s.Save();
    }
    TProgramSettings back(root.path);
    ASSERT_EQ(back.LevelTemplateCount(), 3);
    TLevelTemplate t;
    ASSERT_TRUE(back.FindLevelTemplate("Temp", t));
    EXPECT_EQ(t.Count, 4);
    EXPECT_EQ(t.Lower, (std::vector<double>{0, 4, 8, 12}));
    EXPECT_EQ(t.Upper, (std::vector<double>{4, 8, 12, 16}));
    EXPECT_EQ(t.Description, "new");
    ASSERT_TRUE(back.FindLevelTemplate("Light", t));
    EXPECT_EQ(t.Lower, (std::vector<double>{0.5}));
    TLevelTemplate untouched = Template("keep", {1}, {2});
    EXPECT_FALSE(back.FindLevelTemplate("temp", untouched));  // case-sensitive; output untouched
    EXPECT_EQ(untouched.Name, "keep");
    // The layout of the sections.
    const TIniFile& ini = back.IniFile();
    EXPECT_EQ(ini.ReadString("LevelTemplateName", "N1", ""), "Temp");
    EXPECT_EQ(ini.ReadInteger("LevelTemplateLevels", "Dive", 0), 3);
    EXPECT_EQ(ini.ReadString("LevelTemplateUpper2", "Dive", ""), "200");
    EXPECT_FALSE(ini.ValueExists("LevelTemplateLower4", "Temp"));
}

TEST(ProgramSettings, RemovedLevelTemplateLeavesTheFileAndStaysRemovedAfterAnotherProgramSaves) {
    TempRoot root;
    {
        TProgramSettings s(root.path);
        s.AddLevelTemplate(Template("Dive", {0, 10}, {10, 50}));
        s.AddLevelTemplate(Template("Temp", {-2, 5}, {5, 30}));
        s.AddLevelTemplate(Template("Light", {0, 1}, {1, 2}));
        s.Save();
    }
    // Two objects loaded from the same saved file stand for two running programs.
    TProgramSettings one(root.path), other(root.path);
    EXPECT_FALSE(one.RemoveLevelTemplate("temp"));  // names are exact
    EXPECT_TRUE(one.RemoveLevelTemplate("Temp"));
    EXPECT_FALSE(one.RemoveLevelTemplate("Temp"));  // already gone
    ASSERT_EQ(one.LevelTemplateCount(), 2);
    // Light moves up to index 1 once Temp is gone.
    EXPECT_EQ(one.GetLevelTemplate(1).Name, "Light");
    // Another program adds one and saves; this program's deletion still holds after its own save.
    other.AddLevelTemplate(Template("Salt", {30, 35}, {35, 40}));
    other.Save();
    // one saves last, onto a file that now holds Salt. The result keeps Salt and still lacks Temp,
    // so one's Save keeps what other wrote while applying its own removal.
    one.Save();
    TProgramSettings back(root.path);
    std::vector<std::string> names;
    for (int k = 0; k < back.LevelTemplateCount(); ++k) names.push_back(back.GetLevelTemplate(k).Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Dive", "Light", "Salt"}));
    // All of Temp's keys are gone from the file, not just its name entry.
    EXPECT_FALSE(back.IniFile().ValueExists("LevelTemplateLevels", "Temp"));
    EXPECT_FALSE(back.IniFile().ValueExists("LevelTemplateLower0", "Temp"));
    // Added and removed before a save: nothing of it reaches the file.
    back.AddLevelTemplate(Template("Brief", {0, 1}, {1, 2}));
    // Brief never reached the file, so removing it succeeds and Save has nothing on disk to
    // delete.
    EXPECT_TRUE(back.RemoveLevelTemplate("Brief"));
    back.Save();
    EXPECT_FALSE(TProgramSettings(root.path).IniFile().ValueExists("LevelTemplateLevels", "Brief"));
}

TEST(ProgramSettings, LevelTemplateNamesThatCannotBeKeysAreRefused) {
    TempRoot root;
    TProgramSettings s(root.path);
    s.AddLevelTemplate(Template("Dive", {0}, {1}));
    // Each name is only blanks, has edge blanks, or holds a character with meaning in the file's
    // syntax or a line break.
    for (const char* name : {"   ", " Dive2", "Dive2 ", "a=b", "a;b", "[a", "a]", "two\nlines", "cr\r"}) {
        try {
            s.AddLevelTemplate(Template(name, {0}, {1}));
            ADD_FAILURE() << "accepted \"" << name << "\"";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("level template name"), std::string::npos) << e.what();
        }
    }
    // Keys ignore letter case in the file, so "dive" would overwrite "Dive" there.
    EXPECT_THROW(s.AddLevelTemplate(Template("dive", {0}, {1})), Error);
    // Every refused add left the single Dive template in place.
    EXPECT_EQ(s.LevelTemplateCount(), 1);
}

TEST(ProgramSettings, DamagedTemplateCountsDoNotAllocateWithoutBound) {
    TempRoot root;
    // The counts are either far too large or negative, as a damaged file might hold.
    root.WriteSettings("[LevelTemplateName]\r\nN0=Huge\r\nN1=Neg\r\n[LevelTemplateLevels]\r\nHuge=2000000000\r\n"
                       "Neg=-5\r\n");
    TProgramSettings s(root.path);
    ASSERT_EQ(s.LevelTemplateCount(), 2);
    // The huge count is capped at MaxLevelTemplateLevels, and the negative one reads as 0 with
    // empty bound lists.
    EXPECT_EQ(s.GetLevelTemplate(0).Count, MaxLevelTemplateLevels);
    EXPECT_EQ(s.GetLevelTemplate(1).Count, 0);
    EXPECT_TRUE(s.GetLevelTemplate(1).Lower.empty());
}

TEST(ProgramSettings, UnreadableSettingsFileRaisesAClearError) {
    TempRoot root;
    // Loading fails, and the message names the file.
    fs::create_directory(SettingsFilePath(root.path));  // a folder where the file should be
    try {
        TProgramSettings s(root.path);
        FAIL() << "settings loaded from a folder";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("wavesifter.ini"), std::string::npos) << e.what();
    }
}

TEST(ProgramSettings, RegionalRecordInTheSettingsFile) {
    TIniFile ini;
    RegionalSettings rs;
    rs.DecimalSeparator = ',';
    rs.ThousandSeparator = ' ';  // a blank separator must survive the file
    rs.ShortDateFormat = "yyyy-mm-dd";
    // The record is written into the ini and read back through ToBytes and FromBytes, so the check
    // covers the text form as well.
    WriteRegionalSettings(ini, rs);
    TIniFile back;
    back.FromBytes(ini.ToBytes());
    const RegionalSettings r = ReadRegionalSettings(back);
    EXPECT_EQ(r.DecimalSeparator, ',');
    EXPECT_EQ(r.ThousandSeparator, ' ');
    EXPECT_EQ(r.ShortDateFormat, "yyyy-mm-dd");
    // LongTimeFormat was never changed, so its default comes back.
    EXPECT_EQ(r.LongTimeFormat, "hh:nn:ss");
    // Missing or unusable keys keep the defaults.
    TIniFile bad;
    // Two characters cannot be one separator, so the default '.' is kept.
    bad.FromBytes("[Regional]\nDecimalSeparator=,,\n");
    EXPECT_EQ(ReadRegionalSettings(bad).DecimalSeparator, '.');
}
