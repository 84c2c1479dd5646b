// The Tk bridge: callbacks behind an exception barrier, Owners that release what they created,
// posting from worker threads, and user text that reaches Tcl as plain words.
#include "ui/tk/font.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/post.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

#include "test_support.hpp"
#include "ui_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tk = kelvora::ui::tk;
using kelvora::testing::TempDir;

namespace {

// Collects what the barrier reports instead of printing it.
struct ReportLog {
    // Holds the reports in the order the barrier raised them, so a test can check which callback
    // failed first.
    std::vector<std::string> lines;
    ReportLog() {
        // The reporter captures this object, so the log must outlive every callback that can still
        // report; each test declares it before the interpreter and the Owners, so it is destroyed
        // after them.
        tk::set_error_reporter([this](std::string_view where, std::string_view what) {
            lines.push_back(std::string(where) + ": " + std::string(what));
        });
    }
    // Clears the reporter, so a report raised after this scope does not write into a destroyed
    // vector.
    ~ReportLog() { tk::set_error_reporter(nullptr); }
};

// Runs the loop until `done` or until a generous limit passes (a hung loop fails the test, not CI).
void run_until(tk::Interp& in, const std::function<bool()>& done, int limit_ms = 10000) {
    auto start = std::chrono::steady_clock::now();
    bool timed_out = false;
    // This Owner lives only for this call, so its limit timer is released on return and cannot set
    // a dead flag later.
    tk::Owner guard(in);
    // The limit timer makes the loop's predicate true even when `done` never does, so run_until
    // always returns.
    guard.after(limit_ms, [&] { timed_out = true; });
    in.run_until([&] { return done() || timed_out; });
    ASSERT_FALSE(timed_out) << "event loop did not reach its goal within " << limit_ms << " ms";
    (void)start;
}

}  // namespace

// Four kinds of failure: a C++ exception from a command, a Tcl error raised inside a command, an
// exception from a write trace, and a throw of a non-exception value from a timer.
TEST(TkBridge, ExceptionsInCallbacksAreReportedAndTheLoopGoesOn) {
    ReportLog log;
    tk::Interp in(tk::Interp::Options{.tk = false});
    tk::Owner owner(in);
    tk::Var v(in, "0");

    std::string cmd = owner.command([] { throw std::runtime_error("command failed"); });
    std::string tcl_cmd = owner.command([&in] { in.call({"error", "tcl failed inside"}); });
    owner.on_write(v, [] { throw std::logic_error("trace failed"); });
    // A thrown int is not a std::exception, so its report can carry no message and reads "unknown
    // exception".
    owner.after(0, [] { throw 42; });
    bool later = false;
    // This timer runs after the throwing 0 ms timer, so reaching it proves the loop went on.
    owner.after(5, [&] { later = true; });

    EXPECT_EQ(in.call({cmd}), "");            // the barrier turns the throw into an empty result
    EXPECT_NO_THROW(in.call({tcl_cmd}));
    v.set("1");                                // the trace throws; the write still happens
    EXPECT_EQ(v.get(), "1");
    run_until(in, [&] { return later; });

    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_NE(log.lines[0].find("command failed"), std::string::npos);
    EXPECT_NE(log.lines[1].find("tcl failed inside"), std::string::npos);
    EXPECT_NE(log.lines[2].find("trace failed"), std::string::npos);
    EXPECT_NE(log.lines[3].find("unknown exception"), std::string::npos);
    EXPECT_TRUE(later);
}

TEST(TkBridge, ExceptionInABindingDoesNotEndTheTkLoop) {
    KELVORA_REQUIRE_DISPLAY(in);
    ReportLog log;
    tk::Owner owner(*in);
    // a.at(0) is the event's %d field, as the binding below passes it.
    std::string cb = owner.command([](const tk::Args& a) { throw std::runtime_error("got " + a.at(0)); });
    // make_list keeps the command name and %d as two words, so Tk substitutes %d into one argument
    // when the binding fires.
    in->call({"bind", ".", "<<Probe>>", tk::make_list({cb, "%d"})});
    in->call({"update"});
    // `-when tail` queues the event instead of handling it in this call, so the throw happens
    // inside the Tk loop; the data holds brackets and $ that must not be substituted.
    in->call({"event", "generate", ".", "<<Probe>>", "-data", "[exec x] $y", "-when", "tail"});
    bool after = false;
    owner.after(20, [&] { after = true; });
    run_until(*in, [&] { return after; });
    ASSERT_EQ(log.lines.size(), 1u);
    // The message holds the data word for word, so %d's value was neither substituted nor
    // evaluated.
    EXPECT_NE(log.lines[0].find("got [exec x] $y"), std::string::npos);
}

// 8 threads post 400 closures each, 3200 in all; the closures run on the loop's thread, so `seen`
// and `total` are touched by one thread only.
TEST(TkBridge, PostedWorkFromEightThreadsArrivesInOrderPerThread) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    constexpr int threads = 8, per_thread = 400;
    std::vector<std::vector<int>> seen(threads);
    int total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < per_thread; ++i) {
                tk::post([&, t, i] {
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // Once `total` reaches 3200, each post has already returned, so the join that follows cannot
    // wait on unposted work.
    run_until(in, [&] { return total == threads * per_thread; });
    for (auto& w : workers) w.join();
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(per_thread)) << "thread " << t;
        // Entries from one thread must read 0, 1, 2 …: the posts of a thread arrive in the order
        // made, while threads may interleave freely.
        for (int i = 0; i < per_thread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(TkBridge, PostIsRefusedWithoutInterpreterAndDroppedForADeadOwner) {
    // The refusal needs a process in which no interpreter lives, while an earlier test of this binary may
    // keep the shared one alive: it is checked in a fresh run of this test alone (the child re-executes the
    // binary instead of forking this process).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child no interpreter exists, so post must answer false; std::_Exit skips destructors
    // and atexit handlers, so the exit code carries only that answer.
    EXPECT_EXIT(std::_Exit(tk::post([] {}) ? 1 : 0), ::testing::ExitedWithCode(0), "");
    tk::Interp in(tk::Interp::Options{.tk = false});
    auto owner = std::make_unique<tk::Owner>(in);
    // The Poster is taken while its Owner lives and outlives it.
    tk::Poster poster = owner->poster();
    bool ran_dead = false, ran_live = false;
    // Both posts come from another thread; the dead owner's work is queued before the live one.
    std::thread([&] {
        poster.post([&] { ran_dead = true; });
        tk::post([&] { ran_live = true; });
    }).join();
    owner.reset();   // dies before the loop runs the posted work
    // ran_live proves the queue was drained; since the dead owner's work was posted first, it was
    // dropped rather than merely delayed.
    run_until(in, [&] { return ran_live; });
    EXPECT_FALSE(ran_dead);
}

// The Owner dies with three unfired timers, a command and a trace still registered.
TEST(TkBridge, AnOwnerReleasesItsTimersCommandsAndTracesWhenItDies) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    tk::Var v(in, "");
    int fired = 0, traced = 0;
    std::string cmd;
    {
        tk::Owner owner(in);
        owner.after(0, [&] { ++fired; });
        owner.after(1, [&] { ++fired; });
        owner.after(30, [&] { ++fired; });
        cmd = owner.command([] {});
        owner.on_write(v, [&] { ++traced; });
        // The trace runs synchronously with the write, before the Owner dies.
        v.set("a");
        EXPECT_EQ(traced, 1);
        // Even the 0 ms timer is still pending: timers fire only while the loop runs.
        EXPECT_EQ(owner.pending_timers(), 3u);
    }
    // `info commands` with an exact name returns an empty result once the command no longer
    // exists.
    EXPECT_EQ(in.call({"info", "commands", cmd}), "");
    // The trace is gone, so this write leaves `traced` at 1.
    v.set("b");
    bool done = false;
    tk::Owner later(in);
    // 80 ms exceeds the longest timer of 30 ms, so a surviving timer would have fired before
    // `done`.
    later.after(80, [&] { done = true; });
    run_until(in, [&] { return done; });
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(traced, 1);
}

TEST(TkBridge, ACallbackMayDestroyItsOwnOwner) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    auto dialog = std::make_unique<tk::Owner>(in);
    bool timer_after_close = false;
    // The command destroys the Owner that registered it while its own callback is running.
    std::string close = dialog->command([&] { dialog.reset(); });   // a button that closes its dialog
    // This timer must be cancelled by that reset, not fired after it.
    dialog->after(20, [&] { timer_after_close = true; });
    EXPECT_NO_THROW(in.call({close}));
    EXPECT_EQ(dialog, nullptr);
    auto self_cancelling = std::make_unique<tk::Owner>(in);
    // The Owner is destroyed from inside its own timer callback.
    self_cancelling->after(0, [&] { self_cancelling.reset(); });
    bool done = false;
    tk::Owner later(in);
    later.after(50, [&] { done = true; });
    run_until(in, [&] { return done; });
    EXPECT_FALSE(timer_after_close);
    EXPECT_EQ(self_cancelling, nullptr);
}

TEST(TkBridge, VarTracesSeeWritesFromTclAndFromCpp) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    tk::Owner owner(in);
    tk::Var v(in, "start");
    std::vector<std::string> seen;
    // The trace reads the variable, so it records the value after each write.
    owner.on_write(v, [&] { seen.push_back(v.get()); });
    v.set("from c++");
    in.call({"set", v.name(), "from tcl"});
    in.call({"append", v.name(), "!"});
    // One entry per write whatever its source; `append` shows the completed value "from tcl!".
    EXPECT_EQ(seen, (std::vector<std::string>{"from c++", "from tcl", "from tcl!"}));
    in.call({"set", v.name(), "yes"});
    // get_bool reads the Tcl boolean word "yes" as true.
    EXPECT_TRUE(v.get_bool());
    v.set_bool(false);
    // set_bool writes false as "0".
    EXPECT_EQ(v.get(), "0");
}

// Texts that a script-pasting bridge would execute, substitute or fail to parse.
const std::vector<std::string> HOSTILE_TEXTS = {
    "[exec rm -rf /]", "$x {", "}{", "{", "\\", "a\"b", "; puts hi", "$::env(HOME)", "C:\\Data\\file.rnx",
    "two  spaces ", "", "é ü ñ Ω", "#comment", "line1\nline2",
};

TEST(TkBridge, UserTextPassesThroughAsPlainText) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    tk::Owner owner(in);
    tk::Var v(in);
    tk::Args received;
    // The command answers its first argument, so a result compares directly with the text sent;
    // with no arguments it answers an empty string.
    std::string echo = owner.command([&](const tk::Args& a) {
        received = a;
        return a.empty() ? std::string() : a[0];
    });
    for (const auto& text : HOSTILE_TEXTS) {
        SCOPED_TRACE(text);
        v.set(text);
        EXPECT_EQ(v.get(), text);
        // Each word of in.call reaches Tcl as one word, so `set` stores and returns the text
        // unparsed.
        EXPECT_EQ(in.call({"set", "plain", text}), text);
        EXPECT_EQ(in.call({echo, text, "x"}), text);
        // The command receives exactly two arguments, the text and "x", unchanged.
        EXPECT_EQ(received, (tk::Args{text, "x"}));
        // A script built with make_list carries the text as one word, even when Tcl parses it.
        EXPECT_EQ(in.call({"eval", tk::make_list({echo, text})}), text);
        // split_list undoes make_list, giving back the same two elements.
        EXPECT_EQ(tk::split_list(tk::make_list({text, "b"})), (std::vector<std::string>{text, "b"}));
    }
    // Nothing was executed: a file named in a "[file delete ...]" text is still there.
    TempDir dir;
    auto victim = dir / "victim.txt";
    kelvora::testing::write_file(victim, "keep");
    // If any of the calls below evaluated this text, the file named in it would be deleted.
    std::string bait = "[file delete " + victim.string() + "]";
    v.set(bait);
    in.call({echo, bait});
    in.call({"eval", tk::make_list({echo, bait})});
    // The file still existing shows neither the direct call nor the make_list script ran the
    // bracketed command.
    EXPECT_TRUE(std::filesystem::exists(victim));
}

TEST(TkBridge, WidgetsShowHostileTextsAndListFontsUnchanged) {
    KELVORA_REQUIRE_DISPLAY(in);
    tk::Var v(*in);
    in->call({"label", ".l"});
    // The entry displays the variable, so each v.set shows up in `.e get`.
    in->call({"entry", ".e", "-textvariable", v.name()});
    for (const auto& text : HOSTILE_TEXTS) {
        SCOPED_TRACE(text);
        in->call({"wm", "title", ".", text});
        EXPECT_EQ(in->call({"wm", "title", "."}), text);
        in->call({".l", "configure", "-text", text});
        EXPECT_EQ(in->call({".l", "cget", "-text"}), text);
        v.set(text);
        EXPECT_EQ(in->call({".e", "get"}), text);
    }
    in->call({".e", "delete", "0", "end"});
    in->call({".e", "insert", "0", "$x {"});   // typed into the widget, read through the variable
    EXPECT_EQ(v.get(), "$x {");

    const tk::Font font{"DejaVu Sans Mono", 11, {"bold", "italic"}};
    // A family with spaces is braced as one word, followed by size and styles.
    EXPECT_EQ(font.tcl(), "{DejaVu Sans Mono} 11 bold italic");
    in->call({".l", "configure", "-font", font});
    // The font read back from the label splits into the same words as the Font.
    EXPECT_EQ(tk::split_list(in->call({".l", "cget", "-font"})), font.words());
    EXPECT_EQ(in->call({"font", "actual", font, "-weight"}), "bold");
    EXPECT_EQ(in->call({"font", "actual", font, "-size"}), "11");
}

TEST(TkBridge, LaunchedProgramsGetTheirArgumentsWithoutAShell) {
    tk::Interp in(tk::Interp::Options{.tk = false});
    tk::TkServices services(in);
    TempDir dir;
    auto out = dir / "args.txt";
    // If this argument passed through a shell, $(touch …) would create the "pwned" file.
    const std::string arg = "$(touch " + (dir / "pwned").string() + "); a  b | c";
    // The outer sh gets the argument as positional parameter $1 and prints it quoted, so the file
    // holds it exactly when the launcher passes it as a single argv entry.
    ASSERT_TRUE(services.launch({"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", arg, out.string()}));
    std::error_code ec;
    // launch does not wait for the program: this polls up to 300 × 10 ms; file_size with an
    // error_code yields a non-matching value while the file is missing.
    for (int i = 0; i < 300 && std::filesystem::file_size(out, ec) != arg.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(kelvora::testing::read_file(out), arg);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // A program that cannot be started makes launch answer false.
    EXPECT_FALSE(services.launch({"/nonexistent/program"}));
}
