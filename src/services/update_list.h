#pragma once
// The version lists of the update server (format: docs/update-lists.md). A list is read as bytes;
// a line that breaks the format is left out and reported, the others are kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "services/version_number.h"

namespace ws {

constexpr size_t MaxUpdateListBytes = size_t(1) << 20;

// One file of a list: name, date (day number), size in bytes, SHA-256 (lower-case hex).
struct TListedFile {
    std::string Name;
    TDateTime Date = 0;
    int64_t Size = 0;
    std::string Sha256;
};

struct TUpdateList {
    std::optional<TVersionNumber> Version;  // application list only
    std::vector<TListedFile> Files;
    std::vector<std::string> Problems;      // "line 3: ..." for every line left out
};

// A file line: name TAB date TAB size TAB sha256. The date is a day number with a fraction whose
// decimal separator may be "," or "."; the size a whole number 0 ... 2147483647.
std::optional<TListedFile> ParseListedFile(std::string_view line, std::string& problem);

// A help list: file lines only. Names must be help document names.
TUpdateList ParseHelpList(std::string_view bytes);
// The application list: the newest version on its first line, then file lines. Names must be plain
// file names; which names the program accepts is the caller's choice.
TUpdateList ParseApplicationList(std::string_view bytes);

} // namespace ws
