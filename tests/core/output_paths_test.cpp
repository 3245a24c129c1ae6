// Same-file detection and the checks of an output before a command writes it, on real files, links
// and folders of a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/errors.h"
#include "core/output_paths.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::TempDir;

namespace {

class OutputPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::WriteAll(dir_ / "a.dat", "a");
        wstest::WriteAll(dir_ / "b.dat", "b");
        fs::create_directory(dir_ / "sub");
        fs::create_symlink(dir_ / "a.dat", dir_ / "link.dat");
        fs::create_symlink("a.dat", dir_ / "relative_link.dat");
        fs::create_hard_link(dir_ / "a.dat", dir_ / "hard.dat");
        fs::create_symlink(dir_ / "new.dat", dir_ / "dangling.dat");
    }
    // Error message of the call, empty when it passes.
    template <typename F>
    static std::string MessageOf(F&& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.what();
        }
        return {};
    }
    TempDir dir_{"output_paths"};
};

TEST_F(OutputPathsTest, SameFileByInodeOrNormalisedPath) {
    const fs::path d = dir_.path();
    const struct {
        fs::path a, b;
        bool same;
    } rows[] = {
        {d / "a.dat", d / "a.dat", true},
        {d / "a.dat", d / "." / "a.dat", true},
        {d / "a.dat", d / "sub" / ".." / "a.dat", true},
        {d / "a.dat", d / "link.dat", true},           // a symbolic link to it
        {d / "a.dat", d / "relative_link.dat", true},  // a link with a relative target
        {d / "a.dat", d / "hard.dat", true},           // another name of the same inode
        {d / "a.dat", d / "b.dat", false},
        {d / "a.dat", d / "new.dat", false},           // one exists, the other not
        // Neither exists: the names are compared, a link that leads nowhere yet followed.
        {d / "new.dat", d / "sub" / ".." / "new.dat", true},
        {d / "dangling.dat", d / "new.dat", true},
        {d / "new.dat", d / "other.dat", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SameFile(r.a, r.b), r.same) << r.a << " / " << r.b;
        EXPECT_EQ(SameFile(r.b, r.a), r.same) << r.b << " / " << r.a;
    }
}

TEST_F(OutputPathsTest, AnOutputThatIsAnInputOrAnotherOutputIsRefusedNamingBoth) {
    const fs::path a = dir_ / "a.dat", link = dir_ / "link.dat", x = dir_ / "x.csv";
    EXPECT_EQ(MessageOf([&] { CheckOutputsDistinct({a}, {link}); }),
              "The output \"" + link.string() + "\" is the same file as the input \"" + a.string() +
                  "\": nothing was written");
    EXPECT_EQ(MessageOf([&] { CheckOutputsDistinct({a}, {dir_ / "y.sta", x, dir_ / "sub" / ".." / "x.csv"}); }),
              "The outputs \"" + x.string() + "\" and \"" + (dir_ / "sub" / ".." / "x.csv").string() +
                  "\" are the same file: nothing was written");
    // Distinct files, and empty names (an option not given), pass.
    EXPECT_EQ(MessageOf([&] { CheckOutputsDistinct({a, {}}, {dir_ / "b.dat", {}, x}); }), "");
}

TEST_F(OutputPathsTest, AnOutputMustBeWritableWhereItStands) {
    const fs::path d = dir_.path();
    const std::string longName(300, 'n');
    const struct {
        fs::path output;
        TOutputFolder folder;
        std::string message;  // empty: passes
    } rows[] = {
        {d / "new.dat", TOutputFolder::MustExist, ""},
        {d / "a.dat", TOutputFolder::MustExist, ""},  // replacing a file is the writer's business
        {d / "sub", TOutputFolder::MustExist, "Cannot write file \"" + (d / "sub").string() + "\": it is a folder"},
        {d / "missing" / "x.csv", TOutputFolder::MustExist,
         "Cannot write file \"" + (d / "missing" / "x.csv").string() + "\": the folder \"" + (d / "missing").string() +
             "\" does not exist"},
        {d / "a.dat" / "x.csv", TOutputFolder::MustExist,
         "Cannot write file \"" + (d / "a.dat" / "x.csv").string() + "\": \"" + (d / "a.dat").string() +
             "\" is not a folder"},
        {d / longName, TOutputFolder::MustExist,
         "Cannot write file \"" + (d / longName).string() + "\": File name too long"},
        // A writer that makes its folders: the nearest folder that exists counts.
        {d / "missing" / "deeper" / "x.ini", TOutputFolder::MayBeCreated, ""},
        {d / "a.dat" / "x.ini", TOutputFolder::MayBeCreated,
         "Cannot write file \"" + (d / "a.dat" / "x.ini").string() + "\": \"" + (d / "a.dat").string() +
             "\" is not a folder"},
        {d / "sub", TOutputFolder::MayBeCreated, "Cannot write file \"" + (d / "sub").string() + "\": it is a folder"},
    };
    for (const auto& r : rows) EXPECT_EQ(MessageOf([&] { CheckOutputWritable(r.output, r.folder); }), r.message) << r.output;

    if (::geteuid() != 0) {  // permissions do not stop root
        fs::permissions(d / "sub", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(MessageOf([&] { CheckOutputWritable(d / "sub" / "x.csv"); }),
                  "Cannot write file \"" + (d / "sub" / "x.csv").string() + "\": Permission denied");
        fs::permissions(d / "sub", fs::perms::owner_write, fs::perm_options::add);
    }
}

} // namespace
