#pragma once
// Codes and fixed texts of operation history entries. A code is an upper-case tag of 2 to 10 letters;
// the text is the line shown to the user.
#include <string>

namespace ws::history {

// The path component of entries written into a document that has no file yet.
inline constexpr const char* UnSaved = "UnSaved";

// Codes.
inline constexpr const char* SGNL = "SGNL";         // a signal or overlay statistics chart was created
inline constexpr const char* SEP = "SEP";           // separator line
inline constexpr const char* HEAD = "HEAD";         // section heading
inline constexpr const char* REC = "REC";           // recorder
inline constexpr const char* CREATED = "CREATED";   // creation date-time
inline constexpr const char* ORIG = "ORIG";         // origin file (and signal description)
inline constexpr const char* OPINFO = "OPINFO";     // operation description
inline constexpr const char* PARAM = "PARAM";       // signal name
inline constexpr const char* UNIT = "UNIT";         // unit
inline constexpr const char* START = "START";       // time of the first point
inline constexpr const char* END = "END";           // time of the last point
inline constexpr const char* SIGDUR = "SIGDUR";     // signal duration
inline constexpr const char* SIGPOINTS = "SIGPOINTS"; // number of points
inline constexpr const char* PROJ = "PROJ";         // project
inline constexpr const char* DAT = "DAT";           // logger data file
inline constexpr const char* OVRL = "OVRL";         // overlay chart creation
inline constexpr const char* MEV = "MEV";           // multi-event chart creation
inline constexpr const char* SHEAD = "SHEAD";       // multi-event chart: per-signal lines
inline constexpr const char* SNAME = "SNAME";
inline constexpr const char* SORIG = "SORIG";
inline constexpr const char* SPARAM = "SPARAM";
inline constexpr const char* SUNIT = "SUNIT";
inline constexpr const char* SSTART = "SSTART";
inline constexpr const char* SDUR = "SDUR";
inline constexpr const char* PTRN = "PTRN";         // pattern chart creation
inline constexpr const char* SIGNAME = "SIGNAME";   // pattern chart: signal information
inline constexpr const char* SIGPARAM = "SIGPARAM";
inline constexpr const char* SIGUNIT = "SIGUNIT";
inline constexpr const char* SIGSTART = "SIGSTART";
inline constexpr const char* SIGEND = "SIGEND";
inline constexpr const char* EDURT = "EDURT";       // pattern search criteria
inline constexpr const char* EINTT = "EINTT";
inline constexpr const char* SRCR = "SRCR";         // pattern search result counts
inline constexpr const char* TBL = "TBL";           // pattern search result table lines
inline constexpr const char* PEVENTS = "PEVENTS";   // pattern selection and definition lines
inline constexpr const char* POCC = "POCC";
inline constexpr const char* PSTDINT = "PSTDINT";
inline constexpr const char* PTOPOCC = "PTOPOCC";
inline constexpr const char* PTOPSTDEV = "PTOPSTDEV";
inline constexpr const char* PTYPES = "PTYPES";
inline constexpr const char* PCOUNT = "PCOUNT";
inline constexpr const char* PDEF = "PDEF";
inline constexpr const char* PDUR = "PDUR";
inline constexpr const char* PAVGDUR = "PAVGDUR";
inline constexpr const char* PSTDDEV = "PSTDDEV";
inline constexpr const char* PAVGINT = "PAVGINT";
inline constexpr const char* PWIDTH = "PWIDTH";
inline constexpr const char* PTPL = "PTPL";         // template search parameters
inline constexpr const char* PTPLFROM = "PTPLFROM";
inline constexpr const char* PTPLTO = "PTPLTO";
inline constexpr const char* PTPLTYPE = "PTPLTYPE";
inline constexpr const char* PENVTYPE = "PENVTYPE";
inline constexpr const char* PTPLTHR = "PTPLTHR";
inline constexpr const char* PTPLENVSIZ = "PTPLENVSIZ";
inline constexpr const char* PTPLNAME = "PTPLNAME";
inline constexpr const char* CMPX = "CMPX";         // multi-pattern chart creation
inline constexpr const char* NEVT = "NEVT";         // event editing
inline constexpr const char* RMEVT = "RMEVT";
inline constexpr const char* EVTEDIT = "EVTEDIT";
inline constexpr const char* CHANGE = "CHANGE";     // saving an edited event chart
inline constexpr const char* CHEVT = "CHEVT";
inline constexpr const char* SSpF = "SSpF";         // single spike filter
inline constexpr const char* CMNT = "CMNT";         // a user's comment

// Texts.
inline constexpr const char* CreatedSignalChart = "Created a Signal Chart";
inline constexpr const char* CreatedOverlayStatisticsChart = "Created a Overlay Statistics Chart";
inline constexpr const char* CreatedPatternChart = "Created a Pattern chart";
inline constexpr const char* CreatedMultiPatternChart = "Created a Multi Pattern chart";
inline constexpr const char* CreatedMultiPatternGraph = "Created multi pattern graph";
inline constexpr const char* SourcePatternGraphs = "Source pattern graphs";
inline constexpr const char* HeadFileInformation = "File information";
inline constexpr const char* HeadCreationInformation = "Creation information";
inline constexpr const char* HeadSignalInformation = "Signal information";
inline constexpr const char* HeadEventStatisticsAfterChanges = "Event statistics (after changes)";
inline constexpr const char* OverlayStatisticalAnalysis = "Operation: Overlay statistical analysis";
inline constexpr const char* ChangesSaved = "The following changes were saved:";

// Prefixes followed by a value.
inline constexpr const char* RecorderPrefix = "Recorder: ";
inline constexpr const char* RecordersPrefix = "Recorder(s): ";
inline constexpr const char* CreatedAtPrefix = "Created at: ";
inline constexpr const char* OriginPrefix = "Origin: ";
inline constexpr const char* OriginsFromFilePrefix = "Origins from file ";
inline constexpr const char* OperationPrefix = "Operation: ";
inline constexpr const char* ParameterPrefix = "Parameter: ";
inline constexpr const char* UnitsPrefix = "Units: ";
inline constexpr const char* StartsAtPrefix = "Starts at: ";
inline constexpr const char* EndsAtPrefix = "Ends at: ";
inline constexpr const char* TotalSignalDurationPrefix = "Total signal duration: ";
inline constexpr const char* NumberOfPointsPrefix = "Number of points: ";
inline constexpr const char* ProjectPrefix = "Project: ";
inline constexpr const char* DatFilePrefix = "DAT file: ";
inline constexpr const char* CommentPrefix = "Comment: ";
// " -> Signal graph" follows the source's file-kind extension in the extraction's "OPINFO" text.
inline constexpr const char* SignalGraphSuffix = " -> Signal graph";

// The separator text: 66 "-" (120 in pattern charts).
inline std::string SeparatorLine(int width = 66) { return std::string(width > 0 ? width : 0, '-'); }
inline constexpr int PatternSeparatorWidth = 120;

} // namespace ws::history
