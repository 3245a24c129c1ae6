#pragma once
// The signal an action works on: one signal of a signal, overlay, statistics or logger data chart, as
// plain arrays for the kernels, with what the result chart needs to know about it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace ws {

class TSignalDocument;
class TSignalDefinition;

struct TActionSignal {
    TSignalDocument* Document = nullptr;
    int32_t Index = 0;
    std::vector<double> Values;
    std::vector<TDateTime> Times;
    std::vector<int32_t> Numbers;
    // HeaderNumber34 of the first chart file header: the block size of block-wise filters, and the
    // sampling frequency of logger data.
    int32_t FirstTag = 0;
    // The document's stored sampling frequency (0 when none).
    int32_t SamplingFrequency = 0;
    const TSignalDefinition* Definition = nullptr;

    int32_t Count() const { return static_cast<int32_t>(Values.size()); }
    // The signal's description, else its short caption.
    std::string Name() const;
};

// The signal `index` of the document: "Invalid file type" for a chart that holds no signals to act on,
// "Signal index I is out of range: the chart has N signal(s)" outside its signals.
TActionSignal TakeActionSignal(TSignalDocument& document, int32_t index);

} // namespace ws
