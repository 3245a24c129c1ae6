/*
 * Keeps a multi-file project's members as single-file projects, each with the text of its load
 * error. Reading the project file passes each line to HandleLine, which checks the project type.
 * It also turns every stored member path into a member through AddStoredMember and AddMember.
 * WriteTypeHeader writes the members back in list order with fresh indices. MergeChanges joins the
 * member lists of a common base, this object and the copy on disk before the base class merges the
 * rest.
 */
#include "project/multi_file_project.h"

#include <algorithm>
#include <system_error>

#include "core/errors.h"
#include "core/regional_settings.h"
#include "project/project_paths.h"

namespace ws {

namespace fs = std::filesystem;

bool TMultiFileProject::HandleLine(const std::string& key, const std::string& value, const std::string&) {
    if (SameText(key, "ProjectType")) {
        if (!SameText(Trim(value), "MFP")) throw Error(ProjectTypeError(value, "MFP"));
        typeRead_ = true;
        return true;
    }
    if (SameText(key, "SingleFileProject")) {
        // The words after the index, as written.
        size_t i = 0;
        while (i < value.size() && value[i] == ' ') ++i;
        while (i < value.size() && value[i] != ' ') ++i;
        if (i < value.size()) ++i;
        AddStoredMember(value.substr(i));
        return true;
    }
    return false;
}

int32_t TMultiFileProject::AddStoredMember(const std::string& stored) {
    const fs::path projects = environment_->ProjectsDirectory;
    fs::path path = ResolveStoredPath(stored, projects, ProjectDirectory(), projects);
    // In parse-only mode the member only carries its path: it is not loaded and has no error.
    if (parseOnly_) {
        auto member = std::make_unique<TSingleFileProject>(*environment_);
        member->SetFileName(path);
        members_.push_back({std::move(member), {}});
        return MemberCount() - 1;
    }
    std::error_code ec;
    // The second location is used only when the file exists there; otherwise the first path is
    // kept and its load error is recorded.
    if (!fs::exists(path, ec)) {
        // A project folder opened from another data root: its own Projects folder is two levels up
        // (Projects/MFP/<name>/<name>.MFP).
        const fs::path own = ProjectDirectory().parent_path().parent_path();
        if (!own.empty() && own != projects) {
            const fs::path alt = ResolveStoredPath(stored, own, ProjectDirectory(), own);
            if (fs::exists(alt, ec)) path = alt;
        }
    }
    return AddMember(path);
}

int32_t TMultiFileProject::AddMember(const fs::path& path) {
    // Paths compare element by element as written, so the same file spelled differently becomes a
    // second member.
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i].Project->FileName() == path) return static_cast<int32_t>(i);
    auto member = std::make_unique<TSingleFileProject>(*environment_);
    // The path stays even when loading fails, so the next save keeps the member.
    member->SetFileName(path);
    std::string error;
    try {
        member->Load(path);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "cannot be loaded";
    }
    members_.push_back({std::move(member), error});
    return MemberCount() - 1;
}

void TMultiFileProject::RemoveMember(int32_t index) {
    if (index < 0 || index >= MemberCount()) throw ERangeError();
    members_.erase(members_.begin() + index);
}

void TMultiFileProject::Push(std::unique_ptr<TSingleFileProject> project) {
    if (!project) return;
    members_.push_back({std::move(project), {}});
}

TSingleFileProject* TMultiFileProject::Member(int32_t index) const {
    if (index < 0 || index >= MemberCount()) return nullptr;
    return members_[static_cast<size_t>(index)].Project.get();
}

const std::string& TMultiFileProject::MemberError(int32_t index) const {
    // A static empty string lets the returned reference stay valid for an index outside the list.
    static const std::string none;
    if (index < 0 || index >= MemberCount()) return none;
    return members_[static_cast<size_t>(index)].Error;
}

std::vector<std::string> TMultiFileProject::MissingMembers() const {
    std::vector<std::string> missing;
    for (const auto& m : members_)
        if (!m.Error.empty()) missing.push_back(m.Project->FileName().string() + ": " + m.Error);
    return missing;
}

void TMultiFileProject::MergeChanges(const TWavesifterProject& base, const TWavesifterProject& disk) {
    auto paths = [](const TWavesifterProject& p) {
        std::vector<fs::path> list;
        if (const auto* m = dynamic_cast<const TMultiFileProject*>(&p))
            for (const auto& e : m->members_) list.push_back(e.Project->FileName());
        return list;
    };
    const std::vector<fs::path> before = paths(base), mine = paths(*this), theirs = paths(disk);
    auto has = [](const std::vector<fs::path>& list, const fs::path& p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    // Their members, less the ones we removed, then the ones we added.
    std::vector<MemberEntry> merged;
    auto take = [&](const fs::path& p) {
        // A member of ours is moved into the merged list with its error, and a path we never had
        // is loaded anew. Moved-from entries have no project, hence the check.
        for (auto& e : members_)
            if (e.Project && e.Project->FileName() == p) {
                merged.push_back(std::move(e));
                return;
            }
        auto member = std::make_unique<TSingleFileProject>(*environment_);
        member->SetFileName(p);
        std::string error;
        try {
            member->Load(p);
        } catch (const std::exception& e) {
            error = e.what();
        }
        merged.push_back({std::move(member), error});
    };
    for (const auto& p : theirs)
        if (!(has(before, p) && !has(mine, p))) take(p);
    for (const auto& p : mine)
        if (!has(before, p) && !has(theirs, p)) take(p);
    members_ = std::move(merged);
    // The member list is replaced before the base class merges its own state.
    TWavesifterProject::MergeChanges(base, disk);
}

void TMultiFileProject::WriteTypeHeader(std::string& out) const {
    TWavesifterProject::WriteTypeHeader(out);
    // index counts written lines only, so members without a file name leave no gap in the
    // numbering.
    int32_t index = 0;
    for (const auto& m : members_) {
        if (m.Project->FileName().empty()) continue;
        WriteLine(out, "SingleFileProject",
                  std::to_string(index++) + " " +
                      MakeProjectsRelative(m.Project->FileName(), environment_->ProjectsDirectory));
    }
}

} // namespace ws
