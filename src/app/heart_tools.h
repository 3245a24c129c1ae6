#pragma once
// The heart-signal tools as use cases: pulse detection written as a signal chart, beats per minute and
// burst overlays written as overlay charts (or handed back to the workbench unsaved).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/signal_action.h"
#include "charts/signal_document.h"

namespace ws {

struct TPulseDetectionRequest {
    TSignalActionTarget Target;
    int32_t LimitPercent = 70;            // "Pulse Limit:", 0 ... 100
    std::optional<int64_t> BlockLength;   // none: the chart's first tag; 0: the whole signal
};
// ws::Error with the reason (parameters, the output and reading errors of RunSignalAction); nothing is
// written then.
TSignalActionResult PulseDetectionSignalChart(const TPulseDetectionRequest& request);

enum class THeartOverlayTool { BeatsPerMinute, BurstOverlay };

struct THeartOverlayRequest {
    TSignalActionTarget Target;           // Output: the overlay chart to write (ODX)
    THeartOverlayTool Tool = THeartOverlayTool::BeatsPerMinute;
};
struct THeartOverlayResult {
    std::unique_ptr<TSignalDocument> Chart;  // with Target.Document: the unsaved overlay chart
    std::filesystem::path Written;
    int32_t SeriesCount = 0;
    int64_t PointCount = 0;                  // over all series
};
// The output is checked before anything is read ("No output file given (-o)", "The overlay chart must
// be named *.ODX", an output that is the input); ws::Error for a signal without points or a block
// whose pulses share one time. Nothing is written on error.
THeartOverlayResult HeartOverlayChart(const THeartOverlayRequest& request);

} // namespace ws
