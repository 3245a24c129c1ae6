// wavesifter-cli info PATH [--json] [--summary]: what a data or chart file holds.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/data_root_request.h"
#include "app/unit_catalogue.h"
#include "charts/document_factory.h"
#include "cli/command.h"
#include "services/chart_info.h"
#include "cli/info_project.h"
#include "core/errors.h"
#include "files/file_kind.h"
#include "import/dat_chart_data.h"

namespace ws::cli {

namespace {

struct InfoOptions {
    std::string path;
    bool json = false;
    bool summary = false;
    std::optional<std::string> home;
};

void PrintWarnings(const tDATChartData& doc) {
    for (const auto& w : doc.Warnings()) std::cerr << "Warning: " << w << "\n";
}

// A chart file by its name that does not begin like one: the binary loader says what is wrong with it
// (naming the file).
bool NamedLikeABinaryChart(const std::filesystem::path& path) {
    const TFileKind kind = KindOf(path);
    return IsChartKind(kind) && kind != TFileKind::DAT;
}

void RunInfo(const InfoOptions& o) {
    const std::filesystem::path path(o.path);
    // The units a file names resolve to the user's catalogue, which is only read here.
    ReadUnitCatalogue(DataRootForHomeOption(o.home));
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw Error("\"" + path.string() + "\" is a folder, not a data or chart file");
    nlohmann::json info;
    bool project = false;
    if (HasBinaryOpening(path)) {
        info = InfoBinary(path, o.summary);
    } else if (LooksLikeXml(path)) {
        // The older XML chart form, read through the document factory like the workbench does.
        ResultDataPtr doc = OpenDocument(path, o.summary ? 1 : 2, AnyKind, nullptr);
        info = ContainerInfo(doc->Container());
    } else if (IsProjectFile(path)) {
        info = InfoProject(path);
        project = true;
    } else if (NamedLikeABinaryChart(path) && std::filesystem::exists(path, ec)) {
        info = InfoBinary(path, o.summary);
    } else {
        // Units a file names stay in the in-memory catalogue: info never writes units.ini.
        tDATChartData doc;
        try {
            doc.Load(path, !o.summary);
        } catch (const Error&) {
            PrintWarnings(doc);
            throw;
        }
        PrintWarnings(doc);
        if (doc.SkippedLines() > 0)
            std::cerr << "Warning: " << doc.SkippedLines() << " data line(s) skipped in " << path.string() << "\n";
        info = DatInfoJson(doc);
    }
    if (o.json)
        std::cout << info.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    else if (project)
        PrintProjectInfoText(info, std::cout);
    else
        PrintInfoText(info, std::cout);
    std::cout.flush();
    SetExitCode(0);
}

const bool info_registered = RegisterCommand("info", "Show what a DAT or chart file holds", [](CLI::App& sub) {
    auto opts = std::make_shared<InfoOptions>();
    sub.add_option("path", opts->path, "DAT or chart file")->required();
    sub.add_flag("--json", opts->json, "One JSON object on stdout");
    sub.add_flag("--summary", opts->summary, "Read the headers and definitions only, not the points");
    sub.add_option("--home", opts->home, "Data root whose unit catalogue names the units (default: WAVESIFTER_HOME, ...)");
    sub.callback([opts] { RunInfo(*opts); });
});

} // namespace

} // namespace ws::cli
