/*
 * Checks WriteFileAtomic and ReadFileBytes in temporary folders. A write replaces the whole file,
 * keeps every byte including NUL, and leaves only the target in the folder, while a write that
 * throws Error keeps the earlier content. ReadFileBytes throws Error for a folder, a missing file,
 * or a file larger than the given size limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::TempDir;

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
    TempDir dir("atomic");
    const fs::path f = dir.path() / "a.txt";
    // The explicit length of 7 keeps the NUL byte and the text after it in the string.
    WriteFileAtomic(f, std::string("one\0two", 7));
    EXPECT_EQ(ReadFileBytes(f), std::string("one\0two", 7));
    WriteFileAtomic(f, "second");
    EXPECT_EQ(ReadFileBytes(f), "second");
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(AtomicFile, FailedWriteKeepsThePreviousFile) {
    TempDir dir("atomic");
    const fs::path f = dir.path() / "a.txt";
    WriteFileAtomic(f, "keep me");
    // A target that is a folder, and a folder that does not exist.
    EXPECT_THROW(WriteFileAtomic(dir.path(), "x"), Error);
    EXPECT_THROW(WriteFileAtomic(dir.path() / "missing" / "b.txt", "x"), Error);
    // Removing owner write from the folder stops the replacement file from being made, so the
    // write must fail; write is restored afterwards.
    if (::geteuid() != 0) {  // permissions do not stop root
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_THROW(WriteFileAtomic(f, "lost"), Error);
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_EQ(ReadFileBytes(f), "keep me");
}

TEST(AtomicFile, ReadErrorsNameTheFile) {
    TempDir dir("atomic");
    try {
        ReadFileBytes(dir.path());
        FAIL() << "a folder must not read as a file";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadFileBytes(dir.path() / "none"), Error);
    WriteFileAtomic(dir.path() / "big", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes fail with a limit of 99 and pass with 100.
    EXPECT_THROW(ReadFileBytes(dir.path() / "big", 99), Error);
    EXPECT_EQ(ReadFileBytes(dir.path() / "big", 100).size(), 100u);
}
