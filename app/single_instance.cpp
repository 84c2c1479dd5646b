#include "app/single_instance.hpp"

#include "base/platform.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace kelvora::app {

namespace fs = std::filesystem;

namespace {
// The descriptor or handle of the guard, held until the process ends; never closed by the program.
[[maybe_unused]] int lock_handle_fd = -1;
[[maybe_unused]] void* mutex_handle = nullptr;
}  // namespace

#if !defined(_WIN32)
std::optional<fs::path> lock_dir_for(const char* xdg_runtime_dir, const char* tmpdir, unsigned uid) {
    std::error_code ec;
    if (xdg_runtime_dir && *xdg_runtime_dir && fs::is_directory(xdg_runtime_dir, ec)) {
        return fs::path(xdg_runtime_dir);
    }
    fs::path base = (tmpdir && *tmpdir) ? fs::path(tmpdir) : fs::path("/tmp");
    fs::path dir = base / ("kelvora-" + std::to_string(uid));
    fs::create_directories(base, ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return std::nullopt;
    ::chmod(dir.c_str(), 0700);   // best effort; the lock works in the folder either way
    return dir;
}

std::optional<fs::path> _lock_dir() {
    return lock_dir_for(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), static_cast<unsigned>(::getuid()));
}

LockAttempt lock_file(const fs::path& path) {
    // No O_TRUNC: the file is never written, and emptying it would let a planted link empty another file.
    // O_NONBLOCK keeps a planted FIFO from stalling the start; only a regular file is accepted.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return {LockOutcome::busy, -1};
    }
    return {LockOutcome::held, fd};
}

#else
// Windows guards with the named mutex; these file-lock helpers only exist elsewhere.
std::optional<fs::path> lock_dir_for(const char*, const char*, unsigned) { return std::nullopt; }
std::optional<fs::path> _lock_dir() { return std::nullopt; }
LockAttempt lock_file(const fs::path&) { return {}; }
#endif

bool mutex_allows_start(const MutexAttempt& a) { return !a.has_handle || !a.already_existed; }

#if defined(_WIN32)
}  // namespace kelvora::app
#include <windows.h>
namespace kelvora::app {
MutexAttempt create_named_mutex(std::string_view name) {
    std::wstring wide(name.begin(), name.end());   // the name is ASCII
    HANDLE h = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!h) return {};
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;   // read right after the call
    mutex_handle = h;                                         // kept for the life of the process
    return {true, existed};
}
#else
MutexAttempt create_named_mutex(std::string_view) { return {}; }
#endif

bool _acquire_single_instance_lock() {
    try {
        if constexpr (IS_WINDOWS) return mutex_allows_start(create_named_mutex(SINGLE_INSTANCE_MUTEX_NAME));
        auto dir = _lock_dir();
        if (!dir) return true;
        LockAttempt a = lock_file(*dir / LOCK_FILE_NAME);
        if (a.outcome == LockOutcome::held) lock_handle_fd = a.fd;
        return a.outcome != LockOutcome::busy;
    } catch (...) {
        return true;
    }
}

}  // namespace kelvora::app
