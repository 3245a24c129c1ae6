/*
 * Checks names from an update server. Each check returns a reason for the first rule broken and an
 * empty string for an acceptable name; the help-document check adds a ".pdf" ending in any letter
 * case.
 */
#include "services/update_file_name.h"

namespace ws {

std::string UpdateFileNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > 255) return "the name is longer than 255 bytes";
    if (name.front() == '.' || name.front() == '-') return "the name starts with \".\" or \"-\"";
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return "the name holds a folder separator";
        // Bytes 0x80 and above pass, so UTF-8 names are accepted.
        if (c < 0x20 || c == 0x7F) return "the name holds a control character";
    }
    return {};
}

std::string HelpFileNameProblem(std::string_view name) {
    std::string problem = UpdateFileNameProblem(name);
    if (!problem.empty()) return problem;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const std::string_view ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string_view{};
    // "Guide.PDF" passes; ".pdf" alone was already refused for its leading dot.
    if (ext.size() != 4 || lower(ext[0]) != '.' || lower(ext[1]) != 'p' || lower(ext[2]) != 'd' || lower(ext[3]) != 'f')
        return "a help document's name must end in \".pdf\"";
    return {};
}

} // namespace ws
