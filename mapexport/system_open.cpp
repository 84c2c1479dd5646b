/*
 * Starts other programs: on Windows through the shell's open action, elsewhere through
 * posix_spawnp with prepared file actions, and _open_with_system_default chooses by platform. Each
 * build defines both entry points, the one the system lacks throwing at once, so callers compile
 * the same everywhere.
 */
#include "mapexport/system_open.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kelvora::mapexport {

#if defined(_WIN32)

namespace {
std::wstring widen(const std::string& utf8) {
    // The first call measures the UTF-16 length and the second fills the string; an explicit
    // length means no terminator is counted, and an empty target gives an empty result.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}
}  // namespace

void windows_shell_open(const std::string& target) {
    const std::wstring wide = widen(target);
    const auto rc = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; 32 or less is an error code, shown in
    // the message.
    if (rc <= 32) throw std::runtime_error("the system cannot open " + target + " (error " + std::to_string(rc) + ")");
}

int spawn_detached(const std::vector<std::string>&, ChildOutput) {
    throw std::runtime_error("starting programs by argument vector is not available on this system");
}

#else

void windows_shell_open(const std::string& target) {
    throw std::runtime_error("the Windows shell is not available on this system to open " + target);
}

int spawn_detached(const std::vector<std::string>& argv, ChildOutput output) {
    if (argv.empty() || argv[0].empty()) throw std::runtime_error("no program to start");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // posix_spawnp takes non-const pointers but only reads the strings; the list must end with a
    // null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == ChildOutput::discard) {
        // Null device on descriptor 1 first, then 1 copied onto 2, so both streams end there.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // Whatever descriptors the program holds (files, sockets, the Tcl notifier's pipe), the child gets
    // only the standard three, even those that were opened without close-on-exec.
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
#if defined(__APPLE__)
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) posix_spawn_file_actions_addinherit_np(&actions, fd);
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_CLOEXEC_DEFAULT);
#else
    // In the child every descriptor from 3 upward is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

    pid_t pid = -1;
    // spawnp searches PATH for args[0] and returns the error number instead of setting errno,
    // hence strerror(rc).
    const int rc = posix_spawnp(&pid, args[0], &actions, &attrs, args.data(), environ);
    posix_spawnattr_destroy(&attrs);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));

    // Reap the child in the background when it ends; the caller never waits for it.
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return static_cast<int>(pid);
}

#endif

void _open_with_system_default(const std::string& target, Platform platform) {
    if (platform == Platform::windows) {
        windows_shell_open(target);
        return;
    }
    // The braces build a two-element argument vector: the opener program and the target.
    spawn_detached({platform == Platform::macos ? "open" : "xdg-open", target}, ChildOutput::discard);
}

}  // namespace kelvora::mapexport
