#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/save_target.h"
#include "files/binary_stream.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::TempDir;
using wstest::WriteAll;

// Both writers that save by rename, as the table's columns.
struct Writer {
    const char* name;
    std::function<void(const fs::path&, const std::string&)> write;
};
const Writer kWriters[] = {
    {"WriteFileAtomic", [](const fs::path& p, const std::string& bytes) { WriteFileAtomic(p, bytes); }},
    {"tBinaryWriteStream",
     [](const fs::path& p, const std::string& bytes) {
         tBinaryWriteStream s(p);
         s.Write(bytes.data(), bytes.size());
         s.Commit();
     }},
};

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A process id that is surely not alive: a child that has ended and been reaped.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

int EntriesIn(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) (void)e, ++n;
    return n;
}

TEST(SaveTarget, OddTargetsAreFollowedOrRefusedByBothWriters) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        TempDir dir("save_target");
        const fs::path real = dir / "real.dat";
        WriteAll(real, "old");

        // A link: its final target gets the bytes, the links stay links.
        fs::create_symlink("real.dat", dir / "link1");
        fs::create_symlink(dir / "link1", dir / "link2");
        w.write(dir / "link2", "through the link");
        EXPECT_TRUE(fs::is_symlink(dir / "link1"));
        EXPECT_TRUE(fs::is_symlink(dir / "link2"));
        EXPECT_EQ(ReadAll(real), "through the link");
        // A dangling link creates its target.
        fs::create_symlink("new.dat", dir / "dangling");
        w.write(dir / "dangling", "made");
        EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
        EXPECT_EQ(ReadAll(dir / "new.dat"), "made");

        // Things that are not regular files are refused without being opened (a FIFO would block).
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
        fs::create_directory(dir / "folder");
        const fs::path socketPath = dir / "sock";
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const bool haveSocket = socketPath.string().size() < sizeof addr.sun_path;
        if (haveSocket) {
            std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
            ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
        fs::create_symlink("fifo", dir / "link-to-fifo");
        struct Refused {
            fs::path target;
            std::string message;  // part of the error
            fs::file_type stays;
        } refused[] = {
            {dir / "fifo", "\"" + (dir / "fifo").string() + "\": it is a FIFO", fs::file_type::fifo},
            {dir / "link-to-fifo", "\"" + (dir / "fifo").string() + "\": it is a FIFO", fs::file_type::symlink},
            {dir / "folder", "it is a folder", fs::file_type::directory},
            {"/dev/null", "\"/dev/null\": it is a device", fs::file_type::character},
        };
        for (const Refused& r : refused) {
            SCOPED_TRACE(r.target.string());
            EXPECT_NE(ErrorOf([&] { w.write(r.target, "x"); }).find(r.message), std::string::npos)
                << ErrorOf([&] { w.write(r.target, "x"); });
            EXPECT_EQ(fs::symlink_status(r.target).type(), r.stays);
        }
        if (haveSocket) {
            EXPECT_NE(ErrorOf([&] { w.write(socketPath, "x"); }).find("it is a socket"), std::string::npos);
            EXPECT_EQ(fs::symlink_status(socketPath).type(), fs::file_type::socket);
        }
        ::close(sock);

        // A write-protected file is refused and left as it was (also when root could write it).
        const fs::path locked = dir / "locked.dat";
        WriteAll(locked, "keep");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
        const std::string why = ErrorOf([&] { w.write(locked, "lost"); });
        EXPECT_NE(why.find("\"" + locked.string() + "\": it is write-protected"), std::string::npos) << why;
        EXPECT_EQ(ReadAll(locked), "keep");

        // A name of 250 bytes saves (its temporary name is shortened), and a replaced file keeps its mode.
        const fs::path longName = dir / (std::string(246, 'n') + ".dat");
        ASSERT_EQ(longName.filename().string().size(), 250u);
        w.write(longName, "long");
        fs::permissions(longName, fs::perms::owner_read | fs::perms::owner_write);
        w.write(longName, "longer");
        EXPECT_EQ(ReadAll(longName), "longer");
        EXPECT_EQ(fs::status(longName).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        const fs::path longest = dir / std::string(255, 'm');
        w.write(longest, "255");
        EXPECT_EQ(ReadAll(longest), "255");

        // Temporaries of a process that is gone are removed by the next save of that name; a live
        // process's (ours) and other names' stay.
        const std::string stale = SaveTemporaryName("real.dat", DeadPid());
        const std::string live = SaveTemporaryName("real.dat", ::getpid()) + "-7";
        const std::string other = SaveTemporaryName("other.dat", DeadPid());
        WriteAll(dir / stale, "left by a kill");
        WriteAll(dir / live, "being written");
        WriteAll(dir / other, "another name");
        w.write(real, "new");
        EXPECT_FALSE(fs::exists(dir / stale));
        EXPECT_TRUE(fs::exists(dir / live));
        EXPECT_TRUE(fs::exists(dir / other));
        EXPECT_EQ(ReadAll(real), "new");
        const std::string longStale = SaveTemporaryName(longest.filename().string(), DeadPid());
        EXPECT_LE(longStale.size(), 255u);
        WriteAll(dir / longStale, "x");
        w.write(longest, "again");
        EXPECT_FALSE(fs::exists(dir / longStale));
        fs::remove(dir / live);
        fs::remove(dir / other);
        // Nothing else was left behind: the files made above and no temporary.
        EXPECT_EQ(EntriesIn(dir.path()), 12);
    }
}

TEST(SaveTarget, TemporaryNamesAreRecognisableAndFitTheNameLimit) {
    EXPECT_EQ(SaveTemporaryName("A.SDX", 4242), ".A.SDX.wavesifter-tmp.4242");
    const std::string name(255, 'x');
    const std::string temp = SaveTemporaryName(name, 2147483647);
    EXPECT_LE(temp.size() + 6, 255u);  // room for the "-N" of a second save in one process
    // A multi-byte character is not cut in half: 221 + 2 bytes would pass the 222 bytes kept of NAME.
    std::string wide(221, 'a');
    for (int i = 0; i < 10; ++i) wide += "\xc3\xa9";  // "é"
    const std::string t = SaveTemporaryName(wide, 1);
    EXPECT_EQ(t, "." + std::string(221, 'a') + ".wavesifter-tmp.1");
}

} // namespace
} // namespace ws
