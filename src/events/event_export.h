#pragma once
// Event and pattern exports: the delimited text file (CSV) of types and occurrences, and for events the
// "Theme" pair, an event record file (ERG) and a variable/value table (VVT). Files are single-byte text
// (Windows-1252) with CR LF line ends; numbers and date-times follow the regional settings. Also the
// logic of the "Export Data" dialog's type check list.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"
#include "model/event_definition.h"
#include "model/pattern_definition.h"

namespace ws {

inline constexpr const char* ExportOkMessage = "Export OK";
inline constexpr const char* ExportFailedMessage = "Failed to export";
inline constexpr const char* UnableToWriteMessage = "Unable to write to file";
inline constexpr const char* FileInUseMessage = "File possibly in use by another program";
inline constexpr const char* InvalidDataMessage = "Invalid data";
inline constexpr const char* ExportDialogTitle = "Export Data";
inline constexpr const char* CsvFileFilter = "Comma seperated values|*.CSV|Text|*.TXT";
inline constexpr const char* ErgFileFilter = "*.ERG|*.ERG";
inline constexpr const char* VvtFileFilter = "*.VVT|*.VVT";
// The chart name the exports propose when the chart was never saved.
inline constexpr const char* UnsavedChartName = "*";

enum class TExportOutput { Csv, Theme };

// The dialog's check list of type names (same order as the type list) with its popup ("All", "None",
// "Invert") and the "Output" group, shown for event types only.
class TExportTypeChecklist {
public:
    // Every type starts ticked.
    TExportTypeChecklist(std::vector<std::string> names, bool eventTypes);

    void All();
    void None();
    void Invert();
    void SetChecked(int32_t index, bool on);  // ERangeError outside the list
    bool Checked(int32_t index) const;        // false outside the list
    // Ticks exactly the named types (every type of each name); ws::Error naming an unknown name.
    void CheckNames(const std::vector<std::string>& names);
    const std::vector<bool>& Ticks() const { return ticks_; }
    const std::vector<std::string>& Names() const { return names_; }

    bool OkEnabled() const;  // at least one type ticked
    bool OutputGroupVisible() const { return eventTypes_; }
    // Pattern types always use the CSV output.
    void SetOutput(TExportOutput output) { output_ = eventTypes_ ? output : TExportOutput::Csv; }
    TExportOutput Output() const { return output_; }

private:
    std::vector<std::string> names_;
    std::vector<bool> ticks_;
    bool eventTypes_;
    TExportOutput output_ = TExportOutput::Csv;
};

// ";" when the decimal separator is ",", else ",".
char CsvFieldSeparator(const RegionalSettings& rs = Regional());
// The text between double quotes, inner double quotes doubled.
std::string QuoteCsvField(std::string_view text);
// The platform's colour-to-text conversion: a colour name where one exists, else "$" + 8 hex digits.
std::string ExportColorText(int32_t color);
// General real text with 15 significant digits computed from the extended value itself ("NAN" for
// not-a-number), as FloatToStr.
std::string ExtendedToStr(long double value, const RegionalSettings& rs = Regional());

// The bytes of the CSV file. A missing tick counts as not ticked.
std::string EventCsvBytes(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                          const std::vector<bool>& ticked, const RegionalSettings& rs = Regional());
std::string PatternCsvBytes(const tPatternDefinitionWriteList& types, const tPatternDataWriteList& patterns,
                            const std::vector<bool>& ticked, const RegionalSettings& rs = Regional());

struct TThemeFiles {
    std::string Erg;  // event record file
    std::string Vvt;  // variable/value table
    int64_t Lines = 0;  // event lines (two per event)
};
// The bytes of the theme pair; nothing when no event of a ticked type exists. ws::Error ("Invalid
// data") for an event whose time is not a number.
std::optional<TThemeFiles> ThemeBytes(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                      const std::vector<bool>& ticked);

// The outcome of an export: Ok with "Export OK", or the failure with "Failed to export" and, for write
// failures, the lines "Unable to write to file" and "File possibly in use by another program", then
// one naming the file and the system's reason.
struct TExportResult {
    bool Ok = false;
    std::string Message;            // ExportOkMessage or ExportFailedMessage
    std::vector<std::string> Detail;  // lines shown before the failure
};

TExportResult ExportEventsCsv(const std::filesystem::path& file, const tEventDefinitionWriteList& types,
                              const tEventDataWriteList& events, const std::vector<bool>& ticked,
                              const RegionalSettings& rs = Regional());
TExportResult ExportPatternsCsv(const std::filesystem::path& file, const tPatternDefinitionWriteList& types,
                                const tPatternDataWriteList& patterns, const std::vector<bool>& ticked,
                                const RegionalSettings& rs = Regional());
// Writes the event record file, then the variable file; neither when there is no event to export.
TExportResult ExportEventsTheme(const std::filesystem::path& ergFile, const std::filesystem::path& vvtFile,
                                const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                const std::vector<bool>& ticked);

// The name a save dialog proposes: the chart file's name with its extension replaced by ext (".CSV"),
// in the chart's folder; "*" + ext for a chart that was never saved.
std::filesystem::path ProposedExportFile(const std::filesystem::path& chartFile, std::string_view ext);

} // namespace ws
