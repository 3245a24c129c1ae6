/*
 * Parses the plain-text lists an update server publishes. ContentLines splits the bytes into
 * numbered, trimmed lines, dropping blanks and comments. ParseListedFile reads one tab-separated
 * file line, and ReadFileLines applies it and a name check to each line. Good files are kept, and
 * each bad line adds a problem with its original line number. An application list must start with
 * a version line; a help list has only file lines.
 */
#include "services/update_list.h"

#include <charconv>

#include "services/update_file_name.h"

namespace ws {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Lines at LF, CR LF or CR; trimmed, without the blank ones and the comments ("#").
std::vector<std::pair<int, std::string_view>> ContentLines(std::string_view bytes) {
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    size_t start = 0;
    // The <= lets a last line without a line break be read. For "a\r\nb" the lines are 1 "a" and 2
    // "b", and "\r\r\n" counts as two breaks.
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        ++number;
        const std::string_view line = Trim(bytes.substr(start, end - start));
        if (!line.empty() && line.front() != '#') lines.emplace_back(number, line);
        if (end == bytes.size()) break;
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

bool ParseDayNumber(std::string_view text, double& out) {
    std::string s(text);
    // A decimal comma is accepted: "45000,25" is read as 45000.25.
    for (char& c : s)
        if (c == ',') c = '.';
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out < 2958466;  // up to 9999-12-31
}

bool IsHex64(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

template <class NameCheck>
void ReadFileLines(const std::vector<std::pair<int, std::string_view>>& lines, size_t first, NameCheck check,
                   TUpdateList& list) {
    for (size_t i = first; i < lines.size(); ++i) {
        std::string problem;
        std::optional<TListedFile> f = ParseListedFile(lines[i].second, problem);
        if (f && problem.empty()) problem = check(f->Name);
        // A bad line is skipped and reading goes on, so one list can yield both files and
        // problems.
        if (!problem.empty()) {
            list.Problems.push_back("line " + std::to_string(lines[i].first) + ": " + problem);
            continue;
        }
        list.Files.push_back(std::move(*f));
    }
}

} // namespace

std::optional<TListedFile> ParseListedFile(std::string_view line, std::string& problem) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Fields are split at every tab, then trimmed of blanks.
        fields.push_back(Trim(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 4) {
        problem = "expected name, date, size and SHA-256 separated by tabs";
        return std::nullopt;
    }
    TListedFile f;
    f.Name = std::string(fields[0]);
    if (!ParseDayNumber(fields[1], f.Date)) {
        problem = "the date \"" + std::string(fields[1]) + "\" is not a day number";
        return std::nullopt;
    }
    const auto r = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), f.Size);
    // A sign, a fraction or trailing text fails: in "12a" from_chars stops at "a", so ptr falls
    // short of the end.
    if (r.ec != std::errc() || r.ptr != fields[2].data() + fields[2].size() || f.Size < 0 || f.Size > INT32_MAX) {
        problem = "the size \"" + std::string(fields[2]) + "\" is not a whole number of bytes";
        return std::nullopt;
    }
    if (!IsHex64(fields[3])) {
        problem = "the SHA-256 is not 64 hexadecimal digits";
        return std::nullopt;
    }
    // Stored in lower case, the form TSha256::HexDigest produces, so the two can be compared as
    // strings.
    for (char c : fields[3]) f.Sha256 += (c >= 'A' && c <= 'F') ? char(c - 'A' + 'a') : c;
    return f;
}

TUpdateList ParseHelpList(std::string_view bytes) {
    TUpdateList list;
    ReadFileLines(ContentLines(bytes), 0, [](const std::string& n) { return HelpFileNameProblem(n); }, list);
    return list;
}

TUpdateList ParseApplicationList(std::string_view bytes) {
    TUpdateList list;
    const auto lines = ContentLines(bytes);
    if (lines.empty()) {
        list.Problems.push_back("the list is empty");
        return list;
    }
    list.Version = ParseVersionNumber(lines[0].second);
    // Without a valid version, the file lines are not read at all.
    if (!list.Version) {
        list.Problems.push_back("line " + std::to_string(lines[0].first) + ": \"" + std::string(lines[0].second) +
                                "\" is not a version major.minor.release");
        return list;
    }
    // File lines start after the version line.
    ReadFileLines(lines, 1, [](const std::string& n) { return UpdateFileNameProblem(n); }, list);
    return list;
}

} // namespace ws
