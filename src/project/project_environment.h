#pragma once
// What projects need from the program around them. The project manager owns one; tests build their
// own, so nothing here is a hidden global.
#include <filesystem>
#include <functional>

namespace ws {

class IUserInterface;
class tFileHandler;

struct TProjectEnvironment {
    // <data root>/Projects: relative member paths of multi-file projects are below it.
    std::filesystem::path ProjectsDirectory;
    // Questions and messages; without one every question takes its default answer.
    IUserInterface* UserInterface = nullptr;
    // The open documents; without one documents are opened for the caller alone.
    tFileHandler* FileHandler = nullptr;
    // The "Use Alias" setting: a project shows its name instead of its file name.
    bool UseAlias = true;
    // The main window's project browser, refreshed after the project changed.
    std::function<void()> RefreshProjectView;
};

} // namespace ws
