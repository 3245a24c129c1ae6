// Two holders of one unit catalogue file, as two programs: each read it, each adds, each saves.
#include <gtest/gtest.h>

#include "core/atomic_file.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

TEST(UnitCatalogueMerge, TwoHoldersAddingUnitsKeepBoth) {
    wstest::TempDir dir("units-merge");
    const fs::path f = dir.path() / "settings" / "units.ini";
    tSignalDefinitionManager start;
    start.LoadOrCreateFile(f);
    const int32_t groups = start.GetGroupCount();

    tSignalDefinitionManager one, two;
    one.LoadFile(f);
    two.LoadFile(f);
    ASSERT_NE(one.FindOrCreateUnit("Speed", "Knots", true, "kn", "kn"), nullptr);
    one.SaveFile(f);
    two.FindOrCreateGroup("Tide");
    two.FindOrCreateUnit("Tide", "Tide level", true, "tl", "tl")->SetSymbol("m TL");
    two.SaveFile(f);

    tSignalDefinitionManager after;
    after.LoadFile(f);
    EXPECT_NE(after.FindOrCreateUnit("Speed", "Knots", false, std::nullopt, std::nullopt), nullptr);
    const SignalUnitPtr tide = after.FindOrCreateUnit("Tide", "Tide level", false, std::nullopt, std::nullopt);
    ASSERT_NE(tide, nullptr);
    EXPECT_EQ(tide->GetSymbol(), "m TL");
    EXPECT_EQ(after.GetGroupCount(), groups + 1 + (one.GetGroupCount() - groups));
    // The second holder now has the first one's unit too, and its file is what it holds.
    EXPECT_NE(two.FindOrCreateUnit("Speed", "Knots", false, std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(ReadFileBytes(f), two.SaveToBytes());
}

} // namespace
} // namespace ws
