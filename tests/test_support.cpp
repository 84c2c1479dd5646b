/*
 * Shared test helpers: fixture paths, a temporary folder, scoped environment changes, whole-file
 * reading and writing, gunzip, and running a program. A gtest global environment, registered
 * during static initialisation, gives each test binary a temporary HOME before any test runs.
 * TempDir owns a folder that is deleted when the object dies. ScopedEnv records each variable's
 * first value so its destructor can restore it. `run_process` merges the current environment with
 * overrides and starts the program with pipes on all three streams. It polls them together so a
 * child blocked on one full pipe cannot stall the others.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kelvora::testing {

namespace fs = std::filesystem;

namespace {

// Every test binary runs with HOME in a temporary folder of its own (with an empty Documents folder), so
// that no test reads or writes the settings, stores or data folder of the person running the tests, and
// the programs the tests start inherit the same sandbox. Tests that need another HOME set their own.
class SandboxHome : public ::testing::Environment {
public:
    // The folder is created before ScopedEnv, so HOME never points at a missing folder.
    // XDG_CONFIG_HOME is unset so that a value from the outer shell cannot lead lookups outside
    // the sandbox.
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        fs::create_directories(dir_->path() / "Documents");
        env_ = std::make_unique<ScopedEnv>();
        env_->set("HOME", dir_->path().string());
        env_->set("XDG_CONFIG_HOME", std::nullopt);
    }
    void TearDown() override {
        // The environment is reset first, so HOME is restored before the folder it names is
        // removed.
        env_.reset();
        dir_.reset();
    }

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ScopedEnv> env_;
};

// The pointer exists only so the registration runs at load time. gtest takes ownership of the
// environment object.
[[maybe_unused]] ::testing::Environment* const sandbox_home = ::testing::AddGlobalTestEnvironment(new SandboxHome);

}  // namespace

fs::path shared_data(const std::string& relative) {
    // KELVORA_SHARED_DATA is fixed at build time. A missing file throws, so a test cannot run
    // silently with no data.
    fs::path p = fs::path(KELVORA_SHARED_DATA) / relative;
    if (!fs::exists(p)) throw std::runtime_error("shared data file missing: " + p.string());
    return p;
}

fs::path test_data(const std::string& relative) {
    fs::path p = fs::path(KELVORA_TEST_DATA) / relative;
    if (!fs::exists(p)) throw std::runtime_error("test fixture missing: " + p.string());
    return p;
}

// Unlike the two functions above, this one does not check that the file exists.
fs::path bin_path(const std::string& name) { return fs::path(KELVORA_BIN_DIR) / name; }

TempDir::TempDir() {
    std::random_device rd;
    // Random names, up to 100 tries. `create_directory` returns false both when the name is taken
    // and, with the error_code overload, when creation fails. Either way the next name is tried.
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("kelvora-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing, and any failure to remove is
    // ignored.
    fs::remove_all(path_, ec);
}

namespace {

void apply_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

}  // namespace

ScopedEnv::~ScopedEnv() {
    for (const auto& [name, value] : saved_) apply_env(name, value);
}

void ScopedEnv::set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first `set` of a name records the old value, so later calls cannot overwrite the
    // original. nullopt means the variable was unset, and the destructor unsets it again.
    if (!saved_.count(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply_env(name, value);
}

void ScopedEnv::prepend_path(const fs::path& dir) {
    // Goes through `set`, so PATH is restored as well. For example, "/usr/bin" becomes
    // "<dir>:/usr/bin".
    const char* old = std::getenv("PATH");
    set("PATH", dir.string() + ":" + (old ? old : ""));
}

std::string header_line(const std::string& value, const std::string& label) {
    std::string v = value, l = label;
    // `resize` both cuts and pads. For example, value "G" and label "RINEX" give 60 + 20 columns
    // plus "\n", 81 bytes in all.
    v.resize(60, ' ');
    l.resize(20, ' ');
    return v + l + "\n";
}

std::string read_file(const fs::path& p) {
    // Binary mode keeps "\r\n" and any other bytes exactly as stored.
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    // The stream state is checked after writing, so a failed open and a failed write both throw.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

fs::path gunzip_to(const fs::path& gz, const fs::path& dir) {
    gzFile f = gzopen(gz.string().c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + gz.string());
    std::string data;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    gzclose(f);
    if (n < 0) throw std::runtime_error("cannot inflate " + gz.string());
    // `stem` drops only the last extension, so "a.obs.gz" unpacks to "a.obs" in `dir`.
    fs::path out = dir / gz.stem();
    write_file(out, data);
    return out;
}

std::vector<fs::path> shared_rinex_files(const fs::path& dir) {
    fs::path folder = shared_data("rinex");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    // Sorting gives a fixed order. Each .gz entry is then replaced in place by the path of its
    // unpacked copy, while other files keep their original path.
    std::sort(files.begin(), files.end());
    for (auto& p : files)
        if (p.extension() == ".gz") p = gunzip_to(p, dir);
    return files;
}

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env,
                          const std::string& stdin_text) {
    // With SIGPIPE ignored, writing to a child that closed its input makes `write` fail, and the
    // input pipe is then closed.
    signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill the test
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string kv(*e);
        auto eq = kv.find('=');
        // Entries without "=" are skipped.
        if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        // An empty override removes the variable, so the child does not inherit it at all.
        if (v.empty()) merged.erase(k);
        else merged[k] = v;
    }
    std::vector<std::string> env_strings;
    // The strings must outlive the spawn because envp and argp point into their buffers.
    for (const auto& [k, v] : merged) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    // O_CLOEXEC means the child keeps only the copies moved onto 0, 1 and 2. Otherwise stray pipe
    // ends in the child would keep the reads from ever seeing end of file.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, argp[0], &fa, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent closes the child's ends at once. Without this, its own open write ends would stop
    // stdout and stderr from reaching end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    ProcessResult r;
    size_t written = 0;
    if (stdin_text.empty()) {
        // With no input to send, closing at once lets the child see end of file on its first read.
        close(in_pipe[1]);
        in_pipe[1] = -1;
    }
    bool out_open = true, err_open = true;
    // The loop runs until both outputs reach end of file and the input is done. Writing and
    // reading in the same poll prevents a deadlock when the child fills an output pipe before it
    // has read all its input.
    while (out_open || err_open || in_pipe[1] >= 0) {
        pollfd fds[3];
        int nf = 0;
        if (out_open) fds[nf++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[nf++] = {err_pipe[0], POLLIN, 0};
        if (in_pipe[1] >= 0) fds[nf++] = {in_pipe[1], POLLOUT, 0};
        // If poll fails, the loop ends and the output collected so far is kept.
        if (poll(fds, static_cast<nfds_t>(nf), -1) < 0) break;
        for (int i = 0; i < nf; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_pipe[1]) {
                ssize_t w = write(in_pipe[1], stdin_text.data() + written, stdin_text.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                // The input is closed once every byte is written, or as soon as a write fails, for
                // example after the child closed its own input.
                if (w <= 0 || written == stdin_text.size()) {
                    close(in_pipe[1]);
                    in_pipe[1] = -1;
                }
                continue;
            }
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            bool is_out = fds[i].fd == out_pipe[0];
            // Zero means end of file. An error also ends that stream, so the loop cannot spin on
            // it.
            if (n <= 0) {
                (is_out ? out_open : err_open) = false;
            } else {
                (is_out ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 128 plus the signal number, the same form shells use:
    // SIGKILL (9) gives 137.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace kelvora::testing
