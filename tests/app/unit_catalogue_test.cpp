// The user's unit catalogue: opened at start (written when missing), changed group by group and unit
// by unit with each change written to units.ini, and read back by another catalogue as a new process
// would, where a logger file naming a user's unit resolves to it.
#include "app/unit_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "import/dat_chart_data.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

// A logger file with one channel line naming its unit by label, description and symbol:
// "Dissolved oxygen" / "DO" / "mg/l" in a channel called Oxygen. Header lines as in
// tests/data/events/levels.dat (tabs, decimal dot, dd.mm.yyyy hh:nn:ss); two points.
const char* const kOxygenDat =
    "#2\tFile type:\t1\r\n#3\tColumns:\t3\r\n#4\tChannels:\t1\r\n#5\tField Separation:\t0\r\n"
    "#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n"
    "#99\tDissolved oxygen\tOxygen(mg/l)\tDO(mg/l)\t2\t1\r\n"
    "1\t01.06.2009 12:00:00\t7.5\r\n2\t01.06.2009 12:01:00\t7.25\r\n";

class UnitCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegional(RegionalSettings{}); }
    wstest::TempDir dir{"unit-catalogue"};
    fs::path File() const { return UnitsFilePath(dir.path()); }
    // The catalogue the test changes, opened on the data root's file as the workbench opens it.
    tSignalDefinitionManager catalogue;
    TUnitCatalogueEditor editor{catalogue, UnitsFilePath(dir.path())};
    void Open() { catalogue.LoadOrCreateFile(File()); }
    // Another program starting on the same data root.
    std::unique_ptr<tSignalDefinitionManager> Restarted() const {
        auto m = std::make_unique<tSignalDefinitionManager>();
        m->LoadFile(File());
        return m;
    }
    static int32_t GroupIndex(const tSignalDefinitionManager& m, const std::string& name) {
        for (int32_t i = 0; i < m.GetGroupCount(); ++i)
            if (m.GetGroup(i)->GetName() == name) return i;
        return -1;
    }
    // Adds the group "Water chemistry" (symbol W, palette red, blue) and its unit "Dissolved oxygen".
    TUnitCatalogueResult AddOxygenUnit() {
        const TUnitCatalogueResult g = editor.StoreGroup({-1, "Water chemistry", "W", {0x0000FF, 0xFF0000}});
        return editor.StoreUnit({g.GroupIndex, -1, "Dissolved oxygen", "DO", "mg/l"});
    }
};

TEST_F(UnitCatalogueTest, OpeningWritesAMissingFileAndReadsAnExistingOne) {
    SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>());
    OpenUnitCatalogue(dir.path());
    // Missing: the built-in catalogue as a fresh catalogue writes it.
    ASSERT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(ReadFileBytes(File()), tSignalDefinitionManager().SaveToBytes());

    // Present: a unit another program added is there after opening.
    Open();
    AddOxygenUnit();
    SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>());
    OpenUnitCatalogue(dir.path());
    tSignalDefinitionManager& opened = SignalDefinitionManager();
    EXPECT_NE(opened.FindOrCreateUnit("", "Dissolved oxygen", false, "DO", "mg/l"), nullptr);
    SetSignalDefinitionManager(nullptr);
}

TEST_F(UnitCatalogueTest, AddedUnitIsReadByANewProcessAndALoggerFileNamingItResolvesToIt) {
    Open();
    const int32_t builtInGroups = catalogue.GetGroupCount();
    const TUnitCatalogueResult added = AddOxygenUnit();
    EXPECT_EQ(added.GroupIndex, builtInGroups);  // appended after the built-in groups
    EXPECT_EQ(added.UnitIndex, 0);

    const auto restarted = Restarted();
    const int32_t g = GroupIndex(*restarted, "Water chemistry");
    ASSERT_EQ(g, builtInGroups);
    const SignalUnitGroupPtr group = restarted->GetGroup(g);
    EXPECT_EQ(group->GetSymbol(), 'W');
    ASSERT_EQ(group->GetColorCount(), 3);  // two cells over the created group's three default colours
    EXPECT_EQ(group->GetColor(0), 0x0000FFu);
    EXPECT_EQ(group->GetColor(1), 0xFF0000u);
    EXPECT_EQ(group->GetColor(2), 0x666666u);
    ASSERT_EQ(group->GetUnitCount(), 1);
    const SignalUnitPtr unit = group->GetUnit(0);
    EXPECT_EQ(unit->GetName(), "Dissolved oxygen");
    EXPECT_EQ(unit->GetShortName(), "DO");
    EXPECT_EQ(unit->GetSymbol(), "mg/l");
    EXPECT_FALSE(unit->IsLocked());

    // The logger file's channel takes the user's unit; no group "Oxygen" is made for it.
    const fs::path dat = dir.Write("oxygen.DAT", kOxygenDat);
    tDATChartData doc(restarted.get());
    doc.Load(dat);
    ASSERT_EQ(doc.Definitions().Count(), 1);
    EXPECT_EQ(doc.Definition(0)->Unit, unit);
    EXPECT_EQ(restarted->GetGroupCount(), builtInGroups + 1);
    EXPECT_EQ(GroupIndex(*restarted, "Oxygen"), -1);

    // Without the user's unit the same file makes a group of the channel's name.
    tSignalDefinitionManager builtIn;
    tDATChartData plain(&builtIn);
    plain.Load(dat);
    EXPECT_EQ(plain.Definition(0)->Unit->GetGroup()->GetName(), "Oxygen");
}

// A unit made while a logger file is read (its channel names no unit of the catalogue) is written to
// units.ini, so the next start has it; an unchanged catalogue writes nothing.
TEST_F(UnitCatalogueTest, UnitsMadeWhileReadingAFileAreKeptForTheNextStart) {
    SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>());
    OpenUnitCatalogue(dir.path());
    const std::string opened = ReadFileBytes(File());
    EXPECT_FALSE(SaveUnitCatalogueIfChanged(dir.path()));
    EXPECT_EQ(ReadFileBytes(File()), opened);

    // The built-in catalogue has no "Dissolved oxygen": reading the file makes group "Oxygen" with it.
    tDATChartData doc;
    doc.Load(dir.Write("oxygen.DAT", kOxygenDat));
    const SignalUnitPtr made = doc.Definition(0)->Unit;
    ASSERT_EQ(made->GetGroup()->GetName(), "Oxygen");
    EXPECT_TRUE(SaveUnitCatalogueIfChanged(dir.path()));
    EXPECT_FALSE(SaveUnitCatalogueIfChanged(dir.path()));  // written once

    const auto restarted = Restarted();
    const int32_t g = GroupIndex(*restarted, "Oxygen");
    ASSERT_GE(g, 0);
    ASSERT_EQ(restarted->GetGroup(g)->GetUnitCount(), 1);
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetName(), "Dissolved oxygen");
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetSymbol(), "mg/l");
    // The same file read after the restart resolves to the kept unit instead of making another.
    const int32_t groups = restarted->GetGroupCount();
    tDATChartData again(restarted.get());
    again.Load(dir.path() / "oxygen.DAT");
    EXPECT_EQ(again.Definition(0)->Unit, restarted->GetGroup(g)->GetUnit(0));
    EXPECT_EQ(restarted->GetGroupCount(), groups);
    SetSignalDefinitionManager(nullptr);
}

// Commands that only look at files read the catalogue and never write it.
TEST_F(UnitCatalogueTest, ReadingTheCatalogueWritesNothing) {
    SetSignalDefinitionManager(std::make_unique<tSignalDefinitionManager>());
    ReadUnitCatalogue(dir.path());
    EXPECT_FALSE(fs::exists(File()));  // missing: the built-in catalogue, no file made
    Open();
    AddOxygenUnit();
    const std::string written = ReadFileBytes(File());
    ReadUnitCatalogue(dir.path());
    EXPECT_NE(SignalDefinitionManager().FindOrCreateUnit("", "Dissolved oxygen", false, "DO", "mg/l"), nullptr);
    EXPECT_EQ(ReadFileBytes(File()), written);
    SetSignalDefinitionManager(nullptr);
}

TEST_F(UnitCatalogueTest, EditedAndDeletedItemsReachTheFile) {
    Open();
    const TUnitCatalogueResult u = AddOxygenUnit();
    editor.StoreUnit({u.GroupIndex, u.UnitIndex, "Oxygen saturation", "O2 sat", "%"});
    editor.StoreGroup({u.GroupIndex, "Water quality", "Q", {0x00FF00}});
    auto restarted = Restarted();
    const int32_t g = GroupIndex(*restarted, "Water quality");
    ASSERT_EQ(g, u.GroupIndex);
    EXPECT_EQ(GroupIndex(*restarted, "Water chemistry"), -1);
    EXPECT_EQ(restarted->GetGroup(g)->GetSymbol(), 'Q');
    EXPECT_EQ(restarted->GetGroup(g)->GetColor(0), 0x00FF00u);
    ASSERT_EQ(restarted->GetGroup(g)->GetUnitCount(), 1);
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetName(), "Oxygen saturation");
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetShortName(), "O2 sat");
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetSymbol(), "%");

    // A second unit, then the first is deleted: the second stays.
    editor.StoreUnit({u.GroupIndex, -1, "Nitrate", "NO3", "mg/l"});
    EXPECT_TRUE(editor.DeleteUnit(u.GroupIndex, 0));
    restarted = Restarted();
    ASSERT_EQ(restarted->GetGroup(g)->GetUnitCount(), 1);
    EXPECT_EQ(restarted->GetGroup(g)->GetUnit(0)->GetName(), "Nitrate");

    EXPECT_TRUE(editor.DeleteGroup(u.GroupIndex));
    restarted = Restarted();
    EXPECT_EQ(GroupIndex(*restarted, "Water quality"), -1);
    EXPECT_EQ(restarted->GetGroupCount(), tSignalDefinitionManager().GetGroupCount());
}

TEST_F(UnitCatalogueTest, BuiltInItemsAreNotDeleted) {
    Open();
    const std::string before = ReadFileBytes(File());
    const int32_t temperature = GroupIndex(catalogue, "Temperature");
    EXPECT_FALSE(editor.DeleteUnit(temperature, 0));  // Celsius
    EXPECT_FALSE(editor.DeleteGroup(temperature));
    EXPECT_FALSE(editor.DeleteGroup(catalogue.GetGroupCount()));
    EXPECT_FALSE(editor.DeleteUnit(temperature, 3));  // Temperature holds three units
    EXPECT_EQ(catalogue.GetGroup(temperature)->GetUnit(0)->GetName(), "Celsius");
    EXPECT_EQ(ReadFileBytes(File()), before);
}

TEST_F(UnitCatalogueTest, RefusedChangesSayWhyAndLeaveCatalogueAndFileAsTheyWere) {
    Open();
    const TUnitCatalogueResult u = AddOxygenUnit();
    const int32_t temperature = GroupIndex(catalogue, "Temperature");
    struct Case {
        TUnitGroupRequest group;  // used when unit.GroupIndex is -2
        TUnitRequest unit;
        std::string message;
    };
    const TUnitRequest noUnit{-2, -1, "", "", ""};
    const std::vector<Case> cases = {
        {{-1, "  ", "", {}}, noUnit, "A unit group needs a name"},
        {{-1, "Depth", "", {}}, noUnit, "A unit group named \"Depth\" exists already"},
        {{u.GroupIndex, "Temperature", "W", {}}, noUnit, "A unit group named \"Temperature\" exists already"},
        {{temperature, "Warmth", "T", {}}, noUnit,
         "The unit group \"Temperature\" is built in: its name and symbol cannot be changed"},
        {{temperature, "Temperature", "X", {}}, noUnit,
         "The unit group \"Temperature\" is built in: its name and symbol cannot be changed"},
        {{catalogue.GetGroupCount(), "New", "", {}}, noUnit,
         "There is no unit group number " + std::to_string(catalogue.GetGroupCount() + 1)},
        {{-1, "Omega", "\u03A9", {}}, noUnit, "The group symbol \"\u03A9\" cannot be stored"},
        {{}, {u.GroupIndex, -1, "", "x", "y"}, "A unit needs a name"},
        {{}, {u.GroupIndex, -1, "Dissolved oxygen", "DO2", "mg/l"},
         "The unit group \"Water chemistry\" has a unit named \"Dissolved oxygen\" already"},
        {{}, {temperature, 0, "Centigrade", "Temp", "°C"}, "The unit \"Celsius\" is built in and cannot be changed"},
        {{}, {u.GroupIndex, 1, "Nitrate", "", ""}, "The unit group \"Water chemistry\" has no unit number 2"},
        {{}, {-1, -1, "Nitrate", "", ""}, "There is no unit group number 0"},
    };
    const std::string fileBefore = ReadFileBytes(File());
    const std::string catalogueBefore = catalogue.SaveToBytes();
    for (const Case& c : cases) {
        try {
            if (c.unit.GroupIndex == -2) editor.StoreGroup(c.group);
            else editor.StoreUnit(c.unit);
            ADD_FAILURE() << "not refused: " << c.message;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(catalogue.SaveToBytes(), catalogueBefore) << c.message;
        EXPECT_EQ(ReadFileBytes(File()), fileBefore) << c.message;
    }
}

TEST_F(UnitCatalogueTest, AFailedWriteLeavesTheCatalogueAsItWas) {
    Open();
    const TUnitCatalogueResult u = AddOxygenUnit();
    const std::string before = catalogue.SaveToBytes();
    // A file where the settings folder should be: nothing can be written below it.
    dir.Write("blocked", "not a folder");
    TUnitCatalogueEditor blocked(catalogue, dir.path() / "blocked" / "units.ini");
    EXPECT_THROW(blocked.StoreGroup({-1, "Tide", "", {}}), Error);
    EXPECT_THROW(blocked.StoreGroup({u.GroupIndex, "Renamed", "R", {0x123456}}), Error);
    EXPECT_THROW(blocked.StoreUnit({u.GroupIndex, -1, "Nitrate", "NO3", "mg/l"}), Error);
    EXPECT_THROW(blocked.StoreUnit({u.GroupIndex, 0, "Renamed", "R", "r"}), Error);
    EXPECT_THROW(blocked.DeleteUnit(u.GroupIndex, 0), Error);
    EXPECT_THROW(blocked.DeleteGroup(u.GroupIndex), Error);
    EXPECT_EQ(catalogue.SaveToBytes(), before);
}

TEST(GroupSymbolOfText, TheOneCharacterOrBlank) {
    // Windows-1252 codes: the degree sign is 0xB0, the per mille sign 0x89.
    const struct {
        std::string text;
        char symbol;
    } cases[] = {{"", ' '}, {"W", 'W'}, {"WX", ' '}, {"\u00B0", '\xB0'}, {"\u2030", '\x89'}, {"%%", ' '}};
    for (const auto& c : cases) EXPECT_EQ(GroupSymbolOfText(c.text), c.symbol) << c.text;
}

} // namespace
} // namespace ws
