#pragma once
// "Extract Signal": a time window of one signal of a chart, or a signal made from the occurrences of
// one event or pattern type, becomes a new signal chart (SDX) with the source's history and its own
// signal block.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "operations/operation.h"

namespace ws {

class TSignalDocument;
class TSignalChartData;
class TWavesifterProject;

// Where the point of an occurrence goes (stored as a byte).
enum class TExtractInsertMode : uint8_t {
    FirstPoint = 0,       // "First point"
    MiddlePoint = 1,      // "Middle point"
    LastPoint = 2,        // "Last point"
    MaximumAmplitude = 3, // "Maximum amplitude"
    MinimumAmplitude = 4, // "Minimum amplitude"
};

struct TOperationExtractData : TOperationInput {
    TSignalDocument* Document = nullptr; // the source chart (fully loaded)
    // Index into ExtractChoices(Document): its signals first, then its event or pattern types.
    int32_t SignalIndex = 0;
    TDateTime From = 0, To = 0; // <= 0: no time given on that side
    TExtractInsertMode InsertMode = TExtractInsertMode::FirstPoint;
    // The chart chosen as amplitude source ("Signal association"), or none.
    TSignalDocument* Association = nullptr;
    bool OnOffSignal = false;          // "On or off signal (1/0)"
    bool UseExternalAmplitude = false; // "Use external signal amplitude"
};

// The entries the panel offers for a document: every signal (its description, else its display name),
// then, for event, pattern, multi-event and multi-pattern charts, the names of their types.
std::vector<std::string> ExtractChoices(const TSignalDocument& document);
// The number of leading entries of ExtractChoices that are signals.
int32_t ExtractSignalCount(const TSignalDocument& document);
// The window an entry spans: first and last point of a signal (0, 0 without points), earliest start and
// latest end of a type's occurrences (0, 0 without occurrences). ERangeError outside the entries.
std::pair<TDateTime, TDateTime> ExtractChoiceWindow(const TSignalDocument& document, int32_t index);

// Step 2: the empty result chart for the entry, in the source's project and named after it.
std::unique_ptr<TSignalChartData> CreateExtractResult(const TSignalDocument& source, int32_t index);
// Step 3: points of signal `index` from `from` to `to` (whole milliseconds; <= 0 leaves a side open).
void CopySignalPoints(const TSignalDocument& source, int32_t index, TDateTime from, TDateTime to,
                      TSignalChartData& result);
// Step 3 for a type entry: one or four points per occurrence inside the window. amplitudeSource gives
// signal 0 for the amplitude modes (the source itself when none).
void CopyDefinitionPoints(const TSignalDocument& source, int32_t definition, const TOperationExtractData& input,
                          const TSignalDocument* amplitudeSource, TSignalChartData& result);
// Step 4: "Result signal is empty" without points; else the source's history and the signal block.
void AppendExtractHistory(const TSignalDocument& source, TSignalChartData& result);

// The whole extraction without the operation around it.
std::unique_ptr<TSignalChartData> ExtractSignal(const TOperationExtractData& input);

class TOperationExtract : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Extract Signal"; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;

    static std::unique_ptr<TOperation> Create(TFunctionStatus& status) {
        return std::make_unique<TOperationExtract>(status);
    }
};

// The project remembers the window of the last extraction. Saved on the thread that owns the project;
// a project that cannot be saved keeps the window in memory.
void RememberExtractWindow(TWavesifterProject& project, TDateTime from, TDateTime to);

} // namespace ws
