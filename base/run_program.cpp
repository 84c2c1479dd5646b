/*
 * Locates and runs an external program under a time limit and collects what it prints. run_program
 * spawns the program in a process group of its own, with stdin from /dev/null and stdout and
 * stderr on two pipes. It polls both pipes until each reaches end of file, then polls waitpid.
 * Whenever the deadline passes first, the group is killed and reaped and the result is empty.
 * find_program looks a bare name up in the folders of PATH.
 */
#include "base/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

// The process's environment, handed unchanged to the child.
extern char** environ;

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Each of out and err keeps at most 1 MiB. Further output is still read and dropped, so the child
// never blocks on a full pipe.
constexpr std::size_t stream_cap = 1 << 20;

bool is_executable_file(const fs::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Closes a descriptor once, whatever path leaves the function.
struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

// The child leads its own group, so -pid reaches it and whatever it started. The wait, retried on
// EINTR, collects its exit so no zombie is left.
void kill_and_reap(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::optional<fs::path> find_program(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        fs::path p(name);
        return is_executable_file(p) ? std::optional<fs::path>(p) : std::nullopt;
    }
    const char* env = std::getenv("PATH");
    // Empty PATH entries are skipped, and /bin:/usr/bin serve when PATH is unset.
    std::string_view search = env ? std::string_view(env) : std::string_view("/bin:/usr/bin");
    while (true) {
        std::size_t colon = search.find(':');
        std::string_view dir = search.substr(0, colon);
        if (!dir.empty()) {
            fs::path p = fs::path(dir) / name;
            if (is_executable_file(p)) return p;
        }
        if (colon == std::string_view::npos) break;
        search.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<ProgramAnswer> run_program(const std::string& program, const std::vector<std::string>& args,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps these descriptors out of the child, except as the dup2 targets 1 and 2.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
    Fd out_r{out_pipe[0]}, out_w{out_pipe[1]};
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) return std::nullopt;
    Fd err_r{err_pipe[0]}, err_w{err_pipe[1]};

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, out_w.fd, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, err_w.fd, 2);
    // A group of its own, so that a time-out also stops what the program started; default signal
    // dispositions and an empty mask, whatever this process set for itself (SIGPIPE is ignored here).
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setpgroup(&setup.attr, 0);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ) != 0)
        return std::nullopt;
    // The parent's copies of the write ends must close now, or the reads below never see end of
    // file.
    out_w.reset();
    err_w.reset();

    ProgramAnswer answer;
    Fd* streams[2] = {&out_r, &err_r};
    std::string* sinks[2] = {&answer.out, &answer.err};
    char buf[4096];
    while (out_r.fd >= 0 || err_r.fd >= 0) {
        // The remaining wait is recomputed each round, so the timeout bounds the whole run rather
        // than each poll.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill_and_reap(pid);
            return std::nullopt;
        }
        pollfd fds[2];
        nfds_t n = 0;
        int which[2];
        for (int k = 0; k < 2; ++k) {
            if (streams[k]->fd < 0) continue;
            fds[n] = pollfd{streams[k]->fd, POLLIN, 0};
            which[n++] = k;
        }
        int r = ::poll(fds, n, static_cast<int>(left.count()));
        // A poll interrupted by a signal returns r < 0 with EINTR, so no stream is read and the
        // loop goes round again.
        if (r < 0 && errno != EINTR) {
            kill_and_reap(pid);
            return std::nullopt;
        }
        for (nfds_t i = 0; r > 0 && i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            // An interrupted read is tried again on the next round of poll.
            if (got < 0 && errno == EINTR) continue;
            // End of file or a read error closes that stream, which drops it from the next poll;
            // the loop ends once both streams are closed.
            if (got <= 0) {
                streams[which[i]]->reset();
                continue;
            }
            std::string& sink = *sinks[which[i]];
            if (sink.size() < stream_cap)
                sink.append(buf, std::min(static_cast<std::size_t>(got), stream_cap - sink.size()));
        }
    }
    // Both streams are closed; the program may still be finishing (or linger after closing them).
    while (true) {
        int status = 0;
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            // A program ended by a signal gives no answer.
            if (!WIFEXITED(status)) return std::nullopt;
            answer.exit_status = WEXITSTATUS(status);
            return answer;
        }
        if (w < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill_and_reap(pid);
            return std::nullopt;
        }
        // The child is polled every 5 ms rather than waited on, so the deadline still holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace kelvora
