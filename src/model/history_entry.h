#pragma once
// One record of a document's operation history: where it came from, what was done, and a readable note.
#include <string>
#include <vector>

namespace ws {

struct THistoryEntry {
    std::string Source;  // file the step worked on ("UnSaved" until the chart is saved)
    std::string Code;    // short history code, e.g. "PROJ", "DAT"
    std::string Text;    // readable description of the step

    bool operator==(const THistoryEntry&) const = default;
};

using THistoryList = std::vector<THistoryEntry>;

} // namespace ws
