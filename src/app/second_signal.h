#pragma once
// The second signal of a two-signal use case: from a chart file (read here) or from a chart the
// workbench holds open.
#include <cstdint>
#include <filesystem>

#include "actions/action_signal.h"
#include "charts/wavesifter_result_data.h"

namespace ws {

struct TSignalActionTarget;

// Before anything is read: "No second chart given (--with)" when neither a file nor a document is
// given, and an output that is the second chart refused.
void CheckSecondSignalTarget(const TSignalActionTarget& target, const std::filesystem::path& with,
                             TSignalDocument* withDocument);

class TSecondSignal {
public:
    // Reads the chart when no document is given ("Invalid file type: <file>" for a chart without
    // signals); the signal index is checked as for the input.
    TSecondSignal(const std::filesystem::path& with, TSignalDocument* withDocument, int32_t index);
    const TActionSignal& Signal() const { return signal_; }

private:
    ResultDataPtr owned_;
    TActionSignal signal_;
};

} // namespace ws
