#pragma once
// A multi-file project: a list of single-file projects. Member paths are stored relative to the
// Projects folder when they lie below it.
#include <memory>
#include <string>
#include <vector>

#include "project/single_file_project.h"

namespace ws {

class TMultiFileProject : public TWavesifterProject {
public:
    using TWavesifterProject::TWavesifterProject;
    const char* ProjectType() const override { return "MFP"; }

    // Adds the single-file project at path unless a member with exactly that path exists; a member
    // that fails to load is kept with its path (so a save keeps it) and its error. Returns its index.
    int32_t AddMember(const std::filesystem::path& path);
    // Destroys member i (its files stay on disk) and closes the gap.
    void RemoveMember(int32_t index);
    // Appends an already created single-file project.
    void Push(std::unique_ptr<TSingleFileProject> project);
    TSingleFileProject* Member(int32_t index) const;  // nullptr outside
    int32_t MemberCount() const { return static_cast<int32_t>(members_.size()); }
    // Why member i could not be loaded; empty when it was.
    const std::string& MemberError(int32_t index) const;
    // Members that could not be loaded, with the reason: "path: reason".
    std::vector<std::string> MissingMembers() const;

protected:
    std::unique_ptr<TWavesifterProject> NewEmpty() const override {
        return std::make_unique<TMultiFileProject>(*environment_);
    }
    void MergeChanges(const TWavesifterProject& base, const TWavesifterProject& disk) override;
    bool HandleLine(const std::string& key, const std::string& value, const std::string& line) override;
    void WriteTypeHeader(std::string& out) const override;

private:
    int32_t AddStoredMember(const std::string& stored);

    struct MemberEntry {
        std::unique_ptr<TSingleFileProject> Project;
        std::string Error;
    };
    std::vector<MemberEntry> members_;
};

} // namespace ws
