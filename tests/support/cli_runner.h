#pragma once
// Runs wavesifter-cli as a separate process, as a user would, for the command-line tests: a fixture
// with a fresh temporary folder that captures both output streams of every run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace wstest {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// Single-quoted for the shell, inner quotes escaped.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CliTest : public ::testing::Test {
protected:
    // How each run starts: as it is, inside the temporary folder, or with a settings folder of its own
    // there so that no run reads or writes the user's.
    enum class Start { AsIs, InFolder, OwnHome };
    // prefix names the temporary folder.
    explicit CliTest(std::string prefix, Start start = Start::AsIs) : prefix_(std::move(prefix)), start_(start) {}

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + "_XXXXXX")).string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Runs the tool with the arguments (already quoted).
    CliRun Cli(const std::string& args) {
        const auto out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string cmd = Prelude() + Quote(WS_CLI_PATH) + " " + args + " >" + Quote(out.string()) + " 2>" +
                                Quote(err.string());
        const int status = std::system(cmd.c_str());
        CliRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    // A file of the temporary folder, quoted.
    std::string P(const std::string& name) const { return Quote((dir_ / name).string()); }

    std::filesystem::path dir_;

private:
    std::string Prelude() const {
        switch (start_) {
            case Start::InFolder: return "cd " + Quote(dir_.string()) + " && ";
            case Start::OwnHome: return "WAVESIFTER_HOME=" + Quote((dir_ / "home").string()) + " ";
            case Start::AsIs: break;
        }
        return {};
    }
    std::string prefix_;
    Start start_;
};

} // namespace wstest
