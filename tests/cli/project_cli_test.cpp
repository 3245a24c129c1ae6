// The project commands of wavesifter-cli, run as a user would, and the project part of `info`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../../src/cli/info_project.cpp"  // the `info` part for projects, tested without the command
#include "core/errors.h"
#include "import/recorder_models.h"
#include "support/cli_runner.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::ReadAll;
using wstest::WriteAll;

// The tests name files anywhere, not only in the temporary folder.
std::string Quote(const fs::path& p) { return wstest::Quote(p.string()); }

class CliProjects : public wstest::CliTest {
protected:
    CliProjects() : CliTest("cli_projects") {}
};

// Strips only trailing CR and LF, so a printed path compares exactly with fs::path::string(); an
// empty string stays empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST_F(CliProjects, NewProjectFromASampleAndInfoOnEveryMember) {
    const fs::path home = dir_ / "home";
    const fs::path dat = dir_ / "Sample.DAT";
    ASSERT_EQ(Cli("make-sample " + Quote(dat) + " --points 40 --channels temp,depth").exitCode, 0);

    const CliRun made = Cli("new-project " + Quote(dat) + " --name Trip --description 'Test trip' --home " + Quote(home));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path sfp = home / "Projects" / "SFP" / "Trip" / "Trip.SFP";
    // Standard output carries nothing but the new project's path.
    EXPECT_EQ(Trimmed(made.out), sfp.string());
    ASSERT_TRUE(fs::exists(sfp));

    ASSERT_TRUE(cli::IsProjectFile(sfp));
    EXPECT_FALSE(cli::IsProjectFile(dat));
    // InfoProject runs in this process from the included source, so its JSON is checked without
    // starting the CLI.
    const nlohmann::json info = cli::InfoProject(sfp);
    EXPECT_EQ(info["kind"], "SFP");
    EXPECT_EQ(info["name"], "Trip");
    EXPECT_EQ(info["description"], "Test trip");
    ASSERT_EQ(info["members"].size(), 1u);
    const nlohmann::json& member = info["members"][0];
    EXPECT_EQ(member["kind"], "DAT");
    EXPECT_EQ(member["exists"], true);
    EXPECT_EQ(member["file"], (sfp.parent_path() / "Sample.DAT").string());
    EXPECT_TRUE(info["missing"].empty());

    // info on the member itself agrees: the same kind, its description is the project's alias.
    const CliRun m = Cli("info " + Quote(member["file"].get<std::string>()) + " --json");
    ASSERT_EQ(m.exitCode, 0) << m.err;
    const nlohmann::json memberInfo = nlohmann::json::parse(m.out);
    EXPECT_EQ(memberInfo["kind"], "DAT");
    // The member's alias recorded in the project matches the description that info reports for the
    // data file itself.
    EXPECT_EQ(memberInfo["description"], member["alias"]);
    ASSERT_EQ(memberInfo["signals"].size(), 2u);
    EXPECT_EQ(memberInfo["signals"][0]["count"], 40);

    // A second run keeps the existing project unless told otherwise.
    const std::string before = ReadAll(sfp);
    const CliRun kept = Cli("new-project " + Quote(dat) + " --name Trip --home " + Quote(home));
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.err.find("Project already exists"), std::string::npos);
    EXPECT_EQ(ReadAll(sfp), before);
    EXPECT_EQ(Cli("new-project " + Quote(dat) + " --name Trip --overwrite --home " + Quote(home)).exitCode, 0);

    // A missing member is listed, the project still opens.
    fs::remove(sfp.parent_path() / "Sample.DAT");
    const nlohmann::json again = cli::InfoProject(sfp);
    EXPECT_EQ(again["members"][0]["exists"], false);
    EXPECT_EQ(again["missing"].size(), 1u);
}

TEST_F(CliProjects, BadInputExitsWithAClearMessage) {
    const fs::path home = dir_ / "home";
    const fs::path junk = dir_ / "Junk.DAT";
    WriteAll(junk, "junk\r\n");
    const CliRun junkRun = Cli("new-project " + Quote(junk) + " --home " + Quote(home));
    EXPECT_EQ(junkRun.exitCode, 1);
    EXPECT_NE(junkRun.err.find("Invalid DAT File"), std::string::npos);
    EXPECT_FALSE(fs::exists(home / "Projects" / "SFP" / "Junk"));
    const CliRun noDat = Cli("new-project " + Quote(dir_ / "None.DAT") + " --home " + Quote(home));
    EXPECT_EQ(noDat.exitCode, 1);
    EXPECT_NE(noDat.err.find("File not found"), std::string::npos);
    const CliRun noGrp = Cli("new-group " + Quote(dir_ / "None.GRP") + " --home " + Quote(home));
    EXPECT_EQ(noGrp.exitCode, 1);
    EXPECT_NE(noGrp.err.find("File not found"), std::string::npos);

    const fs::path truncated = dir_ / "T.SFP";
    // The last line stops partway through a file name with no line end; the test expects
    // InfoProject to throw an Error saying "truncated" instead of returning partial data.
    WriteAll(truncated, "Name T\r\nFormatVersion 1\r\nProjectType SFP\r\nFile 0 T.D");
    try {
        cli::InfoProject(truncated);
        FAIL() << "a truncated project was read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();
    }
}

// Appends the n lowest bytes of v, least significant first; for example PutLE(s, 0x0102, 2)
// appends 0x02 and then 0x01. Bytes above n are dropped.
void PutLE(std::string& s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST_F(CliProjects, NewGroupWithOneOfThreeLoggersMissing) {
    const fs::path home = dir_ / "home";
    std::string grp;
    PutLE(grp, 0, 4);
    // A 27-byte all-zero header, followed by three 128-byte records in which only bytes 77, 78 and
    // 80 are set from i.
    grp += std::string(23, '\0');
    const int32_t types[] = {0, 3, 5};
    for (int i = 0; i < 3; ++i) {
        std::string e(128, '\0');
        e[77] = static_cast<char>(i + 1);
        e[78] = static_cast<char>(100 + i);
        e[80] = static_cast<char>(types[i]);
        grp += e;
    }
    WriteAll(dir_ / "Reef.GRP", grp);
    fs::create_directories(dir_ / "Reef");
    auto name = [&](int i) {
        // Builds the file name from the same values written into record i; for i = 0 it is "1",
        // the type's Letter, "0" and then "100".
        return std::to_string(i + 1) + RecorderType(types[i])->Letter + "0" + std::to_string(100 + i);
    };
    // Only records 0 and 2 get data files, so logger 1 is the missing one.
    for (int i : {0, 2}) {
        ASSERT_EQ(Cli("make-sample " + Quote(dir_ / "Reef" / (name(i) + ".DAT")) + " --points 10").exitCode, 0);
    }
    const CliRun r = Cli("new-group " + Quote(dir_ / "Reef.GRP") + " --home " + Quote(home));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path mfp = home / "Projects" / "MFP" / "Reef" / "Reef.MFP";
    EXPECT_EQ(Trimmed(r.out), mfp.string());
    // The missing logger is only reported on stderr; the group is still made and the exit code
    // stays 0.
    EXPECT_NE(r.err.find(name(1) + ".DAT"), std::string::npos);  // the missing logger is named

    // Member paths are relative to this home's Projects folder; info finds them through the MFP's place.
    const std::string text = ReadAll(mfp);
    // Member paths are written with backslashes and CR LF, relative to home/Projects.
    EXPECT_NE(text.find("SingleFileProject 0 SFP\\" + name(0) + "\\" + name(0) + ".SFP\r\n"), std::string::npos);
    const nlohmann::json info = cli::InfoProject(mfp);
    EXPECT_EQ(info["kind"], "MFP");
    // Only the two loggers with data became members, which is why nothing is listed as missing.
    ASSERT_EQ(info["members"].size(), 2u);
    EXPECT_EQ(info["members"][0]["kind"], "SFP");
    EXPECT_EQ(info["members"][0]["alias"], name(0));
    EXPECT_EQ(info["members"][1]["exists"], true);
    EXPECT_TRUE(info["missing"].empty());
}

} // namespace
} // namespace ws
