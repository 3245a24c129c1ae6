// wavesifter-cli template-search CHART --signal I (--from N --to N | --template TPL.SDX)
// (--envelope BAND | --correlation) --threshold P -o OUT.PSX: the stretches of a signal that look like
// a template. From a signal chart (SDX) or logger file (DAT) the result is a new pattern chart; from
// a pattern chart (PSX, MPX) it becomes one more pattern type of that chart, written to OUT.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "app/data_root_request.h"
#include "app/headless_user_interface.h"
#include "app/template_search.h"
#include "cli/command.h"
#include "core/regional_settings.h"

namespace ws::cli {

namespace {

// Parses the template-search subcommand's options into one TemplateOptions, copies them into a
// TChartTemplateSearchRequest and runs the search with a headless user interface. It then prints
// either a one-line summary or a JSON report of the occurrences. The registration lambda runs once
// at start and binds every option to a field of a shared TemplateOptions. The callback reads that
// object only after CLI11 has filled it, so the shared_ptr it captures keeps the object alive past
// the setup call. This code checks no combination of options itself; it passes the values across
// unchanged.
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
    std::optional<std::string> home;  // given empty: an error
    std::string output;
    bool json = false;
};

// Copies each option field one to one into the request. From and To stay -1 when the options are
// not given, and the home option is resolved to a data root here rather than passed as text.
TChartTemplateSearchRequest RequestOf(const TemplateOptions& o) {
    TChartTemplateSearchRequest r;
    r.Chart = o.chart;
    r.Signal = o.signal;
    r.From = o.from;
    r.To = o.to;
    r.TemplateFile = o.templateFile;
    r.Envelope = o.envelope;
    r.Correlation = o.correlation;
    r.Threshold = o.threshold;
    r.AmplitudeDependant = o.amplitudeDependant;
    // --level is declared with expected(2), so when it is given it holds exactly two values, MIN
    // then MAX. Without it, Level keeps the request's default.
    if (!o.level.empty()) r.Level = std::make_pair(o.level[0], o.level[1]);
    r.Name = o.name;
    r.SaveTemplate = o.saveTemplate;
    r.Comment = o.comment;
    r.DataRoot = DataRootForHomeOption(o.home);
    r.Output = o.output;
    return r;
}

void RunTemplateSearchCommand(const TemplateOptions& o) {
    THeadlessUserInterface ui;
    // The result names the written file and carries the found count, the pattern types, the
    // pattern count and the occurrences used below.
    const TChartTemplateSearchResult result = RunChartTemplateSearch(RequestOf(o), ui);
    if (o.json) {
        nlohmann::json j;
        j["file"] = result.Written.string();
        j["found"] = result.Found;
        j["patterns"] = {{"types", result.PatternTypes}, {"count", result.Patterns}};
        nlohmann::json occ = nlohmann::json::array();
        // Each occurrence becomes its start and end as ISO text with milliseconds, and its hit
        // converted to double, so the JSON always holds a plain number there.
        for (const auto& p : result.Occurrences)
            occ.push_back({{"start", FormatIsoMs(p.Start)}, {"end", FormatIsoMs(p.End)}, {"hit", static_cast<double>(p.Hit)}});
        j["occurrences"] = occ;
        // With the replace error handler, invalid UTF-8 in strings such as file paths is
        // substituted during dump instead of throwing.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Patterns found: " << result.Found << "; wrote " << result.Written.string() << "\n";
    }
    // The exit code is set to 0 only here, after the search returned without throwing.
    SetExitCode(0);
}

// Registration runs during static initialisation through this constant. The name and description
// go to the registry, and the lambda is called later with the subcommand's app.
const bool template_search_registered = RegisterCommand("template-search", "Find the stretches of a signal that look like a template",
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
