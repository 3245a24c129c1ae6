/*
 * Tests TSignalDefinition, which takes its texts and colour from a catalogue unit and its group,
 * and TListOfSignalDefinitions, which owns definitions and assigns each one a colour index when it
 * is added or inserted. Each test builds its own tSignalDefinitionManager and looks up built-in
 * units from it.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace signal_definition_test_file {

namespace {
const std::string kDeg = "\xC2\xB0";
}

TEST(SignalDefinition, TextsFromTheUnit) {
    tSignalDefinitionManager m;
    // The group name and unit name find the built-in Celsius unit without creating anything.
    const auto celsius = m.FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt);
    ASSERT_NE(celsius, nullptr);
    TSignalDefinition d(celsius);
    // The default description is "unit name (group name)". The captions append the unit symbol in
    // parentheses to the group name or to the unit's short name.
    EXPECT_EQ(d.Description, "Celsius (Temperature)");
    EXPECT_EQ(d.UnitSymbol(), kDeg + "C");
    EXPECT_EQ(d.UnitName(), "Celsius");
    EXPECT_EQ(d.GroupName(), "Temperature");
    EXPECT_EQ(d.AxisCaption(), "Temperature(" + kDeg + "C)");
    EXPECT_EQ(d.ShortCaption(), "Temp(" + kDeg + "C)");
    EXPECT_EQ(d.GroupSymbol(), 'T');
    // With ColorIndex 0 the colour is the first entry of the Temperature palette.
    EXPECT_EQ(d.Color(), 0x0000FFu);  // #FF0000 as 0x00BBGGRR
    // Negative decimals are clamped to 0.
    d.SetDecimals(-2);
    EXPECT_EQ(d.Decimals, 0);
    d.SetDecimals(3);
    EXPECT_EQ(d.Decimals, 3);
}

TEST(SignalDefinition, CopyAndSameKind) {
    tSignalDefinitionManager m;
    TSignalDefinition d(m.BuiltInUnit("Meter"));
    d.Decimals = 2;
    d.Inverted = true;
    d.Description = "Dive depth";
    d.FileSource = "DST 1234";
    d.ColorIndex = 3;
    // Copy(false) keeps the unit, decimals and inversion, but restores the derived description and
    // clears FileSource. Copy(true) keeps both.
    const auto bare = d.Copy(false);
    EXPECT_EQ(bare->Unit, d.Unit);
    EXPECT_EQ(bare->Decimals, 2);
    EXPECT_TRUE(bare->Inverted);
    EXPECT_EQ(bare->Description, "Meter (Depth)");
    EXPECT_EQ(bare->FileSource, "");
    const auto full = d.Copy(true);
    EXPECT_EQ(full->Description, "Dive depth");
    EXPECT_EQ(full->FileSource, "DST 1234");
    EXPECT_TRUE(d.SameKind(*full));
    // Different units with the same symbol are the same kind (Tilt-X and Pitch are both degrees).
    EXPECT_TRUE(TSignalDefinition(m.BuiltInUnit("Tilt-X")).SameKind(TSignalDefinition(m.BuiltInUnit("Pitch"))));
    // Meter and Feet have different symbols, so they are not the same kind even though both belong
    // to Depth.
    EXPECT_FALSE(d.SameKind(TSignalDefinition(m.BuiltInUnit("Feet"))));
}

TEST(SignalDefinition, EmptyPaletteDrawsInTheDefaultColour) {
    tSignalDefinitionManager m;
    const auto depth = m.BuiltInGroup("Depth");
    depth->ClearColors();
    TSignalDefinition d(m.BuiltInUnit("Meter"));
    // Any index into an empty palette gives DefaultSignalColor.
    d.ColorIndex = 4;
    EXPECT_EQ(d.Color(), DefaultSignalColor);
    // A definition without a unit also gives the default colour, and its axis caption is just
    // empty parentheses.
    TSignalDefinition none(nullptr);
    EXPECT_EQ(none.Color(), DefaultSignalColor);
    EXPECT_EQ(none.AxisCaption(), "()");
}

// Add returns the new position, and each added definition's ColorIndex is the number of
// definitions of the same group already held.
TEST(ListOfSignalDefinitions, ColourIndexCountsDefinitionsOfTheSameGroup) {
    tSignalDefinitionManager m;
    TListOfSignalDefinitions list;
    const auto celsius = m.BuiltInUnit("Celsius");
    const auto kelvin = m.BuiltInUnit("Kelvin");
    EXPECT_EQ(list.Add(std::make_unique<TSignalDefinition>(celsius)), 0);
    list.Add(std::make_unique<TSignalDefinition>(m.BuiltInUnit("Meter")));
    list.Add(std::make_unique<TSignalDefinition>(kelvin));  // same group, another unit
    const int32_t third = list.Add(std::make_unique<TSignalDefinition>(celsius));
    EXPECT_EQ(list.Get(1)->ColorIndex, 0);
    // Kelvin is the second Temperature definition, so its index is 1 even though its unit differs
    // from Celsius.
    EXPECT_EQ(list.Get(2)->ColorIndex, 1);
    // The third temperature signal: index 2, drawn with #FF9900 (0x00BBGGRR 0x0099FF).
    EXPECT_EQ(list.Get(third)->ColorIndex, 2);
    EXPECT_EQ(list.Get(third)->Color(), 0x0099FFu);
}

TEST(ListOfSignalDefinitions, InsertGetDelete) {
    tSignalDefinitionManager m;
    TListOfSignalDefinitions list;
    list.Add(std::make_unique<TSignalDefinition>(m.BuiltInUnit("Meter")));
    list.Add(std::make_unique<TSignalDefinition>(m.BuiltInUnit("Lux")));
    // Inserting at position 0 still counts the Meter definition already held, so Feet gets
    // ColorIndex 1.
    TSignalDefinition* ins = list.Insert(0, m.BuiltInUnit("Feet"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0), ins);
    EXPECT_EQ(ins->ColorIndex, 1);  // one Depth definition was already held
    EXPECT_EQ(list.Get(1)->UnitName(), "Meter");
    EXPECT_EQ(list.Get(2)->UnitName(), "Lux");
    // Get returns nullptr for positions outside the list, while Insert and Delete throw
    // ERangeError.
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_THROW(list.Insert(5, m.NoUnit()), ERangeError);
    EXPECT_EQ(list.Count(), 3);  // refused insert added nothing
    // Position Count() is accepted by Insert and appends at the end.
    list.Insert(3, m.NoUnit());  // at the end
    EXPECT_EQ(list.Get(3)->UnitName(), "No unit");
    list.Delete(0);
    EXPECT_EQ(list.Get(0)->UnitName(), "Meter");
    EXPECT_THROW(list.Delete(3), ERangeError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
}  // namespace signal_definition_test_file
