#pragma once
// How operations chain and copy operation history into the documents they produce.
#include <optional>
#include <string>

#include "model/history_entry.h"

namespace ws {

class TWavesifterResultData;

// The path of an entry appended under name: the name itself for an empty list; otherwise the last
// entry's path, with "\" and the name added when the file-name part of that path (after its last "\")
// differs from the file-name part of name, ignoring case.
std::string ChainedHistoryPath(const THistoryList& list, const std::string& name);

// Appends an entry with the chained path.
void AppendHistory(THistoryList& list, const std::string& name, const std::string& code, const std::string& text);
void AppendHistory(TWavesifterResultData& document, const std::string& name, const std::string& code,
                   const std::string& text);

// Copies the source entries, in order, whose path does not already occur (ignoring case) in the target
// as it was before the copy: a path is judged once, so all its entries are copied or none.
void CopyHistory(THistoryList& target, const THistoryList& source);

// The signal block that signal-producing operations write after copying the source's history. Dates
// and durations come formatted; an empty optional leaves its line out.
struct TSignalHistoryBlock {
    std::string Recorder;
    std::string Created;                    // creation date-time, formatted
    std::string Origin;                     // the source's file name
    std::optional<std::string> Operation;   // "OPINFO" text after "Operation: " (none: no line)
    std::string Parameter;                  // the signal's name
    std::string Unit;
    std::optional<std::string> Description; // the signal's description (an extra "ORIG" line)
    std::string Start, End, Duration;       // formatted
};

// "SGNL" createdText, separator, "File information", "REC", "CREATED", separator,
// "Creation information", "ORIG", "OPINFO", "PARAM", "UNIT", description "ORIG", "START", "END",
// "SIGDUR", separator; every entry chained under name.
void AppendSignalHistoryBlock(THistoryList& list, const std::string& name, const std::string& createdText,
                              const TSignalHistoryBlock& block);

} // namespace ws
