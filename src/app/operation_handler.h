#pragma once
// Starts operations from commands: builds the input record from the command's arguments, runs the
// operation and reports its failure to the user.
#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "operations/operation.h"

namespace ws {

class TSignalDocument;
class TSignalEventChartData;
class TWavesifterProject;

class tOperationHandler {
public:
    // Runs the extraction of entry signalIndex of the document (ExtractChoices) over the window from/to
    // (<= 0: not given), asking the user first when askUser is set. from and to receive the window
    // that was used, so a caller can reuse it. A failure is shown to the user and returned.
    static TOperationOutcome Extract(IUserInterface& ui, TSignalDocument& document, int32_t signalIndex,
                                     TDateTime& from, TDateTime& to, bool askUser, bool showResult = true);

    // "Create Multi Event Chart": combines the event charts (none from the main window: the source
    // dialog picks them when askUser is set). A failure is shown to the user and returned.
    static TOperationOutcome MultipleEvents(IUserInterface& ui, const std::vector<TSignalEventChartData*>& charts,
                                            TWavesifterProject* currentProject, bool askUser = true,
                                            bool showResult = true);
};

// Shows the message of a failed operation; nothing for a completed or cancelled one.
void ReportOperationFailure(IUserInterface& ui, const std::string& caption, const TOperationOutcome& outcome);

} // namespace ws
