#include <gtest/gtest.h>

#include <cstdlib>

#include "app/data_root_request.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(DataRootForCommand, HomeOptionFirstThenTheEnvironment) {
    TestDir dir("app-root");
    const char* saved = std::getenv("WAVESIFTER_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("WAVESIFTER_HOME", (dir.path() / "env").c_str(), 1);
    EXPECT_EQ(DataRootForCommand((dir.path() / "given").string()), dir.path() / "given");
    EXPECT_EQ(DataRootForCommand(""), dir.path() / "env");
    if (saved) ::setenv("WAVESIFTER_HOME", before.c_str(), 1);
    else ::unsetenv("WAVESIFTER_HOME");
}
