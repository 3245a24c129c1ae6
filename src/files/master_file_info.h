#pragma once
// The file information section: description and operation history of a chart file.
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/binary_stream.h"
#include "model/history_entry.h"

namespace ws {

// The operation history (tPOperationInformationList of ROperationInformation records).
using tPOperationInformationList = THistoryList;

class TMasterFileInfo {
public:
    static constexpr uint8_t CurrentVersion = 0;

    // Path of the chart file; not stored inside the file, set from the opened file's name on reading.
    std::filesystem::path FileName;
    std::string Description;
    tPOperationInformationList History;

    // Appends with a composed source: the last entry's source, extended by "\" + source when the file
    // name parts differ (compared without regard to letter case); source alone when the history is empty.
    void AddHistory(const std::string& source, const std::string& code, const std::string& text);
    // Appends (source, code, text) as given.
    void AddHistoryPlain(const std::string& source, const std::string& code, const std::string& text);

    // Version byte, description, history; the history read is appended to the one held.
    void Read(tBinaryStream& s);
    void Write(tBinaryWriteStream& s) const;
};

// The file name part of a history source: the text after its last "\" (or "/", the separator of
// paths on this system).
std::string SourceFileNamePart(const std::string& source);

}  // namespace ws
