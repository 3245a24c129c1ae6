/*
 * Opens at least two event charts and runs the Multiple Events operation on them without its
 * dialog or result display. It then either saves the resulting multi-event chart to Output or
 * returns it unsaved. The opened documents stay in documents while the operation runs, since the
 * input holds only raw chart pointers to them.
 */
#include "app/multi_event.h"

#include <memory>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/user_interface.h"
#include "events/operation_multiple_event.h"
#include "project/wavesifter_project.h"

namespace ws {

TMultiEventResult RunMultiEvent(const TMultiEventRequest& r, IUserInterface& ui) {
    if (r.Charts.size() < 2) throw Error("At least two event charts are needed for a multi-event chart");
    if (!r.KeepChart) {
        if (r.Output.empty()) throw Error("No output file given (-o)");
        CheckOutputs(r.Charts, {r.Output});
    }
    std::vector<ResultDataPtr> documents;
    TOperationMultipleEventData input;
    for (const auto& file : r.Charts) {
        documents.push_back(OpenDocument(file, LoadFull, KindBit(TFileKind::ESX), nullptr));
        auto* chart = dynamic_cast<TSignalEventChartData*>(documents.back().get());
        if (chart == nullptr) throw Error("Not an event chart: " + file.string());
        input.Charts.push_back(chart);
    }
    // Neither a dialog nor a result window: the charts given by file are the whole input.
    input.AskUser = false;
    input.ShowResult = false;
    std::unique_ptr<TWavesifterResultData> result = RunOperation<TOperationMultipleEvent>(ui, input);
    auto* mex = dynamic_cast<TMultiEventChartData*>(result.get());
    if (mex == nullptr) throw Error("The operation gave no multi-event chart");
    TMultiEventResult made;
    made.Signals = mex->DefinitionCount();
    made.Types = mex->EventDefinitionCount();
    made.Events = mex->EventCount();
    if (r.KeepChart) {
        if (r.Project) mex->SetProject(r.Project);
        // release comes before reset, so ownership moves from the base-typed pointer to the
        // derived-typed Chart without the object being deleted twice.
        result.release();
        made.Chart.reset(mex);
        return made;
    }
    mex->SetFileName(r.Output);
    mex->Save();
    made.Written = r.Output;
    return made;
}

} // namespace ws
