#pragma once
// "Level/Band Compare": a signal becomes a 0/1 signal chart telling whether each value lies below a
// level, or inside or outside a band.
#include "app/signal_action.h"
#include "statistics/band_compare.h"

namespace ws {

struct TBandCompareRequest {
    TSignalActionTarget Target;
    TBandCompareParameters Parameters;
};

struct TBandCompareResult {
    TSignalActionResult Action;
    int64_t Ones = 0;
};

// ws::Error for a low limit above the high limit (band mode), and the output and reading errors of
// RunSignalAction; nothing is written then.
TBandCompareResult BandCompareChart(const TBandCompareRequest& request);

} // namespace ws
