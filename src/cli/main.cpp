#include <algorithm>
#include <clocale>
#include <iostream>

#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {
int g_exitCode = 0;
}

std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> registry;
    return registry;
}

bool RegisterCommand(std::string name, std::string description, SetupFn setup) {
    Registry().push_back({std::move(name), std::move(description), std::move(setup)});
    return true;
}

void SetExitCode(int code) { g_exitCode = code; }

} // namespace ws::cli

int main(int argc, char** argv) {
    using namespace ws::cli;
    // First of all, so that Ctrl-C is a clean cancel at every stage, argument handling included.
    SetUpInterrupts();
    CLI::App app{"wavesifter-cli: headless batch tool of the Wavesifter workbench"};
    app.require_subcommand(1);
    auto& reg = Registry();
    std::sort(reg.begin(), reg.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (auto& c : reg) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        c.setup(*sub);
    }
    StopAfterArguments(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with 0; every argument error, told by the parser, with the tool's one
        // failure code rather than the parser's own (104, 106, 109 ...).
        return app.exit(e) == 0 ? 0 : 1;
    } catch (const ws::eCancelled&) {
        ReportCancelled();
        return ExitCancelled;
    } catch (const ws::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << "\n";
        return 1;
    }
    return g_exitCode;
}
