// update-check and update-install against a local HTTPS server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"
#include "support/dir_snapshot.h"
#include "support/update_server.h"

namespace {

namespace fs = std::filesystem;
using wstest::Quote;

// One HTTPS server serves the whole suite. Each test takes its own path prefix from counter_
// (cli1, cli2, ...), so the lists one test puts on the server are not seen by the others.
class UpdateCliTest : public wstest::CliTest {
protected:
    UpdateCliTest() : CliTest("update_cli") { base_ = "cli" + std::to_string(++counter_); }
    static void SetUpTestSuite() { server_ = std::make_unique<wstest::TestUpdateServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    // Help offers the files given (name, size in bytes); the other lists are empty. The program's list
    // names a version older than any build, so the program is never offered.
    void Serve(const std::vector<std::pair<std::string, size_t>>& help, const std::string& wrongHashFor = "") {
        // Each help file is size copies of the letter 'a' + size % 26, so files can be told apart
        // by content. For wrongHashFor, the last 65 characters of its line (a 64-character hash
        // and the newline) are replaced by 64 zeros, so its bytes no longer match the listed
        // SHA-256.
        std::string lines;
        for (const auto& [name, size] : help) {
            server_->Put(base_ + "/help/" + name, std::string(size, char('a' + size % 26)));
            std::string line = server_->Line(base_ + "/help/" + name, "45292");
            if (name == wrongHashFor) line = line.substr(0, line.size() - 65) + std::string(64, '0') + "\n";
            lines += line;
        }
        server_->Put(base_ + "/Wavesifter_app.txt", "0.0.1\n");
        server_->Put(base_ + "/Wavesifter_hlp.txt", lines);
        server_->Put(base_ + "/Wavesifter tutorial_hlp.txt", "");
        server_->Put(base_ + "/Wavesifter cases_hlp.txt", "");
    }
    // Options every run shares: the test's own prefix on the server, the CA file that lets the
    // client accept the server's certificate, and the test's home folder.
    std::string Common() const {
        return "--server " + Quote(server_->Url() + base_ + "/") + " --ca-file " + Quote(server_->CaFile().string()) +
               " --home " + Quote(Home().string());
    }
    fs::path Home() const { return dir_ / "home"; }

    static std::unique_ptr<wstest::TestUpdateServer> server_;
    static int counter_;
    std::string base_;
};

std::unique_ptr<wstest::TestUpdateServer> UpdateCliTest::server_;
int UpdateCliTest::counter_ = 0;

// 1536 + 100 = 1636 bytes in total, and the text form shows 1636 / 1024 = 1.597... as 1.60 KiB.
// Help is created empty beforehand so the test can show that a check installs nothing.
TEST_F(UpdateCliTest, CheckListsWhatWouldBeOffered) {
    Serve({{"Manual.pdf", 1536}, {"User Guide.pdf", 100}});
    fs::create_directories(Home() / "Help");
    const wstest::CliRun r = Cli("update-check " + Common() + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["offered"], 2);
    EXPECT_EQ(j["totalSize"], 1636);
    EXPECT_EQ(j["listedVersion"], "0.0.1");
    // Application comes first and Help second; the other two lists are empty.
    ASSERT_EQ(j["groups"].size(), 4u);
    EXPECT_EQ(j["groups"][0]["source"], "Application");
    EXPECT_TRUE(j["groups"][0]["files"].empty());
    const auto& help = j["groups"][1]["files"];
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0]["name"], "Manual.pdf");
    EXPECT_EQ(help[0]["size"], 1536);
    EXPECT_EQ(help[0]["sizeText"], "1.50 KiB");  // 1536 / 1024
    EXPECT_EQ(help[0]["date"], "2024-01-01T00:00:00.000");
    EXPECT_EQ(help[1]["name"], "User Guide.pdf");
    EXPECT_EQ(help[1]["sizeText"], "100.00 B");
    EXPECT_EQ(help[1]["target"], (Home() / "Help" / "User Guide.pdf").string());
    // A check changes nothing.
    EXPECT_TRUE(fs::is_empty(Home() / "Help"));

    const wstest::CliRun text = Cli("update-check " + Common());
    EXPECT_EQ(text.out, "Help\tManual.pdf\t1.50 KiB\nHelp\tUser Guide.pdf\t100.00 B\nFiles: 2\tTotal Size: 1.60 KiB\n");
}

TEST_F(UpdateCliTest, CheckFailuresAreNotEmptyAnswers) {
    // With empty lists the check answers No updates available. With the help list removed it must
    // fail with exit 1 and print nothing, rather than report an empty answer.
    Serve({});
    EXPECT_EQ(Cli("update-check " + Common()).out, "No updates available\n");
    fs::remove(server_->Root() / base_ / "Wavesifter_hlp.txt");
    const wstest::CliRun missing = Cli("update-check " + Common() + " --json");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Invalid URL: The URL provided is incorrect, or the file has been moved"), std::string::npos)
        << missing.err;
    const wstest::CliRun plain = Cli("update-check --server http://127.0.0.1:1/ --home " + Quote(Home().string()));
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_NE(plain.err.find("must be an https:// address"), std::string::npos) << plain.err;
}

TEST_F(UpdateCliTest, InstallNamedFilesOnly) {
    Serve({{"Manual.pdf", 1536}, {"User Guide.pdf", 100}});
    // --file installs only the named file; Manual.pdf stays offered but is not fetched.
    const wstest::CliRun r = Cli("update-install " + Common() + " --file " + Quote("User Guide.pdf"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Installed " + (Home() / "Help" / "User Guide.pdf").string() +
                         "\nUpdate complete: Selected files have been updated\n");
    EXPECT_EQ(wstest::SnapshotOf(Home() / "Help"),
              (wstest::DirSnapshot{{"User Guide.pdf", std::string(100, 'w')}}));  // 'a' + 100 % 26
    // Installed now and not newer: no longer offered.
    const wstest::CliRun again = Cli("update-install " + Common() + " --file " + Quote("User Guide.pdf"));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("User Guide.pdf is not offered"), std::string::npos) << again.err;
    EXPECT_EQ(Cli("update-install " + Common()).exitCode, 1);  // neither --all nor --file
}

TEST_F(UpdateCliTest, InstallAllSkipsWhatFailsAndSaysSo) {
    // Bad.pdf's listed hash is zeroed. Good.pdf is still installed, the run exits 1, and stderr
    // names both the mismatch and the file left out; Good.pdf holds 300 copies of 'a' + 300 % 26 =
    // 'o'.
    Serve({{"Good.pdf", 300}, {"Bad.pdf", 200}}, "Bad.pdf");
    const wstest::CliRun r = Cli("update-install " + Common() + " --all");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Installed " + (Home() / "Help" / "Good.pdf").string() + "\n");
    EXPECT_NE(r.err.find("Invalid data: The bytes of Bad.pdf do not match their SHA-256"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Update incomplete: Not all files were updated\nNot installed: Bad.pdf"), std::string::npos) << r.err;
    // Only the good file; no temporary file left.
    EXPECT_EQ(wstest::SnapshotOf(Home() / "Help"), (wstest::DirSnapshot{{"Good.pdf", std::string(300, 'o')}}));
}

} // namespace
