/*
 * Converts member paths between the stored form of project files ("\" separators, possibly a
 * Windows drive path or another installation's folder) and std::filesystem paths, and finds the
 * file a stored path means on this disk. PathFromStored and StoredFromPath only swap separators;
 * MakeProjectsRelative and MakeProjectsAbsolute map to and from the projects folder.
 * FindFileIgnoringCase walks a path component by component, and ResolveStoredPath chains it
 * through a fixed order of fallback locations. The name checks guard names that are later joined
 * to a project folder.
 */
#include "project/project_paths.h"

#include <system_error>
#include <vector>

#include "core/regional_settings.h"

namespace ws {

namespace fs = std::filesystem;

namespace {
// Both separators count, since stored text may come from either system.
bool IsSep(char c) { return c == '\\' || c == '/'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The error_code overload makes an unreadable path count as missing instead of throwing; an empty
// path never exists.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}
} // namespace

// Only a letter and a colon are checked, so a drive-relative "C:data" also counts as having a
// drive.
bool HasDrive(std::string_view stored) { return stored.size() >= 2 && IsAlpha(stored[0]) && stored[1] == ':'; }

bool IsStoredAbsolute(std::string_view stored) {
    return (!stored.empty() && IsSep(stored[0])) || HasDrive(stored);
}

// All trailing separators of a and all leading ones of b are stripped first, so "A\\" and "\\b"
// give "A\b". When one side is empty after stripping, the other is returned without a separator:
// ("", "\\x") gives "x".
std::string JoinPath(std::string_view a, std::string_view b) {
    while (!a.empty() && IsSep(a.back())) a.remove_suffix(1);
    while (!b.empty() && IsSep(b.front())) b.remove_prefix(1);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string r(a);
    r += '\\';
    r += b;
    return r;
}

// Every "\" becomes "/", so on this system "C:\Data\x.dat" turns into "C:/Data/x.dat", a relative
// path whose first component is "C:".
fs::path PathFromStored(std::string_view stored) {
    std::string s(stored);
    for (char& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}

// generic_string yields "/" separators, which are then turned into "\" one by one.
std::string StoredFromPath(const fs::path& path) {
    std::string s = path.generic_string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Both paths are normalised and the folder loses its trailing "/". A match needs a "/" right after
// the folder prefix and at least one character beyond it, so "/d/ProjectsX/a" is not below
// "/d/Projects". Example: "/d/Projects/P1/a.sfp" with folder "/d/Projects/" gives "P1\a.sfp". A
// folder of "/" strips to empty, and then nothing is made relative.
std::string MakeProjectsRelative(const fs::path& path, const fs::path& projectsDir) {
    const std::string p = path.lexically_normal().generic_string();
    std::string dir = projectsDir.lexically_normal().generic_string();
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    if (!dir.empty() && p.size() > dir.size() + 1 && p[dir.size()] == '/' &&
        SameText(std::string_view(p).substr(0, dir.size()), dir))
        return StoredFromPath(fs::path(p.substr(dir.size() + 1)));
    return StoredFromPath(path);
}

// The absolute test runs on the stored text, not on the converted path, so a drive path is
// returned converted instead of being appended below the projects folder.
fs::path MakeProjectsAbsolute(std::string_view stored, const fs::path& projectsDir) {
    if (IsStoredAbsolute(stored)) return PathFromStored(stored);
    return projectsDir / PathFromStored(stored);
}

// The exact path is tried first. Otherwise each component that does not exist is looked up in its
// parent folder, and the first entry in directory order whose name matches by SameText is taken.
// Components that already exist are kept as they are. The result is empty as soon as a component
// has no match or its folder cannot be listed.
fs::path FindFileIgnoringCase(const fs::path& path) {
    if (path.empty()) return {};
    if (Exists(path)) return path;
    // Walk down from the root, matching each missing component without regard to case.
    fs::path current = path.root_path();
    const fs::path rel = path.relative_path();
    bool first = true;
    for (const auto& part : rel) {
        const std::string name = part.string();
        // A relative path has no root, so current starts empty and the first component stands
        // alone.
        fs::path next = (first && current.empty()) ? part : current / part;
        if (!Exists(next)) {
            // The first component of a relative path is searched in the working directory, but the
            // result gets no "./" prefix.
            const fs::path dir = current.empty() ? fs::path(".") : current;
            std::error_code ec;
            fs::directory_iterator it(dir, ec), end;
            bool found = false;
            // increment(ec) ends the loop on an error instead of throwing; an error from opening
            // the folder ends it before the first entry.
            for (; !ec && it != end; it.increment(ec)) {
                const fs::path fn = it->path().filename();
                if (SameText(fn.string(), name)) {
                    next = current.empty() ? fn : current / fn;
                    found = true;
                    break;
                }
            }
            if (!found) return {};
        }
        current = next;
        first = false;
    }
    return current;
}

// The order is: a relative path below base (matched without regard to case, else base/path as it
// is). An absolute path without a drive is tried as it is. Then the part after the last "Projects"
// component is tried below projectsDir, and then the bare file name in projectDir. Example:
// "C:\Users\x\Projects\P1\a.dat" with projectsDir "/home/u/Projects" tries
// "/home/u/Projects/P1/a.dat".
fs::path ResolveStoredPath(std::string_view stored, const fs::path& base, const fs::path& projectDir,
                           const fs::path& projectsDir) {
    const fs::path converted = PathFromStored(stored);
    if (!IsStoredAbsolute(stored)) {
        const fs::path rel = base / converted;
        if (fs::path found = FindFileIgnoringCase(rel); !found.empty()) return found;
        return rel;
    }
    // A drive path is not looked up directly, because on this system it would be read as a folder
    // named "C:" below the working directory.
    if (!HasDrive(stored)) {
        if (fs::path found = FindFileIgnoringCase(converted); !found.empty()) return found;
    }
    // From the last "Projects" folder on, below this installation's projects folder.
    std::vector<std::string> parts;
    for (const auto& part : converted) parts.push_back(part.string());
    // The scan runs from the end so the last "Projects" is used. It needs at least one component
    // after it, and only that one occurrence is tried, because of the break.
    for (size_t i = parts.size(); i-- > 0;) {
        if (i + 1 < parts.size() && SameText(parts[i], "Projects")) {
            fs::path candidate = projectsDir;
            for (size_t j = i + 1; j < parts.size(); ++j) candidate /= parts[j];
            if (fs::path found = FindFileIgnoringCase(candidate); !found.empty()) return found;
            break;
        }
    }
    // The name is taken from the raw stored text so that either separator ends the folder part.
    const std::string name = StoredFileName(stored);
    if (!name.empty() && !projectDir.empty()) {
        if (fs::path found = FindFileIgnoringCase(projectDir / name); !found.empty()) return found;
    }
    return converted;
}

// A ":" is refused, which also rules out a drive. Bytes from 0x80 up are accepted.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (IsSep(c) || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

bool IsValidProjectName(std::string_view name) {
    if (!IsPlainFileName(name)) return false;
    for (char c : name) {
        if (c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|') return false;
    }
    // front and back are safe here because IsPlainFileName has already refused an empty name.
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.' || name.front() == '.') return false;
    return true;
}

// "a\b/c.dat" gives "c.dat"; a trailing separator gives "".
std::string StoredFileName(std::string_view stored) {
    const size_t p = stored.find_last_of("\\/");
    return std::string(p == std::string_view::npos ? stored : stored.substr(p + 1));
}

// Only the last extension counts: "x.tar.gz" gives "GZ", and "x" gives "".
std::string UpperExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return UpperCase(ext);
}

} // namespace ws
