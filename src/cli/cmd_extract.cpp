// wavesifter-cli extract CHART --signal I [--from T] [--to T] -o OUT.SDX: a time window of one signal
// of a chart, or a signal made of the occurrences of one event or pattern type, as a signal chart.
#include <iostream>
#include <memory>

#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_text.h"
#include "operations/operation_extract.h"

namespace ws::cli {

namespace {

struct ExtractOptions {
    std::string chart;
    int signal = 0;
    std::string from, to;
    std::string insert = "first";
    bool onOff = false;
    std::string association;
    std::string output;
    bool progress = false;
};

TDateTime ParseTimeOption(const std::string& text, const char* option) {
    if (text.empty()) return 0;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

TExtractInsertMode ParseInsertMode(const std::string& option) {
    const std::string text = LowerCase(option);
    if (text == "first") return TExtractInsertMode::FirstPoint;
    if (text == "middle") return TExtractInsertMode::MiddlePoint;
    if (text == "last") return TExtractInsertMode::LastPoint;
    if (text == "max") return TExtractInsertMode::MaximumAmplitude;
    if (text == "min") return TExtractInsertMode::MinimumAmplitude;
    throw Error("--insert must be first, middle, last, max or min");
}

void RunExtract(const ExtractOptions& o) {
    if (o.output.empty()) throw Error("No output file given (-o)");
    TOperationExtractData input;
    input.From = ParseTimeOption(o.from, "--from");
    input.To = ParseTimeOption(o.to, "--to");
    input.InsertMode = ParseInsertMode(o.insert);
    input.OnOffSignal = o.onOff;
    input.AskUser = false;

    ResultDataPtr document = OpenDocument(o.chart, LoadFull, AnyKind, nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type");
    const auto choices = ExtractChoices(*source);
    if (o.signal < 0 || o.signal >= static_cast<int>(choices.size()))
        throw Error("Signal index " + std::to_string(o.signal) + " is out of range: the chart offers " +
                    std::to_string(choices.size()) + " entr" + (choices.size() == 1 ? "y" : "ies"));
    input.Document = source;
    input.SignalIndex = o.signal;

    ResultDataPtr association;
    if (!o.association.empty()) {
        association = OpenDocument(o.association, LoadFull, AnyKind, nullptr);
        input.Association = dynamic_cast<TSignalDocument*>(association.get());
        if (!input.Association) throw Error("Invalid file type");
        input.UseExternalAmplitude = true;
    }

    TInterruptGuard interrupts;
    TOperationOutcome outcome = RunCliOperation(TOperationExtract::Create, input, o.progress);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !outcome.Result) return ReportCancelled();
    outcome.Result->SetFileName(o.output);
    outcome.Result->Save();
    std::cout << "Wrote " << static_cast<TSignalDocument&>(*outcome.Result).PointCount(0) << " point(s) of \""
              << choices[static_cast<size_t>(o.signal)] << "\" to " << o.output << "\n";
    SetExitCode(0);
}

const bool reg = RegisterCommand("extract", "Extract a time window of a signal, or a signal from event or pattern occurrences (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<ExtractOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ESX, PSX, MEX, MPX, ODX, STA ...)")->required();
    sub.add_option("--signal", o->signal,
                   "Entry to extract: the chart's signals first (0 = first), then its event or pattern types");
    sub.add_option("--from", o->from, "Window start, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: from the first point)");
    sub.add_option("--to", o->to, "Window end, same form (default: to the last point)");
    sub.add_option("--insert", o->insert, "Type entries: point per occurrence at first, middle, last, or max/min (amplitude range)");
    sub.add_flag("--on-off", o->onOff, "Type entries: an on/off (1/0) signal, four points per occurrence");
    sub.add_option("--association", o->association, "Type entries with max/min: chart whose first signal gives the amplitude");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--progress", o->progress, "Show progress on stderr even when it is not a terminal");
    sub.callback([o] { RunExtract(*o); });
});

} // namespace

} // namespace ws::cli
