#pragma once
// Two signals on common time stamps: every stamp of either signal inside their common span, with the
// partner's value linearly interpolated there, as the regression and scatter views need them.
#include <span>
#include <vector>

#include "model/signal_point.h"

namespace ws {

struct TAlignedSeries {
    std::vector<double> Times, A, B;
    size_t Count() const { return Times.size(); }
};

// Times compare by the sameness rule (1e-8 day), so 8 to 100 Hz data pair correctly; several points
// of one signal at one time count once, with their mean value. A stamp before the partner's first
// point, or after its last, is dropped. Points with a value that is not a finite number are left out.
// Both signals must be in time order.
TAlignedSeries AlignSignals(std::span<const SignalPoint> a, std::span<const SignalPoint> b);

} // namespace ws
