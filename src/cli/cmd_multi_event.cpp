// wavesifter-cli multi-event ESX ESX... -o OUT.MEX: the "Multiple Events" operation without its dialog.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/headless_user_interface.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/operation_multiple_event.h"

namespace ws::cli {

namespace {

struct MultiOptions {
    std::vector<std::string> charts;
    std::string output;
    bool json = false;
};

void RunMulti(const MultiOptions& o) {
    if (o.charts.size() < 2) throw Error("At least two event charts are needed for a multi-event chart");
    if (o.output.empty()) throw Error("No output file given (-o)");
    std::vector<ResultDataPtr> documents;
    TOperationMultipleEventData input;
    for (const auto& file : o.charts) {
        documents.push_back(OpenDocument(file, LoadFull, KindBit(TFileKind::ESX), nullptr));
        auto* chart = dynamic_cast<TSignalEventChartData*>(documents.back().get());
        if (chart == nullptr) throw Error("Not an event chart: " + file);
        input.Charts.push_back(chart);
    }
    input.AskUser = false;
    input.ShowResult = false;
    THeadlessUserInterface ui;
    std::unique_ptr<TWavesifterResultData> result = RunOperation<TOperationMultipleEvent>(ui, input);
    auto* mex = dynamic_cast<TMultiEventChartData*>(result.get());
    if (mex == nullptr) throw Error("The operation gave no multi-event chart");
    mex->SetFileName(o.output);
    mex->Save();
    if (o.json) {
        nlohmann::json j;
        j["file"] = o.output;
        j["signals"] = mex->DefinitionCount();
        j["types"] = mex->EventDefinitionCount();
        j["events"] = mex->EventCount();
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << mex->EventCount() << " event(s) of " << mex->EventDefinitionCount() << " type(s) from "
                  << mex->DefinitionCount() << " signal(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool reg = RegisterCommand("multi-event", "Combine event charts into a multi-event chart (MEX)", [](CLI::App& sub) {
    auto o = std::make_shared<MultiOptions>();
    sub.add_option("charts", o->charts, "Event charts (ESX), at least two")->required();
    sub.add_option("-o,--output", o->output, "Multi-event chart to write (MEX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunMulti(*o); });
});

} // namespace

} // namespace ws::cli
