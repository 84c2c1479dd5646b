// Opening files and links with the system's program: a fake "xdg-open" / "open" first on PATH records
// what it was given.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "mapexport/system_open.hpp"
#include "test_support.hpp"

using namespace kelvora::mapexport;
using kelvora::testing::read_file;
using kelvora::testing::ScopedEnv;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;
namespace fs = std::filesystem;

namespace {

// Puts a folder of fake programs first on PATH for the life of the object.
class FakePath {
public:
    FakePath() { env_.prepend_path(dir_.path()); }
    // A program that writes its argument count, its arguments (one per line), where its stdout points and
    // whether descriptor 57 reached it, then marks that it is done.
    void add_recorder(const std::string& name) {
        const fs::path p = dir_ / name;
        write_file(p,
                   "#!/bin/sh\n"
                   "out=\"" + (dir_ / (name + ".log")).string() + "\"\n"
                   "stdout=$(readlink /proc/$$/fd/1)\n"
                   "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; echo \"$stdout\";\n"
                   "  if [ -e /proc/$$/fd/57 ]; then echo leaked; else echo closed; fi; } > \"$out.tmp\"\n"
                   "echo noise; echo noise >&2\n"
                   "mv \"$out.tmp\" \"$out\"\n");
        fs::permissions(p, fs::perms::owner_all);
    }
    // What the recorder wrote, waiting a few seconds for it.
    std::string log_of(const std::string& name) const {
        const fs::path p = dir_ / (name + ".log");
        for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(p) ? read_file(p) : std::string("(nothing)");
    }
    const fs::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv env_;
};

}  // namespace

TEST(SystemOpen, XdgOpenGetsTheTargetAsOneArgumentAndNothingElse) {
    FakePath fake;
    fake.add_recorder("xdg-open");
    // A descriptor opened without close-on-exec must still not reach the child.
    const int fd = open("/dev/zero", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 57), 57);
    close(fd);
    const std::string target = "/tmp/my folder/$HOME `x` \"q\" ;*.kml";
    _open_with_system_default(target, Platform::other);
    close(57);
    EXPECT_EQ(fake.log_of("xdg-open"), "1\n" + target + "\n/dev/null\nclosed\n");
}

TEST(SystemOpen, MacosUsesOpenAndWindowsUsesTheShell) {
    FakePath fake;
    fake.add_recorder("open");
    fake.add_recorder("xdg-open");
    _open_with_system_default("https://example.org/?a=1&b=2", Platform::macos);
    EXPECT_EQ(fake.log_of("open"), "1\nhttps://example.org/?a=1&b=2\n/dev/null\nclosed\n");
    // This system has no Windows shell: the call says so instead of silently starting something else.
    EXPECT_THROW(_open_with_system_default("x.kml", Platform::windows), std::runtime_error);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(fake.dir() / "xdg-open.log"));
}

TEST(SystemOpen, MissingProgramRaisesAFailingOneDoesNot) {
    {
        TempDir empty;
        ScopedEnv env;
        env.set("PATH", empty.path().string());
        EXPECT_THROW(_open_with_system_default("x.kml", Platform::other), std::runtime_error);
    }

    FakePath fake;
    write_file(fake.dir() / "xdg-open", "#!/bin/sh\nexit 3\n");
    fs::permissions(fake.dir() / "xdg-open", fs::perms::owner_all);
    EXPECT_NO_THROW(_open_with_system_default("x.kml", Platform::other));
}

TEST(SystemOpen, ChildIsReapedWithoutWaitingForIt) {
    const auto start = std::chrono::steady_clock::now();
    const int pid = spawn_detached({"sleep", "0.3"}, ChildOutput::discard);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));  // not waited for
    ASSERT_GT(pid, 0);
    // Once it has ended, the background reaper has collected it: no zombie stays in the process table.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = kill(pid, 0) != 0;
    }
    EXPECT_TRUE(gone);
}
