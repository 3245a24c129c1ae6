/*
 * Checks units and unit groups through their public calls: locking freezes a unit's texts and a
 * group's name and symbol, units made by a group belong to it and can be looked up or removed by
 * index, palette access is bounds-checked and wraps, and a unit's link to its group does not keep
 * the group alive.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "model/signal_unit.h"
#include "model/signal_unit_group.h"

using namespace ws;

TEST(SignalUnit, LockFreezesNameShortNameAndSymbol) {
    // The symbol literal is split so the hex escape cannot take the following C as another hex
    // digit.
    TSignalUnit u("Celsius", "Temp", "\xC2\xB0" "C");
    u.SetName("C2");
    EXPECT_EQ(u.GetName(), "C2");
    // Before Lock the setter takes effect; after it the three setters are silently ignored, with
    // no throw.
    u.Lock();
    u.SetName("X");
    u.SetShortName("X");
    u.SetSymbol("X");
    EXPECT_TRUE(u.IsLocked());
    EXPECT_EQ(u.GetName(), "C2");
    EXPECT_EQ(u.GetShortName(), "Temp");
    EXPECT_EQ(u.GetSymbol(), "\xC2\xB0" "C");
}

TEST(SignalUnitGroup, NewUnitJoinsTheGroupAndFindUnitComparesOnlyGivenTexts) {
    auto g = std::make_shared<TSignalUnitGroup>("Depth", 'D');
    auto m = g->NewUnit("Meter");
    m->SetShortName("Depth");
    m->SetSymbol("m");
    auto f = g->NewUnit("Feet");
    f->SetShortName("Depth");
    f->SetSymbol("ft");
    EXPECT_EQ(g->GetUnitCount(), 2);
    EXPECT_EQ(m->GetGroup(), g);
    // A nullopt field is not compared, and both units share the short name, so the earlier unit in
    // the list wins.
    EXPECT_EQ(g->FindUnit(std::nullopt, "Depth", std::nullopt), m);  // first in list order
    EXPECT_EQ(g->FindUnit(std::nullopt, "Depth", "ft"), f);
    EXPECT_EQ(g->FindUnit("Feet", std::nullopt, std::nullopt), f);
    EXPECT_EQ(g->FindUnit("feet", std::nullopt, std::nullopt), nullptr);  // case-sensitive
    // Every given text must match one unit; no unit has name Meter and symbol ft together.
    EXPECT_EQ(g->FindUnit("Meter", "Depth", "ft"), nullptr);
    EXPECT_EQ(g->IndexOfUnit(f), 1);
    // Removing index 0 shifts the remaining unit down to index 0.
    g->DeleteUnit(0);
    EXPECT_EQ(g->GetUnit(0), f);
    EXPECT_EQ(g->IndexOfUnit(m), -1);
    EXPECT_THROW(g->GetUnit(1), ERangeError);
    EXPECT_THROW(g->DeleteUnit(-1), ERangeError);
}

TEST(SignalUnitGroup, LockedGroupKeepsNameAndSymbolButPaletteChanges) {
    TSignalUnitGroup g("Temperature", 'T');
    g.Lock();
    g.SetName("Warmth");
    g.SetSymbol('W');
    // Palette edits still work on a locked group.
    g.AddColor(0x0000FF);
    g.AddColor(0x0066FF);
    g.SetColor(1, 0x00FF00);
    EXPECT_EQ(g.GetName(), "Temperature");
    EXPECT_EQ(g.GetSymbol(), 'T');
    EXPECT_EQ(g.GetColorCount(), 2);
    EXPECT_EQ(g.GetColor(1), 0x00FF00u);
    EXPECT_THROW(g.GetColor(2), ERangeError);
    EXPECT_THROW(g.SetColor(-1, 0), ERangeError);
    g.ClearColors();
    EXPECT_EQ(g.GetColorCount(), 0);
}

TEST(SignalUnitGroup, PaletteColorWrapsAndFallsBackToBlackWhenEmpty) {
    TSignalUnitGroup g("G");
    // With an empty palette or no group, the wrap cannot divide by the zero colour count and the
    // default colour comes back.
    EXPECT_EQ(PaletteColor(&g, 3), DefaultSignalColor);  // no division by a zero colour count
    EXPECT_EQ(PaletteColor(nullptr, 0), DefaultSignalColor);
    g.AddColor(1);
    g.AddColor(2);
    g.AddColor(3);
    // Index 4 over three colours wraps to 4 mod 3 = 1, the second colour, 2.
    EXPECT_EQ(PaletteColor(&g, 4), 2u);
    // A negative index wraps from the end: -1 gives the last colour, 3.
    EXPECT_EQ(PaletteColor(&g, -1), 3u);
}

TEST(SignalUnit, GroupIsHeldWeakly) {
    auto u = std::make_shared<TSignalUnit>("U", "u", "");
    {
        auto g = std::make_shared<TSignalUnitGroup>("G");
        g->AddUnit(u);
        EXPECT_EQ(u->GetGroup(), g);
    }
    EXPECT_EQ(u->GetGroup(), nullptr);  // no cycle keeps the group alive
}
