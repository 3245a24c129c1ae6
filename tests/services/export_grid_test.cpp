/*
 * Tests the grid export that writes a table's rows to a CSV file. The file must match Python's csv
 * writer byte for byte, both for hand-built tables and for the table built from the small signal
 * chart. The tests also check that the field separator follows the decimal separator, that a
 * closed time range keeps only its rows, that a cancelled export leaves the earlier file in place,
 * and that unwritable targets fail. Hand-built tables go through TFixedRows; the chart cases share
 * a fixture whose SetUp writes the chart, opens it and builds its rows. AllCells turns any table
 * back into the nested cells the Python reference takes.
 */
#include "services/export_grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "charts/document_factory.h"
#include "services/chart_table_rows.h"
#include "support/python_csv.h"
#include "support/regional_fixture.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;

// A table given cell by cell; row k stands for time k.
class TFixedRows : public ws::TChartTableRows {
public:
    // Row 0 of the cells is the title row and later rows hold data; the cells must not be empty,
    // because ColumnCount and ColumnTitle read front().
    explicit TFixedRows(Cells cells) : cells_(std::move(cells)) {}
    int ColumnCount() const override { return static_cast<int>(cells_.front().size()); }
    std::string ColumnTitle(int c) const override { return cells_.front()[static_cast<size_t>(c)]; }
    // One less than the cell rows because of the title row, so a table of titles only has zero
    // rows.
    int64_t RowCount() const override { return static_cast<int64_t>(cells_.size()) - 1; }
    // Data row r sits one past the title row.
    std::string Cell(int64_t r, int c) const override { return cells_[static_cast<size_t>(r + 1)][static_cast<size_t>(c)]; }
    // Times are just the row index, so a range filter on this table would keep rows by their
    // number.
    double RowTime(int64_t r) const override { return static_cast<double>(r); }

private:
    Cells cells_;
};

// Every cell of a table, title row first.
Cells AllCells(const ws::TChartTableRows& rows) {
    // Starts with one empty row and fills it with the titles column by column.
    Cells all(1);
    for (int c = 0; c < rows.ColumnCount(); ++c) all[0].push_back(rows.ColumnTitle(c));
    for (int64_t r = 0; r < rows.RowCount(); ++r) {
        all.emplace_back();
        for (int c = 0; c < rows.ColumnCount(); ++c) all.back().push_back(rows.Cell(r, c));
    }
    return all;
}

struct WriterCase {
    const char* name;
    char separator;
    Cells cells;
};

// The writer against Python's csv module for cells that need quoting care.
TEST(ExportGrid, WritesWhatPythonsCsvWriterWrites) {
    // Each case lists the title row first; "line breaks inside cells" has titles only, so its
    // export must report zero rows.
    const std::vector<WriterCase> cases = {
        {"plain", ';', {{"Number", "Time", "Temp(C)"}, {"1", "14.03.2021 00:00:00", "1,0"}}},
        {"quotes doubled", ';', {{"a\"b", "\"\"", "x"}, {"say \"hi\"", "", "\""}}},
        {"separators inside cells", ',', {{"a,b", "c;d", "e"}, {"1,5", "2;5", ""}}},
        {"line breaks inside cells", ';', {{"one\ntwo", "three\r\nfour", "cr\ronly"}}},
        {"Windows-1252 text", ';', {{"Temperatur(\xC2\xB0" "C)", "Stra\xC3\x9F" "e", "\xE2\x82\xAC"}, {"1", "2", "3"}}},
        {"empty cells only", ',', {{"", ""}, {"", ""}}},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps one case's file from passing for another's.
        wstest::TempDir dir("grid");
        const auto file = dir.path() / "out.csv";
        const ws::TGridExportResult r = ws::ExportGrid(TFixedRows(c.cells), file, c.separator);
        // On failure, prints the last detail line when there is one.
        ASSERT_TRUE(r.Export.Ok) << (r.Export.Detail.empty() ? "" : r.Export.Detail.back());
        EXPECT_EQ(r.Export.Message, "Export OK");
        // Rows counts data rows only, without the title row.
        EXPECT_EQ(r.Rows, static_cast<int64_t>(c.cells.size()) - 1);
        EXPECT_EQ(wstest::ReadAll(file), wstest::PythonCsvBytes(c.cells, c.separator));
    }
}

TEST(ExportGrid, FieldSeparatorFollowsTheDecimalSeparator) {
    const struct {
        char decimal, field;
    } cases[] = {{',', ';'}, {'.', ','}};
    // A decimal comma needs ';' between fields and a decimal point needs ','; the failure message
    // names the decimal that failed.
    for (const auto& c : cases) EXPECT_EQ(ws::TableFieldSeparator(c.decimal), c.field) << c.decimal;
}

// The small chart (tests/support/small_signal_chart.h): points 1..8 every 6 h from 14.03.2021 00:00 with
// values 1, 2, 3, 4, 10, 10, 20, 40, one decimal.
class SmallChartTable : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.path() / "small.SDX";
        wstest::WriteSmallSignalChart(file_);
        // rows_ is declared after document_, so it is destroyed before the document it is built
        // from.
        document_ = ws::OpenDocument(file_, ws::LoadFull, ~0u, nullptr);
        // Chart 0 with German regional settings gives the day.month.year times and decimal commas
        // that the row test expects.
        rows_ = ws::MakeChartTableRows(*document_, 0, ws::test::GermanRegional());
    }
    wstest::TempDir dir_{"grid"};
    std::filesystem::path file_;
    ws::ResultDataPtr document_;
    std::unique_ptr<ws::TChartTableRows> rows_;
};

TEST_F(SmallChartTable, RowsAreThePointsWithTheirDecimals) {
    ASSERT_EQ(rows_->ColumnCount(), 3);  // one signal: no difference column
    EXPECT_EQ(rows_->ColumnTitle(0), "Number");
    EXPECT_EQ(rows_->ColumnTitle(1), "Time");
    ASSERT_EQ(rows_->RowCount(), 8);
    const std::vector<std::string> first{"1", "14.03.2021 00:00:00", "1,0"};
    // Point 8 comes 7 × 6 h = 42 h after 14.03 00:00, which is 15.03 18:00.
    const std::vector<std::string> last{"8", "15.03.2021 18:00:00", "40,0"};  // day 2, 3 × 6 h
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rows_->Cell(0, c), first[static_cast<size_t>(c)]);
        EXPECT_EQ(rows_->Cell(7, c), last[static_cast<size_t>(c)]);
    }
}

TEST_F(SmallChartTable, FileMatchesPythonsCsvOfTheCells) {
    const auto out = dir_.path() / "table.csv";
    ASSERT_TRUE(ws::ExportGrid(*rows_, out, ';').Export.Ok);
    // The reference is built from the rows' own cells, so this checks the writing and not the
    // formatting.
    EXPECT_EQ(wstest::ReadAll(out), wstest::PythonCsvBytes(AllCells(*rows_), ';'));
}

TEST_F(SmallChartTable, RangeKeepsTheRowsWithin) {
    // 14.03 06:00 to 15.03 00:00 holds points 2..5 (offsets 0.25, 0.5, 0.75, 1.0 day), both ends included.
    const double day0 = wstest::SmallChartDay0();
    const auto out = dir_.path() / "range.csv";
    // The range is in day numbers; 0.25 day is 6 h, so both bounds fall exactly on points 2 and 5.
    const ws::TGridExportResult r = ws::ExportGrid(*rows_, out, ';', {day0 + 0.25, day0 + 1.0});
    ASSERT_TRUE(r.Export.Ok);
    EXPECT_EQ(r.Rows, 4);
    Cells expected = AllCells(*rows_);
    expected.erase(expected.begin() + 6, expected.end());  // title + rows 1..5, then drop row 1
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(wstest::ReadAll(out), wstest::PythonCsvBytes(expected, ';'));
}

TEST_F(SmallChartTable, CancelLeavesTheEarlierFileAsItWas) {
    const auto out = dir_.path() / "keep.csv";
    wstest::WriteAll(out, "earlier");
    const ws::TGridExportResult r =
        ws::ExportGrid(*rows_, out, ';', {}, [](int64_t, int64_t) { return false; });
    EXPECT_TRUE(r.Cancelled);
    EXPECT_FALSE(r.Export.Ok);
    EXPECT_EQ(wstest::ReadAll(out), "earlier");
    // No temporary left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}

TEST_F(SmallChartTable, UnwritableTargetIsReportedAsAFailedExport) {
    const auto folder = dir_.path() / "a folder";
    std::filesystem::create_directory(folder);
    const struct {
        const char* name;
        std::filesystem::path target;
    } cases[] = {{"a folder", folder}, {"a missing folder", dir_.path() / "missing" / "t.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ws::TGridExportResult r = ws::ExportGrid(*rows_, c.target, ';');
        EXPECT_FALSE(r.Export.Ok);
        EXPECT_EQ(r.Export.Message, "Failed to export");
        // Three detail lines are expected; only the first two have their text checked.
        ASSERT_EQ(r.Export.Detail.size(), 3u);
        EXPECT_EQ(r.Export.Detail[0], "Unable to write to file");
        EXPECT_EQ(r.Export.Detail[1], "File possibly in use by another program");
        // A failed export reports no rows written.
        EXPECT_EQ(r.Rows, 0);
    }
    // The failed export must not have replaced or removed the directory.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
