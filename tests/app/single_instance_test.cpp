// The single-instance guard: where the lock lives, that a second lock is refused, and that neither a
// planted link nor a folder of another user under a shared temporary folder can be abused.
#include "app/single_instance.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace kelvora::app;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;
namespace fs = std::filesystem;

namespace {
unsigned me() { return static_cast<unsigned>(::getuid()); }
std::string user_folder(unsigned uid) { return "kelvora-" + std::to_string(uid); }
}  // namespace

TEST(SingleInstance, LockFolderFromTheEnvironment) {
    TempDir t;
    const std::string tmp = t.path().string();
    fs::create_directory(t / "runtime");
    const std::string runtime = (t / "runtime").string();
    const std::string missing = (t / "nope").string();
    const std::string new_base = (t / "new" / "base").string();

    EXPECT_EQ(lock_dir_for(runtime.c_str(), tmp.c_str(), me()), fs::path(runtime));
    // No usable runtime folder: the per-user folder under TMPDIR, created private.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", missing.c_str()}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        auto dir = lock_dir_for(xdg, tmp.c_str(), me());
        ASSERT_TRUE(dir);
        EXPECT_EQ(*dir, t / user_folder(me()));
        EXPECT_EQ(fs::status(*dir).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // An existing per-user folder with loose permissions is tightened.
    fs::permissions(t / user_folder(me()), fs::perms::all);
    ASSERT_TRUE(lock_dir_for(nullptr, tmp.c_str(), me()));
    EXPECT_EQ(fs::status(t / user_folder(me())).permissions() & fs::perms::all, fs::perms::owner_all);
    // A TMPDIR that does not exist yet is created with the per-user folder below it.
    EXPECT_EQ(lock_dir_for(nullptr, new_base.c_str(), me()), fs::path(new_base) / user_folder(me()));
}

TEST(SingleInstance, AFallbackFolderThatIsNotTheUsersOwnGivesNoGuard) {
    TempDir t;
    const std::string tmp = t.path().string();
    // Planted as a link to a folder of the attacker's choosing.
    fs::create_directory(t / "elsewhere");
    fs::create_directory_symlink(t / "elsewhere", t / user_folder(me()));
    EXPECT_FALSE(lock_dir_for(nullptr, tmp.c_str(), me()));
    // A real folder, but owned by someone else (here: a folder of ours seen by another uid).
    EXPECT_FALSE(lock_dir_for(nullptr, tmp.c_str(), me() + 4242));
    // A plain file where the folder should be.
    write_file(t / user_folder(me() + 1), "x");
    EXPECT_FALSE(lock_dir_for(nullptr, tmp.c_str(), me() + 1));
    // A base that cannot be created.
    write_file(t / "file", "x");
    EXPECT_FALSE(lock_dir_for(nullptr, (t / "file" / "sub").c_str(), me()));
}

TEST(SingleInstance, ASecondLockIsRefusedUntilTheFirstIsGone) {
    TempDir t;
    const fs::path lock = t / "kelvora.lock";
    write_file(lock, "existing bytes");   // a lock file of an older run is reused, never emptied
    LockAttempt first = lock_file(lock);
    ASSERT_EQ(first.outcome, LockOutcome::held);
    EXPECT_EQ(lock_file(lock).outcome, LockOutcome::busy);   // flock is per open file: a second open conflicts
    EXPECT_EQ(read_file(lock), "existing bytes");
    ::close(first.fd);
    LockAttempt again = lock_file(lock);
    EXPECT_EQ(again.outcome, LockOutcome::held);
    ::close(again.fd);
}

TEST(SingleInstance, PlantedLinksAndFifosAreNotFollowed) {
    TempDir t;
    const fs::path victim = t / "victim.txt";
    write_file(victim, "precious");
    fs::create_symlink(victim, t / "kelvora.lock");
    EXPECT_EQ(lock_file(t / "kelvora.lock").outcome, LockOutcome::unguarded);
    EXPECT_EQ(read_file(victim), "precious");

    ASSERT_EQ(::mkfifo((t / "fifo.lock").c_str(), 0600), 0);
    EXPECT_EQ(lock_file(t / "fifo.lock").outcome, LockOutcome::unguarded);   // returns at once, no reader needed
}

TEST(SingleInstance, TheLockDoesNotPassToChildPrograms) {
    TempDir t;
    const fs::path lock = t / "kelvora.lock";
    LockAttempt held = lock_file(lock);
    ASSERT_EQ(held.outcome, LockOutcome::held);
    EXPECT_TRUE(::fcntl(held.fd, F_GETFD) & FD_CLOEXEC);
    // A program started while the lock is held (a viewer, say) outlives our descriptor.
    pid_t child = 0;
    char sh[] = "/bin/sleep", arg[] = "30";
    char* argv[] = {sh, arg, nullptr};
    ASSERT_EQ(::posix_spawn(&child, sh, nullptr, nullptr, argv, nullptr), 0);
    ::close(held.fd);
    LockAttempt next = lock_file(lock);
    EXPECT_EQ(next.outcome, LockOutcome::held) << "the child kept the lock";
    ::close(next.fd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(SingleInstance, WindowsMutexAnswers) {
    EXPECT_TRUE(mutex_allows_start({.has_handle = true, .already_existed = false}));
    EXPECT_FALSE(mutex_allows_start({.has_handle = true, .already_existed = true}));
    EXPECT_TRUE(mutex_allows_start({.has_handle = false, .already_existed = false}));   // no handle: unguarded
    EXPECT_TRUE(mutex_allows_start({.has_handle = false, .already_existed = true}));
    EXPECT_EQ(SINGLE_INSTANCE_MUTEX_NAME, "Global\\Kelvora_SingleInstance_Mutex");
}
