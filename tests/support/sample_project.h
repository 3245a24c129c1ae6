#pragma once
// A single-file project made from a small sample logger file, below a test's data root.
#include <filesystem>
#include <memory>

#include "app/command_projects.h"
#include "app/new_project.h"
#include "import/sample_generator.h"
#include "project/single_file_project.h"

namespace wstest {

// Writes folder/s.DAT (20 points) and makes the project "Demo" of it below folder/home.
struct SampleProject {
    explicit SampleProject(const std::filesystem::path& folder) : projects(folder / "home") {
        ws::SampleOptions o;
        o.Points = 20;
        ws::WriteSampleDat(folder / "s.DAT", o);
        ws::TNewProjectRequest request;
        request.DataFile = folder / "s.DAT";
        request.Name = "Demo";
        project = ws::NewProjectFromLoggerFile(projects.Manager(), request).Project;
    }
    ws::TCommandProjects projects;
    std::unique_ptr<ws::TSingleFileProject> project;
};

} // namespace wstest
