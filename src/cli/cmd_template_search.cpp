// wavesifter-cli template-search CHART --signal I (--from N --to N | --template TPL.SDX)
// (--envelope BAND | --correlation) --threshold P -o OUT.PSX: the stretches of a signal that look like
// a template. From a signal chart (SDX) or logger file (DAT) the result is a new pattern chart; from
// a pattern chart (PSX, MPX) it becomes one more pattern type of that chart, written to OUT.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "cli/command.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "patterns/pattern_operation.h"
#include "patterns/pattern_template_search.h"

namespace ws::cli {

namespace {

struct TemplateOptions {
    std::string chart;
    int signal = 0;
    int from = -1, to = -1;
    std::string templateFile;
    std::string envelope;  // band (envelope size) in percent
    bool correlation = false;
    std::string threshold = "90";
    bool amplitudeDependant = false;
    std::vector<std::string> level;  // MIN MAX
    std::string name = "TPL";
    bool saveTemplate = false;
    std::string comment;
    std::string home;
    std::string output;
    bool json = false;
};

std::filesystem::path DataRootFor(const std::string& home) {
    DataRootSources s;
    if (!home.empty()) s.HomeArgument = home;
    if (const char* env = std::getenv("WAVESIFTER_HOME"); env && *env) s.HomeEnvironment = env;
    s.ExecutableDirectory = ExecutableDirectory();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) s.XdgDataHome = xdg;
    if (const char* h = std::getenv("HOME"); h && *h) s.UserHome = h;
    return ResolveDataRoot(s);
}

double Real(const std::string& text, const char* what) {
    double v = 0;
    if (!TryStrToFloat(text, '.', v) || !std::isfinite(v))
        throw Error(std::string(what) + ": '" + text + "' is not a valid floating point value");
    return v;
}

void RunTemplateSearchCommand(const TemplateOptions& o) {
    // --- Parameters first ---
    if (o.output.empty()) throw Error("No output file given (-o)");
    const bool range = o.from >= 0 || o.to >= 0;
    if (range == !o.templateFile.empty()) throw Error("Give either --from and --to, or --template");
    if (range && (o.from < 0 || o.to < 0)) throw Error("--from and --to go together");
    if (o.correlation == !o.envelope.empty()) throw Error("Choose --envelope BAND or --correlation");
    if (o.saveTemplate && !range) throw Error("--save-template saves a range: it needs --from and --to");

    TTemplateSearchRequest r;
    r.Measure = o.correlation ? TTemplateMeasure::Correlation : TTemplateMeasure::Envelope;
    r.UseFile = !range;
    r.TemplateFile = o.templateFile;
    r.From = o.from;
    r.To = o.to;
    r.SaveTemplate = o.saveTemplate;
    r.Comment = o.comment;
    r.Name = o.name;
    r.ThresholdText = o.threshold;
    r.Envelope.Threshold = Real(o.threshold, "--threshold");
    if (!o.correlation) {
        r.EnvelopeSizeText = o.envelope;
        r.Envelope.EnvelopeSize = Real(o.envelope, "--envelope");
        r.Envelope.AmplitudeDependant = o.amplitudeDependant;
        if (!o.level.empty()) {
            r.Envelope.LevelDependant = true;
            r.LevelMinText = o.level[0];
            r.LevelMaxText = o.level[1];
            r.Envelope.MinimumRange = Real(o.level[0], "--level");
            r.Envelope.MaximumRange = Real(o.level[1], "--level");
        }
    } else if (o.amplitudeDependant || !o.level.empty()) {
        throw Error("--amplitude-dependant and --level belong to the envelope measure");
    }
    CheckTemplateRequest(r, nullptr);
    const std::filesystem::path root = DataRootFor(o.home);

    // --- The chart ---
    ResultDataPtr document = OpenDocument(o.chart, LoadFull,
                                          KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    int32_t found = 0;
    TPatternDocument* written = nullptr;
    std::unique_ptr<TPatternChartData> created;
    if (auto* pattern = dynamic_cast<TPatternDocument*>(document.get())) {
        CheckOccurrenceTypes(*pattern);
        found = AddTemplatePattern(*pattern, o.signal, r, root);
        written = pattern;
    } else if (auto* signal = dynamic_cast<TSignalDocument*>(document.get())) {
        const int32_t signals = std::min(signal->DefinitionCount(), signal->ArrayCount());
        if (o.signal < 0 || o.signal >= signals)
            throw Error("Signal index " + std::to_string(o.signal) + " is out of range: the chart has " +
                        std::to_string(signals) + " signal(s)");
        TTemplateSearchResult result;
        created = NewTemplatePatternChart(*signal, o.signal, r, root, &result);
        found = result.Occurrences.Count();
        written = created.get();
        if (!result.SavedTemplate.empty()) std::cerr << "Saved the template as " << result.SavedTemplate.string() << "\n";
    } else {
        throw Error("Invalid file type");
    }
    written->SetFileName(o.output);
    written->Save();

    if (o.json) {
        nlohmann::json j;
        j["file"] = o.output;
        j["found"] = found;
        j["patterns"] = {{"types", written->PatternDefinitionCount()}, {"count", written->PatternCount()}};
        nlohmann::json occ = nlohmann::json::array();
        const int32_t type = written->PatternDefinitionCount() - 1;
        for (const auto& p : written->PatternList())
            if (p->Type == type)
                occ.push_back({{"start", FormatIsoMs(p->Start)}, {"end", FormatIsoMs(p->End)},
                               {"hit", static_cast<double>(p->HitValue())}});
        j["occurrences"] = occ;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Patterns found: " << found << "; wrote " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool reg = RegisterCommand("template-search", "Find the stretches of a signal that look like a template",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<TemplateOptions>();
    sub.add_option("chart", o->chart, "Signal chart (SDX), logger file (DAT) or pattern chart (PSX, MPX)")->required();
    sub.add_option("--signal", o->signal, "Signal index (0 = first)");
    sub.add_option("--from", o->from, "Template range: first sample number");
    sub.add_option("--to", o->to, "Template range: last sample number");
    sub.add_option("--template", o->templateFile, "Template file (PatternTemplates/TPL<n>.SDX)");
    sub.add_option("--envelope", o->envelope, "Envelope measure with this envelope size in percent");
    sub.add_flag("--correlation", o->correlation, "Correlation measure");
    sub.add_option("--threshold", o->threshold, "Threshold in percent, 0-100 (default 90)");
    sub.add_flag("--amplitude-dependant", o->amplitudeDependant, "Envelope: no rescaling of the window");
    sub.add_option("--level", o->level, "Envelope: level dependant, values MIN to MAX only")->expected(2);
    sub.add_option("--name", o->name, "Pattern name (default TPL)");
    sub.add_flag("--save-template", o->saveTemplate, "Save the range as the next PatternTemplates/TPL<n>.SDX");
    sub.add_option("--comment", o->comment, "Comment of the saved template");
    sub.add_option("--home", o->home, "Data root holding PatternTemplates");
    sub.add_option("-o,--output", o->output, "Pattern chart to write")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary with the occurrences");
    sub.callback([o] { RunTemplateSearchCommand(*o); });
});

} // namespace

} // namespace ws::cli
