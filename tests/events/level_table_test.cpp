// The level table: validation messages, automatic division, the text form scripts use, the dialog's
// paging and status logic, and level templates kept in the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "core/errors.h"
#include "core/program_settings.h"
#include "events/level_table.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// Builds a table from parallel bound vectors: row k runs from Lower[k] to Upper[k], and the
// messages call it L(k+1).
TLevelTable Table(std::vector<double> lower, std::vector<double> upper) {
    TLevelTable t;
    t.Lower = std::move(lower);
    t.Upper = std::move(upper);
    return t;
}

// Each case expects exactly one status string. Row checks (NaN, or upper below lower) are reported
// before any neighbour check. Count limits are checked too: one row gives "Too few" and 101 rows
// give "Too many".
TEST(LevelTableTest, ValidationStopsAtTheFirstFailureWithTheDialogsMessage) {
    struct Case {
        TLevelTable table;
        std::string status;
    };
    // NaN fails every comparison. In the NaN case, L1 (0 to NaN) is reported even though L2 (NaN
    // to 20) is just as bad, because validation stops at the first failure.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Table({0, 10}, {10, 20}), "OK"},
        {Table({0, 10.5}, {10, 20}), "Error, gap between L1 and L2"},
        {Table({0, 9}, {10, 20}), "Error, levels L1 and L2 intersect"},
        {Table({0, 10, 20}, {10, 20, 15}), "L3 is invalid"},
        // An inverted row is reported before any neighbour check.
        {Table({0, 30}, {10, 20}), "L2 is invalid"},
        {Table({0, nan}, {nan, 20}), "L1 is invalid"},
        // A zero-width row is allowed: upper >= lower.
        {Table({0, 5, 5}, {5, 5, 9}), "OK"},
        {Table({0}, {10}), "Too few levels defined"},
        {Table(std::vector<double>(101, 0), std::vector<double>(101, 0)), "Too many levels defined"},
    };
    // ValidateLevelTable returns the status as a string rather than throwing, so each case is
    // compared directly.
    for (const Case& c : cases) EXPECT_EQ(ValidateLevelTable(c.table), c.status);
}

TEST(LevelTableTest, AutomaticDivisionRoundsHalvesAwayFromZero) {
    // Hand computation: step 2.5 over [0, 10] gives 0, 2.5, 5, 7.5, 10; 2.5 -> 3 and 7.5 -> 8.
    EXPECT_EQ(AutomaticLevels(0, 10, 4), Table({0, 3, 5, 8}, {3, 5, 8, 10}));
    // Negative range, step 2.5 from -10: -7.5 becomes -8 and -2.5 becomes -3, so halves round away
    // from zero here too.
    EXPECT_EQ(AutomaticLevels(-10, 0, 4), Table({-10, -8, -5, -3}, {-8, -5, -3, 0}));
    // Neighbouring automatic rows share their rounded bound exactly, so there are no gaps or
    // overlaps to report.
    EXPECT_EQ(ValidateLevelTable(AutomaticLevels(-10, 0, 4)), "OK");
    // A flat signal gives zero-width rows that still validate.
    EXPECT_EQ(ValidateLevelTable(AutomaticLevels(7, 7, 5)), "OK");
}

TEST(LevelTableTest, ParsesTheScriptFormAndRefusesBadTables) {
    // Spaces around an item are tolerated and exponent notation is accepted: "1e2" reads as 100.
    EXPECT_EQ(ParseLevelText("0:10, 10:20.5 ,20.5:1e2"), Table({0, 10, 20.5}, {10, 20.5, 100}));
    struct Bad {
        std::string text;
        std::string message;
    };
    std::string many;
    // Builds 101 contiguous rows "0:1,1:2,…,100:101", so the row count is the only thing that can
    // fail.
    for (int k = 0; k < 101; ++k) many += (k ? "," : "") + std::to_string(k) + ":" + std::to_string(k + 1);
    // Parse errors name the level and the side. A row without a colon ("10-20") fails as a
    // non-numeric lower bound. Once the text parses, the same messages as ValidateLevelTable
    // apply.
    const Bad bad[] = {
        {"0:10,10:x", "Error, L2 upper edit is not numeric"},
        {"a:10,10:20", "Error, L1 lower edit is not numeric"},
        {"0:10,10-20", "Error, L2 lower edit is not numeric"},
        {"0:10", "Too few levels defined"},
        {"", "Too few levels defined"},
        {many, "Too many levels defined"},
        {"0:10,20:10", "L2 is invalid"},
        {"0:10,9:20", "Error, levels L1 and L2 intersect"},
        {"0:10,10.5:20", "Error, gap between L1 and L2"},
    };
    for (const Bad& b : bad) {
        try {
            ParseLevelText(b.text);
            // ParseLevelText must throw Error for every bad text, so returning normally is a
            // failure.
            ADD_FAILURE() << "accepted " << b.text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), b.message) << b.text;
        }
    }
    const TLevelTable t = Table({-1.5, 0.1, 3}, {0.1, 3, 1e20});
    // LevelText must keep enough digits that negatives, fractions and 1e20 read back equal.
    EXPECT_EQ(ParseLevelText(LevelText(t)), t);
}

TEST(LevelTableEditorTest, CountSevenShowsTwoEnabledRowsOnTheSecondPage) {
    TLevelTableEditor e;
    // Reset starts automatic division with 5 levels. A page holds 5 rows, so one page shows them
    // all and Next stays off.
    e.Reset(0, 70);
    EXPECT_EQ(e.Count(), 5);
    EXPECT_TRUE(e.Automatic());
    EXPECT_FALSE(e.NextEnabled());
    // Changing the count while automatic regenerates the whole table from the reset range.
    e.SetCountText("7");
    EXPECT_EQ(e.Table(), AutomaticLevels(0, 70, 7));
    EXPECT_EQ(e.StatusLine(), "Status: OK");
    EXPECT_FALSE(e.PreviousEnabled());
    ASSERT_TRUE(e.NextEnabled());
    e.NextPage();
    // Page 1 shows levels 6 to 10. Only L6 and L7 exist at count 7, so rows 2 to 4 are disabled,
    // and L7's upper bound is the range end, 70.
    const auto rows = e.VisibleRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Level, 6);
    EXPECT_EQ(rows[0].Caption, "L6: from ");
    EXPECT_TRUE(rows[0].Enabled);
    EXPECT_TRUE(rows[1].Enabled);
    EXPECT_FALSE(rows[2].Enabled);
    EXPECT_FALSE(rows[4].Enabled);
    EXPECT_EQ(rows[1].UpperText, "70");
    EXPECT_FALSE(e.NextEnabled());
    EXPECT_TRUE(e.PreviousEnabled());
    // Shrinking the count below the page moves back to the page that holds the last level.
    e.SetCountText("3");
    EXPECT_EQ(e.Page(), 0);
}

TEST(LevelTableEditorTest, CountChecksAndEditsReportTheirStatus) {
    TLevelTableEditor e;
    e.Reset(0, 20);
    // Non-numeric count text is rewritten to "0" and OK goes off. The table keeps the 5 levels it
    // had before.
    e.SetCountText("abc");
    EXPECT_EQ(e.CountText(), "0");
    EXPECT_EQ(e.Status(), "Non-numeric number of levels");
    EXPECT_FALSE(e.OkEnabled());
    EXPECT_EQ(e.Count(), 5);  // the table stays as it was
    e.SetCountText("1");
    EXPECT_EQ(e.Status(), "Too few levels defined");
    EXPECT_FALSE(e.NextEnabled());

    e.SetCountText("2");
    // Turning automatic off keeps the current table (0–10, 10–20) so it can be edited by hand.
    e.SetAutomatic(false);
    EXPECT_EQ(e.Table(), Table({0, 10}, {10, 20}));
    // Edit methods take 1-based level numbers: level 2 is Lower[1].
    e.EditLower(2, "10.5");
    EXPECT_EQ(e.Status(), "Error, gap between L1 and L2");
    e.EditLower(2, "9");
    EXPECT_EQ(e.Status(), "Error, levels L1 and L2 intersect");
    // Invalid text: the bound stays 9, the status names the edit, OK and the page buttons go off.
    e.EditLower(2, "nine");
    EXPECT_EQ(e.Status(), "Error, L2 lower edit is not numeric");
    EXPECT_EQ(e.Table().Lower[1], 9);
    EXPECT_FALSE(e.OkEnabled());
    // Valid text again (10 meets L1's upper bound) clears the error, and OK comes back.
    e.EditLower(2, "10");
    EXPECT_TRUE(e.OkEnabled());
    // An upper bound of 5 is below the lower bound of 10, so L2 itself is invalid.
    e.EditUpper(2, "5");
    EXPECT_EQ(e.Status(), "L2 is invalid");
    // Edits are ignored while automatic division is on.
    e.SetAutomatic(true);
    e.EditUpper(2, "99");
    // Switching automatic back on replaced the hand-edited upper bound of 5 with the automatic
    // table, and the later edit changed nothing.
    EXPECT_EQ(e.Table(), Table({0, 10}, {10, 20}));
}

class LevelTemplateTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder for the settings file.
    wstest::TempDir tmp_{"levels"};
    const std::filesystem::path dir_ = tmp_.path();
};

TEST_F(LevelTemplateTest, OkStoresAskingBeforeReplacingAndTheTableReadsBack) {
    TProgramSettings settings(dir_);
    TLevelTableEditor e;
    e.Reset(0, 30);
    e.SetCountText("3");
    e.SetDescription("thirds");
    bool stored = false;
    int asked = 0;
    // answer(a) returns a callback that counts the questions, checks the prompt and returns a.
    // Traced below: 0 replaces the template, 1 closes without storing, 2 keeps the dialog open.
    auto answer = [&](int a) { return [&asked, a](const std::string& q) { ++asked; EXPECT_EQ(q, "Template exists, Override?"); return a; }; };

    // An empty name closes the dialog without storing a template or asking.
    EXPECT_EQ(e.ConfirmTemplate("", settings, answer(0), &stored), TLevelTableEditor::OkResult::Close);
    EXPECT_FALSE(stored);
    EXPECT_EQ(settings.LevelTemplateCount(), 0);

    EXPECT_EQ(e.ConfirmTemplate("Thirds", settings, answer(0), &stored), TLevelTableEditor::OkResult::Close);
    EXPECT_TRUE(stored);
    // The name is new, so it is stored without a question.
    EXPECT_EQ(asked, 0);

    e.SetCountText("2");  // now 0-15, 15-30
    EXPECT_EQ(e.ConfirmTemplate("Thirds", settings, answer(2), &stored), TLevelTableEditor::OkResult::StayOpen);
    EXPECT_EQ(e.ConfirmTemplate("Thirds", settings, answer(1), &stored), TLevelTableEditor::OkResult::Close);
    EXPECT_FALSE(stored);
    EXPECT_EQ(settings.GetLevelTemplate(0).Count, 3);
    EXPECT_EQ(e.ConfirmTemplate("Thirds", settings, answer(0), &stored), TLevelTableEditor::OkResult::Close);
    EXPECT_TRUE(stored);
    // Questions were asked at each of the three confirmations for the existing name.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(settings.LevelTemplateCount(), 1);

    // A name the settings file could not read back is refused and nothing is stored.
    EXPECT_THROW(e.ConfirmTemplate("a=b", settings, answer(0), &stored), Error);
    EXPECT_THROW(e.ConfirmTemplate(" lead", settings, answer(0), &stored), Error);
    EXPECT_EQ(settings.LevelTemplateCount(), 1);

    settings.Save();
    // Rereading from the same folder proves Save wrote the replaced two-level template.
    TProgramSettings reread(dir_);
    ASSERT_EQ(reread.LevelTemplateCount(), 1);
    EXPECT_EQ(TableFromTemplate(reread.GetLevelTemplate(0)), Table({0, 15}, {15, 30}));

    EXPECT_EQ(LevelTemplateNames(reread), (std::vector<std::string>{"Thirds"}));
    TLevelTableEditor other;
    other.Reset(100, 200);
    // Choosing a template loads its table and description and turns automatic division off.
    other.ChooseTemplate("Thirds", reread);
    EXPECT_EQ(other.Table(), Table({0, 15}, {15, 30}));
    EXPECT_EQ(other.Description(), "thirds");
    EXPECT_FALSE(other.Automatic());
    EXPECT_TRUE(other.OkEnabled());
    // An unknown name falls back to automatic division at the current count.
    other.ChooseTemplate("none", reread);
    // The fallback uses the editor's reset range (100–200) and the count left by the template, 2.
    EXPECT_EQ(other.Table(), AutomaticLevels(100, 200, 2));
}

TEST(LevelTemplateConversionTest, DamagedTemplatesAreRefused) {
    TLevelTemplate t = TemplateFromTable(Table({0, 5}, {5, 9}), "T", "d");
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(TableFromTemplate(t), Table({0, 5}, {5, 9}));
    t.Count = 3;
    // The count no longer matches the stored bounds, so conversion throws.
    EXPECT_THROW(TableFromTemplate(t), Error);
    t = TemplateFromTable(Table({0, 6}, {5, 9}), "T", "d");
    // The template holds a gap (L1 ends at 5, L2 starts at 6); storing it works, but converting it
    // back is refused.
    EXPECT_THROW(TableFromTemplate(t), Error);
}

} // namespace
} // namespace ws
