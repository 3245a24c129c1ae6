#include "project/scratch_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/errors.h"
#include "support/temp_dir.h"

namespace ws::ui {
namespace {

namespace fs = std::filesystem;

constexpr double Day0 = 45000.0;  // 15.03.2023
constexpr double Minute = 1.0 / 1440;

std::vector<TScratchColumn> Columns() {
    return {{"Number", ScratchColumnType::Text}, {"Time", ScratchColumnType::DateTime}, {"Value", ScratchColumnType::Float}};
}

// Row i: number i + 1 at minute i with value i; every tenth value is missing.
void Row(int64_t i, TScratchRow& out) {
    out.Number = static_cast<int32_t>(i + 1);
    out.Time = Day0 + static_cast<double>(i) * Minute;
    out.Values = {i % 10 == 9 ? std::nan("") : static_cast<double>(i)};
}

TEST(ScratchTable, FileNames) {
    struct Case {
        std::string prefix;
        int number;
        std::string document;
        std::string expected;
    };
    const Case cases[] = {
        {"SignalT_", 3, "Trip_TS1.SDX", "SignalT_3Trip_TS1.db"},
        {"SignalT_", 0, "/data/Projects/SFP/Trip/Trip_TS1.SDX", "SignalT_0Trip_TS1.db"},  // the folder goes
        {"DATT_", 12, "", "DATT_12Unsaved.db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TScratchTable::TableFileName(c.prefix, c.number, c.document), c.expected) << c.document;
    // Every call hands out a new number.
    const int first = TScratchTable::NextTableNumber();
    EXPECT_EQ(TScratchTable::NextTableNumber(), first + 1);
}

TEST(ScratchTable, MeasurementNumbers) {
    EXPECT_EQ(MeasurementNumberText(17), "17");
    EXPECT_EQ(MeasurementNumberText(0), "0");
    EXPECT_EQ(MeasurementNumberText(-5), "I 5");  // an interpolated point
}

// The table lives in the db folder while it exists; rows are written in the background.
TEST(ScratchTable, LivesInTheDbFolderAndFillsInTheBackground) {
    const wstest::TempDir dir("scratch");
    const fs::path db = dir / "db";
    fs::path file;
    {
        TScratchTable table(db, TScratchTable::TableFileName("SignalT_", 1, "Trip.SDX"), Columns());
        file = table.File();
        EXPECT_EQ(file.parent_path(), db);
        EXPECT_EQ(file.filename().string(), "SignalT_1Trip.db");
        EXPECT_TRUE(fs::exists(file));
        table.StartFill(250, Row);
        EXPECT_EQ(table.RowCountInFile(), int64_t(250));  // waits for the fill
        EXPECT_TRUE(table.Filled());
        // Filling again replaces the rows.
        table.Fill(40, Row);
        EXPECT_EQ(table.RowCountInFile(), int64_t(40));
    }
    EXPECT_FALSE(fs::exists(file));
}

// A fill that is stopped, or still running when the table goes, leaves no file behind.
TEST(ScratchTable, StoppedFillLeavesNoFile) {
    const wstest::TempDir dir("scratch");
    fs::path file;
    {
        TScratchTable table(dir.path(), "big.db", Columns());
        file = table.File();
        table.StartFill(2'000'000, Row);
        table.StopFill();
        table.StartFill(2'000'000, Row);
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST(ScratchTable, AFolderThatCannotBeMadeIsAnError) {
    const wstest::TempDir dir("scratch");
    wstest::WriteAll(dir / "db", "a file where the folder belongs");
    EXPECT_THROW(TScratchTable(dir / "db", "x.db", Columns()), Error);
}

} // namespace
} // namespace ws::ui
