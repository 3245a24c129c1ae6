#pragma once
// A single-file project: one logger data file and the charts derived from it, in the project's folder.
#include "project/wavesifter_project.h"

namespace ws {

class TSingleFileProject : public TWavesifterProject {
public:
    using TWavesifterProject::TWavesifterProject;
    const char* ProjectType() const override { return "SFP"; }

protected:
    std::unique_ptr<TWavesifterProject> NewEmpty() const override {
        return std::make_unique<TSingleFileProject>(*environment_);
    }
    bool HandleLine(const std::string& key, const std::string& value, const std::string& line) override;
};

} // namespace ws
