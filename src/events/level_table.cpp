/*
 * Keeps tables of level bands, each a lower and an upper bound, checks that the bands tile a range
 * without gap or overlap, and converts them to and from the comma text form and named templates.
 * TLevelTableEditor is the dialog model on top: beside the table it holds one text per bound, so a
 * field keeps what was typed while the table keeps the last readable number. Each edit, count
 * change or template choice ends in Validate or the count checks, which set status_ and whether
 * the page buttons are blocked.
 */
#include "events/level_table.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "model/signal_point.h"

namespace ws {

namespace {

// Level texts are typed with the regional decimal separator; "." is accepted as well so that a
// template or script written elsewhere still reads.
bool ReadReal(std::string_view text, double& out) {
    return TryStrToFloat(text, Regional().DecimalSeparator, out) || TryStrToFloat(text, '.', out);
}

std::string Num(int32_t v) { return std::to_string(v); }

} // namespace

void TLevelTable::Resize(int32_t n) {
    // A negative count empties the table; rows added by growing get zero for both bounds.
    const size_t size = static_cast<size_t>(std::max<int32_t>(n, 0));
    Lower.resize(size, 0.0);
    Upper.resize(size, 0.0);
}

std::string LevelNotNumericMessage(int32_t level, bool upper) {
    return "Error, L" + Num(level) + " " + (upper ? "upper" : "lower") + " edit is not numeric";
}

std::string LevelInvalidMessage(int32_t level) { return "L" + Num(level) + " is invalid"; }

std::string LevelsIntersectMessage(int32_t level) {
    return "Error, levels L" + Num(level) + " and L" + Num(level + 1) + " intersect";
}

std::string LevelGapMessage(int32_t level) {
    return "Error, gap between L" + Num(level) + " and L" + Num(level + 1);
}

std::string ValidateLevelBounds(const TLevelTable& table) {
    const int32_t n = std::min(table.Count(), static_cast<int32_t>(table.Upper.size()));
    // With bound lists of unequal length, the message names the first level past the shorter list.
    if (static_cast<int32_t>(table.Upper.size()) != table.Count()) return LevelInvalidMessage(n + 1);
    // Every row, not only those of the visible page: an inverted row elsewhere would otherwise pass
    // the touching checks below and give the detectors descending bounds.
    for (int32_t k = 0; k < n; ++k)
        if (!(table.Upper[static_cast<size_t>(k)] >= table.Lower[static_cast<size_t>(k)])) return LevelInvalidMessage(k + 1);
    // Checked in this order, so an inverted row is reported before any overlap and an overlap
    // before any gap; a NaN bound fails the >= test above and counts as invalid.
    for (int32_t k = 1; k < n; ++k)
        if (table.Upper[static_cast<size_t>(k - 1)] > table.Lower[static_cast<size_t>(k)]) return LevelsIntersectMessage(k);
    // Bands must touch exactly: with L1 0:10, an L2 of 9:20 intersects and 11:20 leaves a gap;
    // only 10:20 passes.
    for (int32_t k = 1; k < n; ++k)
        if (table.Upper[static_cast<size_t>(k - 1)] != table.Lower[static_cast<size_t>(k)]) return LevelGapMessage(k);
    return LevelStatusOk;
}

std::string ValidateLevelTable(const TLevelTable& table) {
    if (table.Count() < MinLevelCount) return LevelStatusTooFew;
    if (table.Count() > MaxLevelCount) return LevelStatusTooMany;
    return ValidateLevelBounds(table);
}

void CheckLevelTable(const TLevelTable& table) {
    const std::string status = ValidateLevelTable(table);
    if (status != LevelStatusOk) throw Error(status);
}

TLevelTable AutomaticLevels(double min, double max, int32_t n) {
    TLevelTable t;
    // A zero or negative count yields an empty table.
    if (n <= 0) return t;
    t.Resize(n);
    // Neighbouring bounds come from the same expression min + k*step, so each upper equals the
    // next lower after rounding; for min 0, max 100, n 4 the step is 25, giving 0:25, 25:50,
    // 50:75, 75:100. A max below min gives inverted rows, which validation reports as invalid.
    const double step = (max - min) / n;
    for (int32_t k = 0; k < n; ++k) {
        t.Lower[static_cast<size_t>(k)] = RoundToDecimals(0, min + k * step);
        t.Upper[static_cast<size_t>(k)] = RoundToDecimals(0, min + (k + 1) * step);
    }
    return t;
}

TLevelTable ParseLevelText(std::string_view text) {
    TLevelTable t;
    size_t pos = 0;
    int32_t level = 0;
    if (Trim(text).empty()) throw Error(LevelStatusTooFew);
    for (;;) {
        const size_t comma = text.find(',', pos);
        // Each comma-separated row is "lower:upper" with "." as decimal separator whatever the
        // region; a row without a colon, or the empty row after a trailing comma, is reported as a
        // non-numeric lower bound.
        const std::string_view row = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        ++level;
        // Counted before parsing so that a huge list is refused without reading it all.
        if (level > MaxLevelCount) throw Error(LevelStatusTooMany);
        const size_t colon = row.find(':');
        double lo = 0, hi = 0;
        if (colon == std::string_view::npos || !TryStrToFloat(row.substr(0, colon), '.', lo))
            throw Error(LevelNotNumericMessage(level, false));
        if (!TryStrToFloat(row.substr(colon + 1), '.', hi)) throw Error(LevelNotNumericMessage(level, true));
        t.Lower.push_back(lo);
        t.Upper.push_back(hi);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    CheckLevelTable(t);
    return t;
}

std::string LevelText(const TLevelTable& table) {
    // Built once: the record carries month and day names too.
    static const RegionalSettings dot = [] {
        RegionalSettings rs;
        rs.DecimalSeparator = '.';
        return rs;
    }();
    std::string out;
    // Writes the form ParseLevelText reads, always with ".", so the text does not depend on the
    // regional settings.
    for (int32_t k = 0; k < table.Count(); ++k) {
        if (k) out += ',';
        out += FloatToStr(table.Lower[static_cast<size_t>(k)], dot) + ":" + FloatToStr(table.Upper[static_cast<size_t>(k)], dot);
    }
    return out;
}

TLevelTemplate TemplateFromTable(const TLevelTable& table, const std::string& name, const std::string& description) {
    TLevelTemplate t;
    t.Lower = table.Lower;
    t.Upper = table.Upper;
    t.Count = table.Count();
    t.Description = description;
    t.Name = name;
    return t;
}

TLevelTable TableFromTemplate(const TLevelTemplate& t) {
    // The count must match both bound lists before the bounds are validated, so a damaged template
    // is named as such rather than as invalid levels.
    if (t.Count < 0 || static_cast<size_t>(t.Count) != t.Lower.size() || t.Lower.size() != t.Upper.size())
        throw Error("The level template \"" + t.Name + "\" is damaged: its number of levels does not match its bounds");
    TLevelTable table;
    table.Lower = t.Lower;
    table.Upper = t.Upper;
    const std::string status = ValidateLevelTable(table);
    if (status != LevelStatusOk) throw Error("The level template \"" + t.Name + "\" is not valid: " + status);
    return table;
}

std::vector<std::string> LevelTemplateNames(const TProgramSettings& settings) {
    std::vector<std::string> names;
    for (int k = 0; k < settings.LevelTemplateCount(); ++k) names.push_back(settings.GetLevelTemplate(k).Name);
    return names;
}

// --- TLevelTableEditor ---

void TLevelTableEditor::Reset(double seriesMin, double seriesMax) {
    // Starts over in automatic mode at the default count on the first page; Recompute then
    // replaces every bound and text.
    min_ = seriesMin;
    max_ = seriesMax;
    page_ = 0;
    automatic_ = true;
    countText_ = std::to_string(DefaultLevelCount);
    table_.Resize(DefaultLevelCount);
    Recompute();
    Validate();
}

void TLevelTableEditor::SetSeriesRange(double seriesMin, double seriesMax) {
    min_ = seriesMin;
    max_ = seriesMax;
    // A table edited by hand keeps its bounds when the series range changes.
    if (automatic_) {
        Recompute();
        Validate();
    }
}

void TLevelTableEditor::Recompute() {
    table_ = AutomaticLevels(min_, max_, table_.Count());
    SyncTexts();
}

void TLevelTableEditor::SyncTexts() {
    lowerText_.clear();
    upperText_.clear();
    for (int32_t k = 0; k < Count(); ++k) {
        // FloatToStr here uses the regional settings, the form ReadReal tries first.
        lowerText_.push_back(FloatToStr(table_.Lower[static_cast<size_t>(k)]));
        upperText_.push_back(FloatToStr(table_.Upper[static_cast<size_t>(k)]));
    }
}

void TLevelTableEditor::ClampPage() {
    // A page whose first row lies beyond the count would show nothing but disabled rows.
    const int32_t n = Count();
    // With R rows per page and 2R+1 levels, any page from 3 on drops back to page 2, the last one
    // holding a row; an empty table goes to page 0.
    if (n <= LevelRowsPerPage * page_) page_ = n > 0 ? (n - 1) / LevelRowsPerPage : 0;
}

void TLevelTableEditor::SetCountText(const std::string& text) {
    int value = 0;
    // An unreadable count shows "0" and blocks paging; the table keeps its old rows.
    if (!TryStrToInt(text, value)) {
        countText_ = "0";
        status_ = LevelStatusNonNumericCount;
        pageButtonsBlocked_ = true;
        return;
    }
    countText_ = text;
    // A count of one or less is refused with the too-few status, but the count text still shows it
    // while the table keeps its old size.
    if (value <= 1) {
        status_ = LevelStatusTooFew;
        pageButtonsBlocked_ = true;
        return;
    }
    if (value > MaxLevelCount) {
        status_ = LevelStatusTooMany;
        pageButtonsBlocked_ = true;
        return;
    }
    const int32_t old = Count();
    table_.Resize(value);
    lowerText_.resize(static_cast<size_t>(value));
    upperText_.resize(static_cast<size_t>(value));
    // Rows added by growing start at zero in both the table and the texts; in manual mode they
    // keep those zeros until typed over.
    for (int32_t k = old; k < value; ++k) {
        lowerText_[static_cast<size_t>(k)] = FloatToStr(0);
        upperText_[static_cast<size_t>(k)] = FloatToStr(0);
    }
    if (automatic_) Recompute();
    ClampPage();
    Validate();
}

void TLevelTableEditor::SetAutomatic(bool on) {
    automatic_ = on;
    if (on) {
        Recompute();
        Validate();
    }
}

void TLevelTableEditor::EditLower(int32_t level, const std::string& text) {
    // Levels are 1-based; edits are ignored in automatic mode, when disabled, or outside 1..Count.
    if (automatic_ || !enabled_ || level < 1 || level > Count()) return;
    const size_t k = static_cast<size_t>(level - 1);
    // The text is kept even when it does not read as a number, while the table keeps the last
    // readable bound; Validate then reports the field if it is on the current page.
    lowerText_[k] = text;
    double v = 0;
    if (ReadReal(text, v)) table_.Lower[k] = v;
    Validate();
}

void TLevelTableEditor::EditUpper(int32_t level, const std::string& text) {
    if (automatic_ || !enabled_ || level < 1 || level > Count()) return;
    const size_t k = static_cast<size_t>(level - 1);
    upperText_[k] = text;
    double v = 0;
    if (ReadReal(text, v)) table_.Upper[k] = v;
    Validate();
}

void TLevelTableEditor::NextPage() {
    if (NextEnabled()) ++page_;
}

void TLevelTableEditor::PreviousPage() {
    if (PreviousEnabled()) --page_;
}

std::vector<TLevelTableEditor::Row> TLevelTableEditor::VisibleRows() const {
    std::vector<Row> rows;
    for (int32_t r = 0; r < LevelRowsPerPage; ++r) {
        Row row;
        // Always LevelRowsPerPage rows; those past the count are disabled and carry empty texts.
        row.Level = LevelRowsPerPage * page_ + r + 1;
        row.Caption = "L" + Num(row.Level) + ": from ";
        row.Enabled = row.Level <= Count();
        if (row.Enabled) {
            row.LowerText = lowerText_[static_cast<size_t>(row.Level - 1)];
            row.UpperText = upperText_[static_cast<size_t>(row.Level - 1)];
        }
        rows.push_back(row);
    }
    return rows;
}

void TLevelTableEditor::Validate() {
    pageButtonsBlocked_ = false;
    // Only the current page's texts are checked, every lower before any upper, so an unreadable
    // lower on the page is reported ahead of an earlier unreadable upper; bounds are then checked
    // over the whole table.
    const int32_t first = LevelRowsPerPage * page_;
    const int32_t last = std::min(Count(), first + LevelRowsPerPage);
    double v = 0;
    for (int32_t k = first; k < last; ++k)
        if (!ReadReal(lowerText_[static_cast<size_t>(k)], v)) {
            status_ = LevelNotNumericMessage(k + 1, false);
            pageButtonsBlocked_ = true;
            return;
        }
    for (int32_t k = first; k < last; ++k)
        if (!ReadReal(upperText_[static_cast<size_t>(k)], v)) {
            status_ = LevelNotNumericMessage(k + 1, true);
            pageButtonsBlocked_ = true;
            return;
        }
    status_ = ValidateLevelBounds(table_);
    // Only the "is invalid" messages, which lack the "Error, " prefix, block paging here;
    // intersect and gap errors leave the page buttons usable.
    if (status_.rfind("Error, ", 0) != 0 && status_ != LevelStatusOk) pageButtonsBlocked_ = true;
}

void TLevelTableEditor::ChooseTemplate(const std::string& name, const TProgramSettings& settings) {
    TLevelTemplate t;
    if (settings.FindLevelTemplate(name, t)) {
        // The template's count is clamped to 0..MaxLevelTemplateLevels and both bound lists are
        // padded with zeros or cut to that count.
        const int32_t n = std::max<int32_t>(0, std::min<int32_t>(t.Count, MaxLevelTemplateLevels));
        t.Lower.resize(static_cast<size_t>(n), 0.0);
        t.Upper.resize(static_cast<size_t>(n), 0.0);
        table_.Lower = t.Lower;
        table_.Upper = t.Upper;
        description_ = t.Description;
        templateName_ = t.Name;
        // The template's bounds are what the user asked for: automatic division would replace them.
        automatic_ = false;
        countText_ = std::to_string(n);
        SyncTexts();
    } else {
        // No such template: automatic division at the current count (an empty table has no rows to
        // divide into).
        templateName_ = name;
        automatic_ = true;
        Recompute();
    }
    ClampPage();
    // Validate does not check the count, so the limits are tested here; a template outside them
    // blocks paging without a bounds check.
    if (Count() < MinLevelCount) {
        status_ = LevelStatusTooFew;
        pageButtonsBlocked_ = true;
    } else if (Count() > MaxLevelCount) {
        status_ = LevelStatusTooMany;
        pageButtonsBlocked_ = true;
    } else {
        Validate();
    }
}

TLevelTableEditor::OkResult TLevelTableEditor::ConfirmTemplate(const std::string& name, TProgramSettings& settings,
                                                             const std::function<int(const std::string&)>& ask,
                                                             bool* stored) {
    if (stored) *stored = false;
    if (name.empty()) return OkResult::Close;
    TLevelTemplate existing;
    if (settings.FindLevelTemplate(name, existing)) {
        // Answer 0 stores the table under the existing name, 2 keeps the dialog open and any other
        // answer closes without storing; with no ask callback the answer is 1, so an existing
        // template is left as it is.
        const int answer = ask ? ask(TemplateExistsQuestion) : 1;
        if (answer == 2) return OkResult::StayOpen;
        if (answer != 0) return OkResult::Close;
    }
    settings.AddLevelTemplate(TemplateFromTable(table_, name, description_));
    templateName_ = name;
    if (stored) *stored = true;
    return OkResult::Close;
}

} // namespace ws
