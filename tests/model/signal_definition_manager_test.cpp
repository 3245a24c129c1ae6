/*
 * Tests the unit catalogue held by tSignalDefinitionManager. A freshly built manager starts with
 * 19 locked built-in groups, each with a five-colour palette and locked units. User groups and
 * units are appended after them and can be deleted. Channel descriptions are resolved to units
 * through FindOrCreateUnit, and two units can be combined by ProductUnit. The catalogue is saved
 * to and loaded from a line-based file of "[group]" and "[unit]" sections. Each test builds its
 * own manager, except the last, which swaps the process-wide instance and then resets it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::TempDir;

namespace {
// The degree sign as UTF-8, as used in the catalogue's symbols (compare the "°C" in the comment
// further down).
const std::string kDeg = "\xC2\xB0";
// The separator ProductUnit places between the two operands.
const std::string kDot = "\xC2\xB7";


// #RRGGBB as the catalogue table lists it, to the stored 0x00BBGGRR.
uint32_t Rgb(uint32_t rrggbb) { return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | (rrggbb >> 16); }

// Reads the group's colours in index order, so palettes can be compared as whole vectors.
std::vector<uint32_t> Palette(const SignalUnitGroupPtr& g) {
    std::vector<uint32_t> p;
    for (int32_t i = 0; i < g->GetColorCount(); ++i) p.push_back(g->GetColor(i));
    return p;
}
} // namespace

TEST(UnitCatalogue, BuiltInGroupsInOrderWithSymbolsAndUnits) {
    // The built-in table: group, symbol, units (name/short/symbol).
    struct G {
        const char* name;
        char symbol;
        std::vector<std::array<std::string, 3>> units;
    };
    // The order of this table is the catalogue's group index order. Compass and Heart both use the
    // symbol 'H', so group symbols are not expected to be unique.
    const std::vector<G> expected = {
        {"Temperature", 'T', {{"Celsius", "Temp", kDeg + "C"}, {"Kelvin", "Temp", "K"}, {"Fahrenheit", "Temp", kDeg + "F"}}},
        {"Salinity", 'S', {{"Practical Salinity Unit", "Salt", "psu"}}},
        {"Angle", 'A', {{"Tilt-X", "Tilt-X", kDeg}, {"Tilt-Y", "Tilt-Y", kDeg}, {"Tilt-Z", "Tilt-Z", kDeg},
                        {"Pitch", "Pitch", kDeg}, {"Roll", "Roll", kDeg}}},
        {"Compass", 'H', {{"Comp.Head", "Comp.H", kDeg}, {"Comp.4p", "Comp.4p", kDeg}, {"Comp.8p", "Comp.8p", kDeg},
                          {"Comp.16p", "Comp.16p", kDeg}}},
        {"Depth", 'D', {{"Meter", "Depth", "m"}, {"Feet", "Depth", "ft"}, {"Inch", "Depth", "in"},
                        {"Yard", "Depth", "yd"}, {"Fathom", "Depth", "fthm"}}},
        {"Pressure", 'P', {{"Bar", "Press", "bar"}, {"Psi", "Press", "psi"}, {"Pascal", "Press", "Pa"},
                           {"Torr", "Press", "Torr"}, {"Technical atmosphere", "Press", "at"},
                           {"Atmosphere", "Press", "atm"}}},
        {"Tesla", 'M', {{"NanoTesla", "F", "nT"}}},
        {"Inclination", 'I', {{"Inclination", "Inc.", kDeg}}},
        {"Pasteurisation", 'U', {{"Pasteurisation unit", "Pasteur", "PU"}}},
        {"Co2", 'c', {{"Carbon dioxide", "Co2", "g/l"}}},
        {"Time", 't', {{"Second", "Time", "s"}}},
        {"Count", 'N', {{"Point count", "Count", ""}}},
        {"Arbitrary", 'a', {{"No unit", "Arb.", ""}}},
        {"Conductivity", 'C', {{"Electrical Conductivity", "Con.", "mS/cm"}}},
        {"Light", 'L', {{"Lux", "Light", "lx"}, {"FootCandle", "Light", "lm/sqft"}}},
        {"Percent", '%', {{"Percent", "Percent", "%"}, {"Promille", "Promille", "\xE2\x80\xB0"},
                          {"Part per million", "PartPer", "ppm"}}},
        {"Electric Potential", 'E', {{"volt", "Volt", "V"}}},
        {"Heart", 'H', {{"Beats Per Minute", "Bpm", "Bpm"}, {"Heart", "Heart", " "}}},
        {"QI", ' ', {{"Quality Index", "QI", ""}}},
    };
    tSignalDefinitionManager m;
    // Exactly 19 built-in groups; any group or unit added later starts at index 19.
    ASSERT_EQ(m.GetGroupCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto g = m.GetGroup(static_cast<int32_t>(i));
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(g->GetName(), expected[i].name);
        EXPECT_EQ(g->GetSymbol(), expected[i].symbol);
        EXPECT_TRUE(g->IsLocked());
        EXPECT_EQ(g->GetColorCount(), 5);
        ASSERT_EQ(g->GetUnitCount(), static_cast<int32_t>(expected[i].units.size()));
        for (size_t k = 0; k < expected[i].units.size(); ++k) {
            const auto u = g->GetUnit(static_cast<int32_t>(k));
            EXPECT_EQ(u->GetName(), expected[i].units[k][0]);
            EXPECT_EQ(u->GetShortName(), expected[i].units[k][1]);
            EXPECT_EQ(u->GetSymbol(), expected[i].units[k][2]);
            EXPECT_TRUE(u->IsLocked());
            // Each unit refers back to the same shared group object the manager returns, not to a
            // copy of it.
            EXPECT_EQ(u->GetGroup(), g);
        }
    }
    // Index 19 is one past the last built-in group, so GetGroup throws rather than returning null.
    EXPECT_THROW(m.GetGroup(19), ERangeError);
}

TEST(UnitCatalogue, BuiltInPalettes) {
    tSignalDefinitionManager m;
    // Worked conversion: Rgb(0x006600) keeps the green byte in place and swaps red and blue,
    // giving 0x006600 again; Rgb(0xFF6600) gives 0x0066FF.
    const std::vector<uint32_t> salinity = {Rgb(0x006600), Rgb(0x00FF00), Rgb(0x003300), Rgb(0x009900), Rgb(0x00CC00)};
    const std::vector<uint32_t> depth = {Rgb(0x0000FF), Rgb(0x0066FF), Rgb(0x0099FF), Rgb(0x0033FF), Rgb(0x00CCFF)};
    const std::vector<uint32_t> count = {Rgb(0x000000), Rgb(0x999999), Rgb(0x666666), Rgb(0x333333), Rgb(0xCCCCCC)};
    const std::vector<uint32_t> tesla = {Rgb(0x00FFFF), Rgb(0x00CCCC), Rgb(0x66FFFF), Rgb(0x009999), Rgb(0x66CCCC)};
    const std::vector<uint32_t> angle = {Rgb(0x996600), Rgb(0x663300), Rgb(0xCC9966), Rgb(0x996633), Rgb(0x663333)};
    EXPECT_EQ(Palette(m.BuiltInGroup("Temperature")),
              (std::vector<uint32_t>{Rgb(0xFF0000), Rgb(0xFF6600), Rgb(0xFF9900), Rgb(0xFF3300), Rgb(0xFFCC00)}));
    EXPECT_EQ(Palette(m.BuiltInGroup("Compass")),
              (std::vector<uint32_t>{Rgb(0x9900FF), Rgb(0xCC00FF), Rgb(0x9933FF), Rgb(0xCC33FF), Rgb(0x9966FF)}));
    EXPECT_EQ(Palette(m.BuiltInGroup("Time")),
              (std::vector<uint32_t>{Rgb(0xFF00CC), Rgb(0xFF99CC), Rgb(0xFF66CC), Rgb(0xFF33CC), Rgb(0xFFCCCC)}));
    // Inclination's palette is five zero entries, not an empty palette.
    EXPECT_EQ(Palette(m.BuiltInGroup("Inclination")), std::vector<uint32_t>(5, 0));
    // Several groups share the same palette sequence, so these groups are checked in loops against
    // one vector.
    for (const char* g : {"Salinity", "Pasteurisation", "Conductivity", "Electric Potential", "QI"})
        EXPECT_EQ(Palette(m.BuiltInGroup(g)), salinity) << g;
    for (const char* g : {"Depth", "Pressure", "Heart"}) EXPECT_EQ(Palette(m.BuiltInGroup(g)), depth) << g;
    for (const char* g : {"Count", "Arbitrary", "Percent"}) EXPECT_EQ(Palette(m.BuiltInGroup(g)), count) << g;
    for (const char* g : {"Tesla", "Light"}) EXPECT_EQ(Palette(m.BuiltInGroup(g)), tesla) << g;
    for (const char* g : {"Angle", "Co2"}) EXPECT_EQ(Palette(m.BuiltInGroup(g)), angle) << g;
}

TEST(UnitCatalogue, NamedBuiltInUnits) {
    tSignalDefinitionManager m;
    EXPECT_EQ(m.HeartRateUnit()->GetName(), "Beats Per Minute");
    EXPECT_EQ(m.PointCountUnit()->GetName(), "Point count");
    EXPECT_EQ(m.PercentUnit()->GetName(), "Percent");
    EXPECT_EQ(m.SecondUnit()->GetName(), "Second");
    EXPECT_EQ(m.NoUnit()->GetName(), "No unit");
    EXPECT_EQ(m.NoUnit()->GetGroup()->GetName(), "Arbitrary");
    EXPECT_EQ(m.BuiltInUnit("Nope"), nullptr);
}

TEST(UnitCatalogue, GroupsAndUnitsCreateAndDelete) {
    tSignalDefinitionManager m;
    // A name not in the catalogue is appended as group 19, bringing the count to 20.
    const auto g = m.FindOrCreateGroup("Oxygen");
    EXPECT_EQ(m.GetGroupCount(), 20);
    EXPECT_EQ(m.FindOrCreateGroup("Oxygen"), g);
    EXPECT_FALSE(g->IsLocked());
    EXPECT_EQ(g->GetSymbol(), ' ');
    // A new group gets three grey colours rather than the five every built-in group has. Grey
    // values read the same in both byte orders, so no Rgb call is needed.
    EXPECT_EQ(Palette(g), (std::vector<uint32_t>{0x000000, 0x999999, 0x666666}));
    // Looking up a built-in name returns the existing built-in group; no second group is made.
    EXPECT_EQ(m.FindOrCreateGroup("Depth"), m.BuiltInGroup("Depth"));
    g->NewUnit("mg/l");
    // Refusals are reported by returning false, not by throwing. Checked here: a locked group, a
    // locked unit, unit index 5 in a group holding one unit, and group index 99.
    EXPECT_FALSE(m.DeleteGroup(0));    // locked
    EXPECT_FALSE(m.DeleteUnit(0, 0));  // locked unit
    EXPECT_FALSE(m.DeleteUnit(19, 5));
    EXPECT_FALSE(m.DeleteGroup(99));
    EXPECT_TRUE(m.DeleteUnit(19, 0));
    EXPECT_EQ(g->GetUnitCount(), 0);
    // A user group can be deleted once its unit is gone; the count then falls back to 19.
    EXPECT_TRUE(m.DeleteGroup(19));
    EXPECT_EQ(m.GetGroupCount(), 19);
    // Built-in groups accept new units; those can be deleted.
    m.BuiltInGroup("Depth")->NewUnit("Furlong");
    // Depth has five built-in units, so the newly added Furlong sits at index 5 and, being
    // unlocked, can be deleted.
    EXPECT_TRUE(m.DeleteUnit(m.IndexOfGroup(m.BuiltInGroup("Depth")), 5));
}

TEST(UnitCatalogue, FindOrCreateUnitForLoggerChannels) {
    tSignalDefinitionManager m;
    // Temp(°C) with description Temp: the built-in Celsius unit.
    EXPECT_EQ(m.FindOrCreateUnit("Temp", std::nullopt, true, "Temp", kDeg + "C"), m.BuiltInUnit("Celsius"));
    EXPECT_EQ(m.GetGroupCount(), 19);
    // Oxygen(mg/l) with description Oxygen: group Oxygen with unit Oxygen / Oxygen / mg/l.
    const auto ox = m.FindOrCreateUnit("Oxygen", std::nullopt, true, std::nullopt, "mg/l");
    ASSERT_NE(ox, nullptr);
    EXPECT_EQ(m.GetGroupCount(), 20);
    EXPECT_EQ(ox->GetGroup()->GetName(), "Oxygen");
    EXPECT_EQ(ox->GetName(), "Oxygen");
    EXPECT_EQ(ox->GetShortName(), "Oxygen");
    EXPECT_EQ(ox->GetSymbol(), "mg/l");
    EXPECT_FALSE(ox->IsLocked());
    // A second identical lookup returns the same unit instead of creating another.
    EXPECT_EQ(m.FindOrCreateUnit("Oxygen", std::nullopt, true, std::nullopt, "mg/l"), ox);  // found again
    // Without create, no match gives nothing and changes nothing.
    EXPECT_EQ(m.FindOrCreateUnit("Flow", "Litre", false, std::nullopt, "l"), nullptr);
    EXPECT_EQ(m.GetGroupCount(), 20);
    // Given names are kept.
    const auto l = m.FindOrCreateUnit("Flow", "Litre", true, "Vol", "l");
    // An explicitly given unit name and short name are used as they are, not replaced by the
    // description.
    EXPECT_EQ(l->GetName(), "Litre");
    EXPECT_EQ(l->GetShortName(), "Vol");
}

TEST(UnitCatalogue, ProductUnit) {
    tSignalDefinitionManager m;
    const auto con = m.BuiltInUnit("Electrical Conductivity");
    const auto cel = m.BuiltInUnit("Celsius");
    // The product joins the full names and symbols with kDot, but takes its short name and group
    // from the first operand.
    const auto p = m.ProductUnit(con, cel);
    EXPECT_EQ(p->GetSymbol(), "(mS/cm)" + kDot + kDeg + "C");
    EXPECT_EQ(p->GetName(), "Electrical Conductivity" + kDot + "Celsius");
    EXPECT_EQ(p->GetShortName(), "Con.");
    EXPECT_EQ(p->GetGroup(), m.BuiltInGroup("Conductivity"));
    // A repeated product with the same operands returns the unit already made.
    EXPECT_EQ(m.ProductUnit(con, cel), p);  // the second product reuses the unit
    const auto perSecond = m.FindOrCreateUnit("Rate", "Per second", true, "Rate", "s-1");
    // Compound symbols such as mS/cm and s-1 are wrapped in parentheses on either side of the
    // separator. Plain ones, like m and the Celsius symbol, are not.
    EXPECT_EQ(m.ProductUnit(perSecond, m.BuiltInUnit("Meter"))->GetSymbol(), "(s-1)" + kDot + "m");
    EXPECT_EQ(m.ProductUnit(m.BuiltInUnit("Meter"), perSecond)->GetSymbol(), "m" + kDot + "(s-1)");
    EXPECT_EQ(m.ProductUnit(m.BuiltInUnit("Meter"), m.BuiltInUnit("Meter"))->GetSymbol(), "m" + kDot + "m");
}

TEST(UnitsFile, WrittenLayoutAndColourTexts) {
    tSignalDefinitionManager m;
    // A catalogue holding only built-ins is saved so that its layout can be checked byte for byte.
    const std::string bytes = m.SaveToBytes();
    // Lines end in CR LF. A colour equal to a named constant is written by that name (clRed is
    // 0x0000FF). Any other colour is written as $ and eight hex digits of the 0x00BBGGRR value, so
    // Rgb(0xFF6600) = 0x0066FF becomes $000066FF. The degree sign is written as one byte.
    const std::string head =
        "[group]\r\ngroup name=Temperature\r\ngroup symbol=T\r\n"
        "group color=clRed\r\ngroup color=$000066FF\r\ngroup color=$000099FF\r\ngroup color=$000033FF\r\n"
        "group color=$0000CCFF\r\n"
        "[unit]\r\nunit name=Celsius\r\nunit short=Temp\r\nunit symbol=\xB0" "C\r\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_NE(bytes.find("group name=Depth\r\ngroup symbol=D\r\ngroup color=clBlue\r\n"), std::string::npos);
    // A symbol that is multi-byte in memory is written as a single byte in the file.
    EXPECT_NE(bytes.find("unit name=Promille\r\nunit short=Promille\r\nunit symbol=\x89\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("unit name=Heart\r\nunit short=Heart\r\nunit symbol= \r\n"), std::string::npos);
    // A space symbol is kept as a space after the equals sign, not dropped.
    EXPECT_NE(bytes.find("group name=QI\r\ngroup symbol= \r\n"), std::string::npos);
    // The lead byte of kDeg never reaches the file; every symbol on disk has been converted to its
    // single-byte form.
    EXPECT_EQ(bytes.find("\xC2"), std::string::npos);  // single bytes on disk, no UTF-8
}

// Changes to both a user group and a built-in group must survive a save and load so exactly that a
// second save reproduces the first file byte for byte.
TEST(UnitsFile, RoundTripIsByteExact) {
    tSignalDefinitionManager a;
    const auto g = a.FindOrCreateGroup("Oxygen");
    g->SetSymbol('O');
    g->AddColor(0x00ABCDEF);
    a.FindOrCreateUnit("Oxygen", "Saturation", true, "O2", kDeg + "sat");
    a.BuiltInGroup("Depth")->ClearColors();
    // The built-in Depth palette is replaced entirely, and its first new colour again has a
    // constant name.
    a.BuiltInGroup("Depth")->AddColor(0x00FF0000);  // clBlue
    a.BuiltInGroup("Depth")->AddColor(0x00123456);
    a.BuiltInGroup("Depth")->NewUnit("Furlong");
    const std::string first = a.SaveToBytes();

    tSignalDefinitionManager b;
    // b starts from its own built-ins; loading the file applies a's changes on top of them.
    b.LoadFromBytes(first);
    EXPECT_EQ(b.SaveToBytes(), first);
    EXPECT_EQ(Palette(b.BuiltInGroup("Depth")), (std::vector<uint32_t>{0x00FF0000, 0x00123456}));
    EXPECT_NE(first.find("group color=clBlue\r\ngroup color=$00123456\r\n"), std::string::npos);
    EXPECT_NE(first.find("unit symbol=\xB0sat\r\n"), std::string::npos);
}

TEST(UnitsFile, EditedFileKeepsBuiltInsAndSkipsBadLines) {
    tSignalDefinitionManager m;
    // The file lives in the test data directory. What is checked below is only what the catalogue
    // keeps after loading it.
    m.LoadFile(fs::path(WS_TEST_DATA) / "units" / "units_edited.ini");
    const auto temp = m.BuiltInGroup("Temperature");
    // A locked group keeps its built-in symbol, but its palette is taken from the file.
    EXPECT_EQ(temp->GetSymbol(), 'T');  // locked: the file's "X" is ignored
    EXPECT_EQ(Palette(temp), (std::vector<uint32_t>{0x0000FF, Rgb(0xFF6600), Rgb(0xFF9900)}));
    // A locked built-in unit keeps its short name and symbol whatever the file says.
    EXPECT_EQ(m.BuiltInUnit("Celsius")->GetShortName(), "Temp");
    EXPECT_EQ(m.BuiltInUnit("Celsius")->GetSymbol(), kDeg + "C");
    // Depth: exactly the two colours of the file.
    EXPECT_EQ(Palette(m.BuiltInGroup("Depth")), (std::vector<uint32_t>{0xFF0000, 0x00FF6600}));
    // The user group, its symbol, the readable colours and both units.
    ASSERT_EQ(m.GetGroupCount(), 20);
    const auto ox = m.GetGroup(19);
    EXPECT_EQ(ox->GetName(), "Oxygen");
    EXPECT_EQ(ox->GetSymbol(), 'O');
    // Only colour lines that can be read make it into the palette.
    EXPECT_EQ(Palette(ox), (std::vector<uint32_t>{0x00112233, 0x00FF00}));
    ASSERT_EQ(ox->GetUnitCount(), 2);
    EXPECT_EQ(ox->GetUnit(1)->GetName(), "Saturation");
    EXPECT_EQ(ox->GetUnit(1)->GetShortName(), "O2 sat");
    EXPECT_EQ(ox->GetUnit(1)->GetSymbol(), kDeg + "sat");
    // A group without a name line is never registered.
    EXPECT_EQ(m.FindOrCreateUnit("", "Lost", false, std::nullopt, std::nullopt), nullptr);
}

TEST(UnitsFile, RenamingTemperatureDoesNotRemoveIt) {
    tSignalDefinitionManager m;
    // The unit named Celsius in the file belongs to a new group, Warmth. It does not rename or
    // empty Temperature.
    m.LoadFromBytes("[group]\r\ngroup name=Warmth\r\ngroup symbol=W\r\ngroup color=clRed\r\n"
                    "[unit]\r\nunit name=Celsius\r\nunit short=Warm\r\nunit symbol=C\r\n");
    EXPECT_EQ(m.GetGroup(0)->GetName(), "Temperature");
    EXPECT_EQ(m.GetGroup(0)->GetUnitCount(), 3);
    EXPECT_EQ(m.GetGroup(19)->GetName(), "Warmth");  // an added group beside it
    // Channels still resolve to the built-in unit first.
    EXPECT_EQ(m.FindOrCreateUnit("Temp", "Celsius", true, std::nullopt, std::nullopt), m.BuiltInUnit("Celsius"));
}

// The unit catalogue reads the same with CR LF, LF or CR line ends.
TEST(UnitsFile, AnyLineEndReadsTheSame) {
    // The same seven lines are loaded once with each line end, and each time must add one group
    // holding one unit.
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        std::string text;
        for (std::string_view l : {"[group]", "group name=Warmth", "group symbol=W", "[unit]", "unit name=Glow",
                                   "unit short=Gl", "unit symbol=g"})
            text.append(l).append(end);
        tSignalDefinitionManager m;
        // before is 19, the built-in count, so the loaded group lands at that index.
        const int32_t before = m.GetGroupCount();
        m.LoadFromBytes(text);
        ASSERT_EQ(m.GetGroupCount(), before + 1) << testing::PrintToString(std::string(end));
        EXPECT_EQ(m.GetGroup(before)->GetName(), "Warmth");
        EXPECT_EQ(m.GetGroup(before)->GetUnitCount(), 1);
    }
}

TEST(UnitsFile, StrayLinesDoNotTouchThePreviousUnit) {
    tSignalDefinitionManager m;
    // The unit lines before any section header are ignored. In the last section the symbol comes
    // before the name line.
    m.LoadFromBytes("unit name=Orphan\nunit symbol=x\n[group]\ngroup name=G\n[unit]\nunit name=A\nunit symbol=a\n"
                    "[unit]\nunit symbol=b\nunit name=B\n");
    const auto g = m.GetGroup(19);
    ASSERT_EQ(g->GetUnitCount(), 2);
    // Unit A keeps "a"; the later "unit symbol=b" is not applied to it.
    EXPECT_EQ(g->GetUnit(0)->GetSymbol(), "a");
    // Unit B has an empty symbol, because b came before B's name line in its section.
    EXPECT_EQ(g->GetUnit(1)->GetSymbol(), "");
}

TEST(UnitsFile, SymbolsWithoutAWindows1252FormSurvive) {
    tSignalDefinitionManager a;
    // A symbol with no single-byte Windows-1252 form.
    a.FindOrCreateUnit("Resistance", "Ohm", true, "R", "\xCE\xA9");
    tSignalDefinitionManager b;
    b.LoadFromBytes(a.SaveToBytes());
    // After the round trip, the unit is found again by its name alone and its symbol bytes are
    // unchanged.
    EXPECT_EQ(b.FindOrCreateUnit("", "Ohm", false, std::nullopt, std::nullopt)->GetSymbol(), "\xCE\xA9");
}

TEST(UnitsFile, FilesOnDisk) {
    TempDir dir("units");
    const fs::path f = dir.path() / "settings" / "units.ini";
    tSignalDefinitionManager m;
    // Loading a file that does not exist writes the current catalogue to it.
    m.LoadOrCreateFile(f);  // missing: written from the catalogue
    ASSERT_TRUE(fs::exists(f));
    // ReadFileBytes comes from core/atomic_file.h; the file on disk must equal the in-memory save.
    EXPECT_EQ(ReadFileBytes(f), m.SaveToBytes());
    m.FindOrCreateGroup("Extra");
    m.SaveFile(f);
    tSignalDefinitionManager n;
    // The file now exists, so it is loaded rather than written, and the extra group comes back.
    n.LoadOrCreateFile(f);
    EXPECT_EQ(n.GetGroupCount(), 20);
    fs::create_directory(dir.path() / "dir.ini");
    // A directory with a .ini name and a missing path both make LoadFile throw Error.
    // LoadOrCreateFile is the only call that creates files.
    EXPECT_THROW(n.LoadFile(dir.path() / "dir.ini"), Error);
    EXPECT_THROW(n.LoadFile(dir.path() / "missing.ini"), Error);
}

TEST(UnitsFile, ColourTexts) {
    struct Case {
        uint32_t color;
        const char* text;
    } cases[] = {{0x0000FF, "clRed"}, {0x000000, "clBlack"}, {0xFFFFFF, "clWhite"}, {0xC0C0C0, "clSilver"},
                 {0x0066FF, "$000066FF"}, {0x00ABCDEF, "$00ABCDEF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToText(c.color), c.text);
        // back starts at a nonzero value so that a successful conversion must overwrite it.
        uint32_t back = 1;
        ASSERT_TRUE(TextToColor(c.text, back)) << c.text;
        EXPECT_EQ(back, c.color);
    }
    uint32_t v = 0;
    // Colour names are matched regardless of case, and a plain decimal number is read as the raw
    // 0x00BBGGRR value.
    EXPECT_TRUE(TextToColor("CLRED", v));
    EXPECT_EQ(v, 0x0000FFu);
    EXPECT_TRUE(TextToColor("255", v));
    EXPECT_EQ(v, 255u);
    // clLtGray is read as the same value as clSilver, but ColorToText writes clSilver.
    EXPECT_TRUE(TextToColor("clLtGray", v));
    EXPECT_EQ(v, 0xC0C0C0u);
    // An unknown name, a hex value wider than 32 bits and empty text are all rejected.
    EXPECT_FALSE(TextToColor("clPink", v));
    EXPECT_FALSE(TextToColor("$1FFFFFFFF", v));
    EXPECT_FALSE(TextToColor("", v));
}

TEST(UnitCatalogue, ProcessWideAccessor) {
    // The accessor returns the same instance on every call until it is replaced.
    tSignalDefinitionManager& first = SignalDefinitionManager();
    EXPECT_EQ(&first, &SignalDefinitionManager());
    auto replacement = std::make_unique<tSignalDefinitionManager>();
    replacement->FindOrCreateGroup("Only here");
    tSignalDefinitionManager* raw = replacement.get();
    // Ownership of the replacement passes to the accessor; raw stays valid only while it is
    // installed.
    SetSignalDefinitionManager(std::move(replacement));
    EXPECT_EQ(&SignalDefinitionManager(), raw);
    EXPECT_EQ(SignalDefinitionManager().GetGroupCount(), 20);
    // Passing nullptr resets the process-wide catalogue, and the next access sees a fresh built-in
    // catalogue of 19 groups, so later tests are not affected.
    SetSignalDefinitionManager(nullptr);
    EXPECT_EQ(SignalDefinitionManager().GetGroupCount(), 19);  // a fresh built-in catalogue
}
