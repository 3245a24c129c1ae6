#pragma once
// Subcommands of wavesifter-cli register themselves here, one cmd_*.cpp file each.
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ws::cli {

// Called once at start with the subcommand's CLI11 app; it adds options and sets the callback.
// The callback returns the process exit code through SetExitCode, or throws ws::Error.
using SetupFn = std::function<void(CLI::App& sub)>;

struct CommandInfo {
    std::string name;
    std::string description;
    SetupFn setup;
};

std::vector<CommandInfo>& Registry();
bool RegisterCommand(std::string name, std::string description, SetupFn setup);
void SetExitCode(int code);

} // namespace ws::cli
