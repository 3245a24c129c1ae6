#pragma once
// The settings of a logger file header, carried by every chart file derived from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace ws {

// Enumerations are plain integers because chart files store them as bytes and older files may hold
// values outside the documented set.
struct TChartFileHeader {
    TDateTime Created = 0;
    std::string HeaderDate;   // memory only, never stored in chart files
    std::string Recorder;
    uint8_t DateOrder = 2;        // 0 d-m-y, 1 m-d-y, 2 not given
    uint8_t DateSeparator = 3;    // 0 ".", 1 "/", 2 "-", 3 not given
    uint8_t ColumnSeparator = 3;  // 0 tab, 1 blank, 3 not given
    uint8_t TimeSeparator = 2;    // 1 ".", otherwise ":"
    uint8_t DateTimeColumns = 2;  // 0 date and time in one column
    uint8_t DecimalSeparator = 2; // 0 ",", otherwise "."
    std::string Corrections;
    std::string HeaderNote;
    int32_t ChannelCount = 0;
    int32_t RecorderModel = 1;  // 1..16 into the recorder model table, -1 when not from a logger
    int32_t HeaderNumber33 = 0;
    int32_t HeaderNumber34 = 0;

    // Copies every field except HeaderNumber33 and HeaderNumber34.
    void CopyFrom(const TChartFileHeader& other);
    // Back to the values a header has before any line was parsed.
    void Reset() { *this = TChartFileHeader(); }

    char DateSeparatorChar() const;          // "/" "-" else "."
    std::string DateSeparatorText() const;   // "." "/" "-" or "null"
    std::string ShortDateFormat() const;     // "dd.mm.yyyy", "mm/dd/yyyy" ... or "null"
    char TimeSeparatorChar() const;          // "." or ":"
    std::string ColumnSeparatorText() const; // "\t", " " or "null"
    char DecimalSeparatorChar() const;       // "," or "."
    bool DateAndTimeInOneColumn() const { return DateTimeColumns == 0; }
};

class tChartFileHeaderList {
public:
    tChartFileHeaderList() = default;
    tChartFileHeaderList(const tChartFileHeaderList&) = delete;
    tChartFileHeaderList& operator=(const tChartFileHeaderList&) = delete;

    int32_t Add(std::unique_ptr<TChartFileHeader> header);
    // Appends a header with default values and returns it (the list keeps ownership).
    TChartFileHeader* NewHeader();
    TChartFileHeader* Get(int32_t index) const;  // nullptr outside the range
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Delete(int32_t index);                  // ignores an index outside the range
    void Clear() { items_.clear(); }
    // Hands the records to the caller, leaving the list empty (freeing the list without its records).
    std::vector<std::unique_ptr<TChartFileHeader>> Release();

private:
    std::vector<std::unique_ptr<TChartFileHeader>> items_;
};

} // namespace ws
