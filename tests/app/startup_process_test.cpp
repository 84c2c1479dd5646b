// Start-up as the user meets it: both executables run as processes, their mode, messages and exit
// statuses. Message boxes of the windowed executable are answered with xdotool on the test display.
#include "test_support.hpp"
#include "ui/ui_test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

using kelvora::testing::bin_path;
using kelvora::testing::ProcessResult;
using kelvora::testing::run_process;
using kelvora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// A private home, runtime folder and English locale for each run, so that no settings or lock of the
// person running the tests take part.
struct Sandbox {
    TempDir dir;
    std::map<std::string, std::string> env() const {
        return {{"HOME", dir.path().string()},      {"XDG_RUNTIME_DIR", dir.path().string()},
                {"XDG_CONFIG_HOME", (dir / "cfg").string()}, {"LANG", "en_US.UTF-8"},
                {"LC_ALL", ""},                     {"LC_MESSAGES", ""},
                {"LANGUAGE", ""}};
    }
    ProcessResult run(const std::string& exe, std::vector<std::string> args) const {
        args.insert(args.begin(), bin_path(exe).string());
        return run_process(args, env());
    }
    // Settings with the start-up disclaimer accepted for good, for runs that are not about it: the
    // disclaimer takes the keyboard focus of the display, which another program's box then lacks.
    void accept_disclaimer() const {
        const fs::path file = dir / "Documents" / "Kelvora" / "Config" / "config.ini";
        fs::create_directories(file.parent_path());
        kelvora::testing::write_file(file, "[general]\ndisclaimer_accepted = true\n");
    }
};

bool display_available() {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) return false;
    return run_process({"xdpyinfo"}).exit_code == 0 || run_process({"xdotool", "getdisplaygeometry"}).exit_code == 0;
}

#define REQUIRE_DISPLAY()                                                                              \
    if (!display_available()) {                                                                        \
        KELVORA_NO_DISPLAY();                                                                          \
    }                                                                                                  \
    static_assert(true)

std::vector<std::string> windows_named(const std::string& title) {
    ProcessResult r = run_process({"xdotool", "search", "--name", "^" + title + "$"});
    std::vector<std::string> ids;
    std::string id;
    for (char c : r.out) {
        if (c == '\n') {
            if (!id.empty()) ids.push_back(id);
            id.clear();
        } else {
            id += c;
        }
    }
    return ids;
}

// Waits for a window with this exact title; true when it appeared.
bool wait_for_window(const std::string& title, int limit_ms = 10000) {
    for (int waited = 0; waited < limit_ms; waited += 50) {
        if (!windows_named(title).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Gives the box the display's focus and presses Return in it, while no other test process of a parallel
// run does the same: xdotool sends the key as a real keystroke when the box holds the focus, and a
// keystroke goes to whichever window holds the focus when it arrives. Without the lock, a box another
// test had just focused could take this test's key and close before its own test ever saw it.
void focus_and_press_return(const std::string& id) {
    const fs::path lock_path = fs::temp_directory_path() / "kelvora-test-display-keys.lock";
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    run_process({"xdotool", "windowfocus", id});
    run_process({"xdotool", "key", "--window", id, "Return"});
    if (fd >= 0) ::close(fd);   // closing the descriptor releases the lock
}

// Presses Return in the message box titled `title` (its default button) until the program ends;
// true when the box was seen. Pressing again covers a box that was not ready for the first key. The box
// is given the display's focus first: Tk drops keys while another program on the display holds it (the
// window tests of a parallel run share one display and take the focus for their dialogs).
bool answer_box(const std::string& title, std::future<ProcessResult>& program, int limit_ms = 15000) {
    bool seen = false;
    for (int waited = 0; waited < limit_ms; waited += 200) {
        for (const auto& id : windows_named(title)) {
            seen = true;
            focus_and_press_return(id);
        }
        if (program.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready) return seen;
    }
    return seen;
}

// A windowed instance left running in the background until the test ends.
class Background {
public:
    Background(const std::string& exe, const std::map<std::string, std::string>& env) {
        std::vector<std::string> env_strings;
        for (char** e = environ; *e; ++e) {
            std::string kv(*e);
            if (!env.count(kv.substr(0, kv.find('=')))) env_strings.push_back(kv);
        }
        for (const auto& [k, v] : env) if (!v.empty()) env_strings.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& s : env_strings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string path = bin_path(exe).string();
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Background() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // True once the process holds a flock (the single-instance guard), as the kernel lists it.
    bool wait_for_flock(int limit_ms = 10000) const {
        const std::string pid = " " + std::to_string(pid_) + " ";
        for (int waited = 0; waited < limit_ms && running(); waited += 50) {
            std::string locks = kelvora::testing::read_file("/proc/locks");
            for (std::size_t at = 0; (at = locks.find("FLOCK", at)) != std::string::npos; ++at) {
                std::size_t end = locks.find('\n', at);
                if (locks.substr(at, end - at).find(pid) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
private:
    pid_t pid_ = -1;
};

const std::string HELP_FIRST_LINE = "Kelvora";   // the help text begins with the program's name
const std::string WRONG_GUI =
    "This version is for command-line use only. For the graphical interface, run kelvora.";

}  // namespace

TEST(StartupProcess, CommandLineExecutableDispatch) {
    Sandbox box;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_start;   // expected beginning of standard error
        bool help_after_blank;   // standard output is an empty line and the help
    };
    const Case cases[] = {
        {{}, 2, WRONG_GUI + "\n", true},
        {{"some file.rnx"}, 2, WRONG_GUI + "\n", true},
        {{"some file.rnx", "--out"}, 2, WRONG_GUI + "\n", true},   // only the first argument counts
        {{"--HELP"}, 0, "", false},
        {{"--in", "-" + (box.dir / "none.rnx").string()}, 1, "Erreur", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        ProcessResult r = box.run("kelvora-cli", c.args);
        EXPECT_EQ(r.exit_code, c.status) << r.err;
        EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start);
        if (c.help_after_blank) {
            EXPECT_EQ(r.out.substr(0, 1 + HELP_FIRST_LINE.size()), "\n" + HELP_FIRST_LINE);
        }
        if (c.status == 0) {
            EXPECT_EQ(r.out.substr(0, HELP_FIRST_LINE.size()), HELP_FIRST_LINE);
        }
    }
}

TEST(StartupProcess, OldSlashSyntaxIsRefusedByBothExecutables) {
    Sandbox box;
    struct Case {
        std::string arg, modern;
    };
    const Case cases[] = {{"/OUT", "--out"}, {"/?", "--help"}, {"/Help", "--help"}, {"/-g05", "--del -G05"}};
    for (const char* exe : {"kelvora-cli", "kelvora"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(exe) + " " + c.arg);
            ProcessResult r = box.run(exe, {c.arg});
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "Syntaxe obsolète : « " + c.arg + " » — les commandes s'écrivent désormais « " +
                                 c.modern + " » (voir --help).\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(StartupProcess, TheKindFollowsTheStartNameOnly) {
    Sandbox box;
    fs::create_symlink(bin_path("kelvora"), box.dir / "KELVORA-CLI.EXE");
    ProcessResult r = run_process({(box.dir / "KELVORA-CLI.EXE").string()}, box.env());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, WRONG_GUI + "\n");
    fs::create_symlink(bin_path("kelvora-cli"), box.dir / "kelvora_cli");
    r = run_process({(box.dir / "kelvora_cli").string(), "/OUT"}, box.env());
    EXPECT_EQ(r.exit_code, 1);   // a windowed name: old syntax still refused first
}

TEST(StartupProcess, TheCommandLineProgramLoadsNoToolkitNorLibzipAndHandsAWindowedNameOver) {
    Sandbox box;
    // The dynamic loader names every library it starts: a command-line run loads neither Tk nor X11,
    // and libzip only when it makes a KMZ archive.
    auto env = box.env();
    env["LD_DEBUG"] = "libs";
    ProcessResult r = run_process({bin_path("kelvora-cli").string(), "--help"}, env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("libc.so"), std::string::npos) << "the loader's trace is missing";
    EXPECT_EQ(r.err.find("libtk8.6"), std::string::npos);
    EXPECT_EQ(r.err.find("libX11"), std::string::npos);
    EXPECT_EQ(r.err.find("libzip"), std::string::npos);
    EXPECT_EQ(r.err.find("libcrypto"), std::string::npos);
    // Under a windowed name it behaves as the windowed program: without a display, status 1.
    fs::create_symlink(bin_path("kelvora-cli"), box.dir / "kelvora");
    env = box.env();
    env["DISPLAY"] = "";
    r = run_process({(box.dir / "kelvora").string()}, env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
}

TEST(StartupProcess, WindowedExecutableWithoutDisplayEndsWithStatusOne) {
    Sandbox box;
    auto env = box.env();
    env["DISPLAY"] = "";
    ProcessResult r = run_process({bin_path("kelvora").string()}, env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
}

TEST(StartupProcess, WindowedExecutableGivenASwitchShowsWrongExecutable) {
    REQUIRE_DISPLAY();
    Sandbox box;
    auto running = std::async(std::launch::async, [&] { return box.run("kelvora", {"--help"}); });
    EXPECT_TRUE(answer_box("Wrong executable", running));
    ProcessResult r = running.get();
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err,
              "Command-line switches are not accepted by this version.\n\nPlease use kelvora-cli, located in the "
              "same folder.\n\nExample:\n    kelvora-cli --in -C:\\Data\\file.rnx --outx\n");
    EXPECT_EQ(r.out, "");   // the command-line mode did not run
}

TEST(StartupProcess, ASecondWindowedInstanceSaysSoAndEndsWithStatusZero) {
    REQUIRE_DISPLAY();
    Sandbox box;
    box.accept_disclaimer();
    Background first("kelvora", box.env());
    ASSERT_TRUE(first.wait_for_flock()) << "the first instance takes the guard";
    ASSERT_TRUE(wait_for_window("Kelvora  v1.10")) << "and shows its empty window";
    auto second = std::async(std::launch::async, [&] { return box.run("kelvora", {}); });
    EXPECT_TRUE(answer_box("Already running", second));
    ProcessResult r = second.get();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(first.running()) << "the running instance is unaffected";
    // Command-line runs are never refused beside a windowed instance.
    EXPECT_EQ(box.run("kelvora-cli", {"--help"}).exit_code, 0);
}
