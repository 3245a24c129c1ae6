#pragma once
// The level table of event analysis: n rows, row k (1-based) reading from Lower[k-1] to Upper[k-1].
// Both detectors read only the lower bounds; the upper bounds exist for validation, display and the
// level templates kept in the settings file. Also the editing logic of the level table as the
// "Create Event Graph" dialog shows it (five rows per page), without any widget.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_settings.h"

namespace ws {

inline constexpr int32_t MinLevelCount = 2;
inline constexpr int32_t MaxLevelCount = 100;
inline constexpr int32_t DefaultLevelCount = 5;
inline constexpr int32_t LevelRowsPerPage = 5;

// The status texts of the level table, as the dialog shows them after "Status: ".
inline constexpr const char* LevelStatusOk = "OK";
inline constexpr const char* LevelStatusNonNumericCount = "Non-numeric number of levels";
inline constexpr const char* LevelStatusTooFew = "Too few levels defined";
inline constexpr const char* LevelStatusTooMany = "Too many levels defined";
inline constexpr const char* LevelStatusPrefix = "Status: ";
inline constexpr const char* TemplateExistsQuestion = "Template exists, Override?";

struct TLevelTable {
    std::vector<double> Lower;
    std::vector<double> Upper;

    int32_t Count() const { return static_cast<int32_t>(Lower.size()); }
    // Keeps existing rows; new rows are 0 to 0.
    void Resize(int32_t n);
    bool operator==(const TLevelTable&) const = default;
};

// "Error, L<k> lower edit is not numeric" / "... upper ..." for a row whose text is not a real.
std::string LevelNotNumericMessage(int32_t level, bool upper);
// "L<k> is invalid": the row's upper bound is below its lower bound.
std::string LevelInvalidMessage(int32_t level);
// "Error, levels L<k> and L<k+1> intersect".
std::string LevelsIntersectMessage(int32_t level);
// "Error, gap between L<k> and L<k+1>".
std::string LevelGapMessage(int32_t level);

// The checks on the numbers of a table, stopping at the first failure: every row upper >= lower
// (a NaN bound fails too), neighbouring rows touching exactly (U[k-1] = L[k]). "OK" when valid.
std::string ValidateLevelBounds(const TLevelTable& table);
// The same plus the count limits (2 to 100).
std::string ValidateLevelTable(const TLevelTable& table);
// Throws ws::Error with the validation message unless the table is valid.
void CheckLevelTable(const TLevelTable& table);

// Even division of [min, max] into n levels, each bound rounded to whole numbers by the program's
// rounding rule (halves away from zero).
TLevelTable AutomaticLevels(double min, double max, int32_t n);

// "L0:U0,L1:U1,..." (blanks allowed around every number, "." as decimal point) into a table, then
// validated. ws::Error with the dialog's message for a bound that is not a number, a row without ":",
// fewer than 2 or more than 100 rows, inverted, overlapping or gapped rows.
TLevelTable ParseLevelText(std::string_view text);
// The reverse, with the shortest texts that read back to the same numbers.
std::string LevelText(const TLevelTable& table);

// Level templates: the table as the settings file keeps it, and back. TableFromTemplate throws
// ws::Error when the template's count does not match its bounds or its table is not valid.
TLevelTemplate TemplateFromTable(const TLevelTable& table, const std::string& name, const std::string& description);
TLevelTable TableFromTemplate(const TLevelTemplate& t);
// The names of the stored templates in stored order, as the template box lists them.
std::vector<std::string> LevelTemplateNames(const TProgramSettings& settings);

// The level table part of the "Create Event Graph" dialog: count, automatic division, five rows per
// page, the edit texts, the status line and the template box.
class TLevelTableEditor {
public:
    struct Row {
        int32_t Level = 0;       // 1-based
        bool Enabled = false;    // rows beyond the count are disabled
        std::string LowerText;
        std::string UpperText;
        std::string Caption;     // "L" + level + ": from "
    };

    // Step 2 of the dialog run: page 0, count 5, automatic division on over the series' value range.
    void Reset(double seriesMin, double seriesMax);
    // The value range of the selected series (used by automatic division).
    void SetSeriesRange(double seriesMin, double seriesMax);

    // The count edit. A text that is not a whole number sets the count edit to "0"; a count of 1 or less
    // is refused; both leave the table as it is.
    void SetCountText(const std::string& text);
    const std::string& CountText() const { return countText_; }
    void SetAutomatic(bool on);
    bool Automatic() const { return automatic_; }
    // Edits of the visible rows; level is 1-based. Ignored while automatic division is on or for a level
    // outside the count. A text that is a valid real is stored as the bound; any text is kept as typed.
    void EditLower(int32_t level, const std::string& text);
    void EditUpper(int32_t level, const std::string& text);

    // Paging.
    int32_t Page() const { return page_; }
    void NextPage();
    void PreviousPage();
    bool PreviousEnabled() const { return !pageButtonsBlocked_ && page_ > 0; }
    bool NextEnabled() const { return !pageButtonsBlocked_ && LevelRowsPerPage * page_ + LevelRowsPerPage < Count(); }
    // The five rows of the current page.
    std::vector<Row> VisibleRows() const;
    bool LevelEditsEnabled() const { return !automatic_ && enabled_; }

    // The parameter-type choice: the level group is disabled for "Manual".
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // "Status: " + the status text.
    std::string StatusLine() const { return std::string(LevelStatusPrefix) + status_; }
    const std::string& Status() const { return status_; }
    bool OkEnabled() const { return status_ == LevelStatusOk; }

    const TLevelTable& Table() const { return table_; }
    int32_t Count() const { return table_.Count(); }
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& d) { description_ = d; }

    // Choosing or typing a name in the template box: the template's table, description and name, or,
    // when no template has that name, an empty table recomputed by automatic division.
    void ChooseTemplate(const std::string& name, const TProgramSettings& settings);
    const std::string& TemplateName() const { return templateName_; }

    enum class OkResult { Close, StayOpen };
    // The OK button with the typed template name: empty name closes without storing; a new name is
    // stored; an existing one asks TemplateExistsQuestion (ask returns 0 Yes, 1 No, 2 Cancel): Yes
    // stores, No closes without storing, Cancel keeps the dialog open. stored tells whether it stored.
    // A name the settings refuse raises ws::Error and stores nothing.
    OkResult ConfirmTemplate(const std::string& name, TProgramSettings& settings,
                             const std::function<int(const std::string&)>& ask, bool* stored = nullptr);

private:
    void Recompute();
    void SyncTexts();
    void Validate();
    void ClampPage();

    TLevelTable table_;
    std::vector<std::string> lowerText_, upperText_;
    std::string countText_ = "5";
    std::string status_ = LevelStatusOk;
    std::string description_;
    std::string templateName_;
    double min_ = 0, max_ = 0;
    int32_t page_ = 0;
    bool automatic_ = true;
    bool enabled_ = true;
    bool pageButtonsBlocked_ = false;
};

} // namespace ws
