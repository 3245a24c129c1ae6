/*
 * Translates the byte-coded separator and date-order settings of a header into characters and
 * format text, and keeps headers in a list that owns each one through unique_ptr.
 */
#include "model/chart_file_header.h"

namespace ws {

void TChartFileHeader::CopyFrom(const TChartFileHeader& o) {
    // Whole-struct assignment copies everything, so the two numbers are saved first and put back,
    // and the target keeps its own.
    const int32_t n33 = HeaderNumber33, n34 = HeaderNumber34;
    *this = o;
    HeaderNumber33 = n33;
    HeaderNumber34 = n34;
}

char TChartFileHeader::DateSeparatorChar() const {
    switch (DateSeparator) {
        case 1: return '/';
        case 2: return '-';
        default: return '.';
    }
}

std::string TChartFileHeader::DateSeparatorText() const {
    switch (DateSeparator) {
        case 0: return ".";
        case 1: return "/";
        case 2: return "-";
        default: return "null";
    }
}

// Combines order and separator: DateOrder 1 with DateSeparator 1 gives mm/dd/yyyy, and DateOrder
// 2, not given, gives null.
std::string TChartFileHeader::ShortDateFormat() const {
    const std::string sep = DateSeparatorText();
    switch (DateOrder) {
        case 0: return "dd" + sep + "mm" + sep + "yyyy";
        case 1: return "mm" + sep + "dd" + sep + "yyyy";
        default: return "null";
    }
}

char TChartFileHeader::TimeSeparatorChar() const { return TimeSeparator == 1 ? '.' : ':'; }

std::string TChartFileHeader::ColumnSeparatorText() const {
    switch (ColumnSeparator) {
        case 0: return "\t";
        case 1: return " ";
        default: return "null";
    }
}

char TChartFileHeader::DecimalSeparatorChar() const { return DecimalSeparator == 0 ? ',' : '.'; }

int32_t tChartFileHeaderList::Add(std::unique_ptr<TChartFileHeader> header) {
    items_.push_back(std::move(header));
    // Returns the index of the header just appended.
    return Count() - 1;
}

TChartFileHeader* tChartFileHeaderList::NewHeader() {
    items_.push_back(std::make_unique<TChartFileHeader>());
    return items_.back().get();
}

TChartFileHeader* tChartFileHeaderList::Get(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void tChartFileHeaderList::Delete(int32_t index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

std::vector<std::unique_ptr<TChartFileHeader>> tChartFileHeaderList::Release() {
    std::vector<std::unique_ptr<TChartFileHeader>> out;
    // Swapping hands over the pointers without touching the headers and leaves the list empty.
    out.swap(items_);
    return out;
}

} // namespace ws
