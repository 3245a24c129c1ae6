#pragma once
// Paths inside project and group files. They keep the format's "\" separators on disk and may come
// from another system (a Windows drive path, another installation's folder), so readers accept "\" and
// "/" and resolve a stored absolute path that does not exist against the project's own folders.
#include <filesystem>
#include <string>
#include <string_view>

namespace ws {

// "C:" or "c:" at the start.
bool HasDrive(std::string_view stored);
// Absolute in either system's sense: a leading separator, a drive or a UNC name.
bool IsStoredAbsolute(std::string_view stored);
// Exactly one "\" between two non-empty parts (stored form).
std::string JoinPath(std::string_view a, std::string_view b);

// Stored text -> path: both separators accepted, written as "/" in memory.
std::filesystem::path PathFromStored(std::string_view stored);
// Path -> stored text with "\" separators, as project files keep them.
std::string StoredFromPath(const std::filesystem::path& path);

// The path relative to the projects folder when it lies below it (compared without regard to case),
// else the path itself; in stored form.
std::string MakeProjectsRelative(const std::filesystem::path& path, const std::filesystem::path& projectsDir);
// A relative stored path is put below the projects folder; an absolute one is kept.
std::filesystem::path MakeProjectsAbsolute(std::string_view stored, const std::filesystem::path& projectsDir);

// The file at path, or when it does not exist the one in the same folder whose name differs only in
// letter case (files from Windows name their members without regard to case). Empty when neither exists.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& path);

// Resolves a stored member path of a project file. A relative path is taken below `base`. An absolute
// path that does not exist here is tried below `projectsDir` from its "Projects" folder on, then in
// `projectDir` by its file name. Returns the first candidate that exists; when none does, the path as
// stored (converted), so that a later save writes it back unchanged.
std::filesystem::path ResolveStoredPath(std::string_view stored, const std::filesystem::path& base,
                                        const std::filesystem::path& projectDir,
                                        const std::filesystem::path& projectsDir);

// A bare file name that can be joined to a project folder safely: not empty, no separator, no drive,
// not "." or "..", no control character.
bool IsPlainFileName(std::string_view name);
// A project name usable as folder and file name: IsPlainFileName and none of " * / : < > ? \ |,
// no leading or trailing blank or dot.
bool IsValidProjectName(std::string_view name);

// The file name part after the last separator of either kind.
std::string StoredFileName(std::string_view stored);
// Upper-cased extension without its dot; "" when there is none.
std::string UpperExtension(const std::filesystem::path& path);

} // namespace ws
