#pragma once
// Small helpers for the DAT reader tests: a private temporary folder, file reading and the stored
// fixtures.
#include <filesystem>
#include <string_view>

#include "support/temp_dir.h"

namespace ws::test {

using wstest::ReadAll;
using wstest::TempDir;

inline std::filesystem::path Fixture(std::string_view name) {
    return std::filesystem::path(WS_TEST_DATA) / "dat" / name;
}

} // namespace ws::test
