#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/data_root_request.h"
#include "core/errors.h"

namespace ws {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataRootForCommand, HomeArgumentFirstThenTheEnvironment) {
    const ScopedEnv env("WAVESIFTER_HOME", "/tmp/ws-env-home");
    EXPECT_EQ(DataRootForCommand("/tmp/ws-arg-home"), std::filesystem::path("/tmp/ws-arg-home"));
    // An empty --home counts as not given.
    EXPECT_EQ(DataRootForCommand(""), std::filesystem::path("/tmp/ws-env-home"));
    // Relative names are made absolute against the current directory.
    EXPECT_EQ(DataRootForCommand("rel"), std::filesystem::current_path() / "rel");
}

TEST(DataRootForHomeOption, AnEmptyHomeIsAnErrorAndAnAbsentOneTheUsualSources) {
    const ScopedEnv env("WAVESIFTER_HOME", "/tmp/ws-env-home");
    EXPECT_EQ(DataRootForHomeOption(std::nullopt), std::filesystem::path("/tmp/ws-env-home"));
    EXPECT_EQ(DataRootForHomeOption(std::string("/tmp/ws-arg-home")), std::filesystem::path("/tmp/ws-arg-home"));
    try {
        DataRootForHomeOption(std::string());
        ADD_FAILURE() << "an empty --home was taken";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "The option --home needs a folder");
    }
}

} // namespace
} // namespace ws
